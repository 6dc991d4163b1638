/*
 * Tests content-type lookup by extension and the embedded fixture table: root aliases, exact
 * lookup, decompression and a corrupt entry reported as an error.
 */
#include <gtest/gtest.h>

#include "assets/asset_table.hpp"
#include "assets/content_types.hpp"

namespace {

TEST(ContentTypes, ByExtensionCaseInsensitively) {
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/assets/app-1a2b.js", "text/javascript; charset=utf-8"},
      {"/assets/app.CSS", "text/css; charset=utf-8"},
      {"/fonts/geist.woff2", "font/woff2"},
      {"/logo.svg", "image/svg+xml"},
      {"/a.png", "image/png"},
      {"/README", "application/octet-stream"},
      {"/dir.v2/file", "application/octet-stream"},
      {"/x.unknown", "application/octet-stream"},
  };
  // ".CSS" still maps to CSS. A name without an extension, or with a dot only in a directory name,
  // falls back to application/octet-stream.
  for (const auto& c : cases) EXPECT_EQ(assets::content_type_for(c.path), c.type) << c.path;
}

TEST(AssetTable, ServesTheBuildByExactPathWithTheEntryAtTheRoot) {
  const auto& table = assets::embedded_assets();
  EXPECT_EQ(table.size(), 3u);

  // The empty path, "/", and paths carrying a query or fragment all resolve to the index entry.
  for (const char* path : {"/", "", "/index.html", "/?x=1", "/index.html#top"}) {
    auto entry = table.find(path);
    ASSERT_TRUE(entry) << path;
    EXPECT_EQ(entry->path, "/index.html");
    auto body = assets::inflate(*entry);
    ASSERT_TRUE(body.ok());
    EXPECT_NE(body->find("<title>Fixture</title>"), std::string::npos);
  }
  auto script = table.find("/assets/app.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(*assets::inflate(*script), "console.log(\"fixture\");\n");

  for (const char* path :
       {"/missing.js", "/assets/APP.js", "/assets/app.css", "/assets/", "/../index.html"}) {
    // Lookup is case-sensitive, treats "/assets/" as no entry and does not resolve "..".
    EXPECT_FALSE(table.find(path)) << path;
  }
}

TEST(AssetTable, CorruptDataIsAnErrorNotACrash) {
  const unsigned char junk[] = {1, 2, 3, 4};
  // Four junk bytes with a declared size of 100: inflate must return an error that names the path.
  assets::Asset broken{"/broken.js", "text/javascript", 100, junk, sizeof junk};
  auto body = assets::inflate(broken);
  ASSERT_FALSE(body.ok());
  EXPECT_EQ(body.error().message, "embedded asset /broken.js is corrupt");
}

}  // namespace

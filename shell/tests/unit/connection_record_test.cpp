/*
 * Tests read_connection_record. Each text is written to a temporary file, and only a record whose
 * pid is a non-negative integer equal to 4321 is returned.
 */
#include "engine/connection_record.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "temp_dir.hpp"

namespace {

TEST(ConnectionRecord, OnlyANonNegativeIntegerEqualToThePidMatches) {
  struct Case {
    const char* text;
    bool matches;
  } cases[] = {
      {R"({"pid": 4321, "port": 1, "token": "t"})", true},
      {R"({"pid": 4322})", false},
      {R"({"pid": "4321"})", false},
      {R"({"pid": -4321})", false},
      {R"({"pid": 4321.0})", false},
      {R"({"pid": 4.321e3})", false},
      {R"({"port": 1})", false},
      {R"([4321])", false},
      {R"({"pid": 4321, "port")", false},
      {"", false},
  };
  TempDir tmp;
  auto file = tmp.path() / "connection.json";
  for (const auto& c : cases) {
    std::ofstream(file, std::ios::trunc) << c.text;
    // 4321.0 and 4.321e3 fail despite equal numeric value, as do truncated JSON and an empty file.
    // A missing file also gives none.
    EXPECT_EQ(engine::read_connection_record(file, 4321).has_value(), c.matches) << c.text;
  }
  EXPECT_FALSE(engine::read_connection_record(tmp.path() / "absent.json", 4321));
}

}  // namespace

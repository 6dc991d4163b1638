/*
 * Checks a staged bundle in-process: reads Info.plist through libplist for its identifier and
 * short version, compares the identifier, then walks the canonical bundle tree, rejecting special
 * files and links whose resolved target leaves it. Each failure comes back as one verification
 * error carrying the reason.
 */
#include "platform/code_signature.hpp"

#include <plist/plist.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxInfoPlist = 1 << 20;

support::Error verification_failed(const std::string& reason) {
  return support::Error{"Staged app failed verification: " + reason};
}

std::optional<std::string> string_member(plist_t dict, const char* key) {
  plist_t node = plist_dict_get_item(dict, key);
  if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
  char* value = nullptr;
  plist_get_string_val(node, &value);
  // libplist hands back an allocated copy, freed here once it is copied into the string.
  if (!value) return std::nullopt;
  std::string text(value);
  free(value);
  return text;
}

bool inside(const fs::path& path, const fs::path& root) {
  // Compares whole components, not characters: root /a/b holds /a/b/c but not /a/bc, since the
  // mismatch must reach the end of root.
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end();
}

}  // namespace

support::Result<BundleInfo> read_bundle_info(const fs::path& info_plist) {
  const support::Error unreadable{"Contents/Info.plist is not a readable property list"};
  std::error_code ec;
  auto size = fs::file_size(info_plist, ec);
  if (ec || size > kMaxInfoPlist) return unreadable;
  std::ifstream in(info_plist, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching end of file is the expected stop; any other failed stream state means the read broke.
  if (!in.good() && !in.eof()) return unreadable;

  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  // unique_ptr calls plist_free only for a non-null root, so every return below frees a parsed
  // tree.
  std::unique_ptr<void, decltype(&plist_free)> owned(root, &plist_free);
  if (!root || plist_get_node_type(root) != PLIST_DICT) return unreadable;
  auto identifier = string_member(root, "CFBundleIdentifier");
  auto version = string_member(root, "CFBundleShortVersionString");
  if (!identifier || !version) return unreadable;
  return BundleInfo{*identifier, *version};
}

support::Result<void> verify_code_signature(const fs::path& bundle, const std::string& identifier) {
  auto info = read_bundle_info(bundle / "Contents" / "Info.plist");
  if (!info) return verification_failed(info.error().message);
  if (info->identifier != identifier) {
    return verification_failed("its identifier is \"" + info->identifier + "\", not \"" +
                               identifier + "\"");
  }
  std::error_code ec;
  const fs::path root = fs::canonical(bundle, ec);
  if (ec) return verification_failed(ec.message());
  // Stops at the first error from either the iteration or symlink_status; that error is reported
  // after the loop.
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(root);
    const auto type = it->symlink_status(ec).type();
    if (ec) break;
    if (type == fs::file_type::directory || type == fs::file_type::regular) continue;
    if (type != fs::file_type::symlink) {
      return verification_failed(relative.string() + " is not a folder, a regular file or a link");
    }
    // The iterator does not follow directory links, so a link is judged only by where it finally
    // resolves; a dangling link fails canonical and is rejected too.
    const fs::path target = fs::canonical(it->path(), ec);
    if (ec || !inside(target, root)) {
      return verification_failed(relative.string() + " links outside the bundle");
    }
  }
  if (ec) return verification_failed(ec.message());
  return {};
}

}  // namespace platform

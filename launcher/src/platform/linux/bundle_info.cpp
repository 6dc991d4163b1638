#include <plist/plist.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "platform/platform.hpp"

namespace launcher::platform {
namespace {

// Property lists of real bundles are small; a larger file is not one worth reading.
constexpr std::uintmax_t max_plist_bytes = 8 * 1024 * 1024;

std::optional<std::string> read_file(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  auto size = std::filesystem::file_size(file, error);
  if (error || size > max_plist_bytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return std::nullopt;
  return text;
}

std::optional<std::string> string_value(plist_t dict, const char* key) {
  plist_t node = plist_dict_get_item(dict, key);
  if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
  uint64_t length = 0;
  const char* value = plist_get_string_ptr(node, &length);
  return value == nullptr ? std::string() : std::string(value, length);
}

bool plain_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::optional<BundleInfo> read_bundle(const std::filesystem::path& bundle) {
  std::error_code error;
  if (!std::filesystem::is_directory(bundle, error)) return std::nullopt;
  // A Mac bundle keeps its information under Contents; an iOS app keeps it at the top.
  auto contents = bundle / "Contents";
  bool flat = !std::filesystem::is_regular_file(contents / "Info.plist", error);
  auto text = read_file(flat ? bundle / "Info.plist" : contents / "Info.plist");
  if (!text || text->empty()) return std::nullopt;

  plist_t root = nullptr;
  plist_from_memory(text->data(), static_cast<uint32_t>(text->size()), &root);
  std::unique_ptr<void, decltype(&plist_free)> owner(root, &plist_free);
  if (root == nullptr || plist_get_node_type(root) != PLIST_DICT) return std::nullopt;

  auto identifier = string_value(root, "CFBundleIdentifier");
  if (!identifier || identifier->empty()) return std::nullopt;
  auto name = string_value(root, "CFBundleExecutable");
  if (!name) name = bundle.stem().string();
  // The name comes from the built app: it must not lead out of the bundle.
  if (!plain_name(*name)) return std::nullopt;
  return BundleInfo{*identifier, (flat ? bundle : contents / "MacOS") / *name};
}

}  // namespace launcher::platform

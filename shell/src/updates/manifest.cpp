/*
 * Parses the release manifest JSON into a Release, with this build's platform entry chosen by
 * processor at compile time. The version always comes from the top level. url and signature both
 * come from platforms[target] when that entry is an object, otherwise both come from the top
 * level.
 */
#include "updates/manifest.hpp"

#include <nlohmann/json.hpp>

namespace updates {

using nlohmann::json;

std::string_view platform_target() {
#if defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__aarch64__)
  return "linux-aarch64";
#else
#error "no update target for this processor"
#endif
}

namespace {

const std::string* string_at(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

support::Result<Release> parse_manifest(std::string_view text) {
  // With exceptions off, invalid JSON gives a discarded value instead of throwing.
  json manifest = json::parse(text, nullptr, false);
  if (manifest.is_discarded() || !manifest.is_object()) {
    return support::Error{"Update manifest is not a JSON object"};
  }
  const std::string* version = string_at(manifest, "version");
  if (!version) return support::Error{"Update manifest has no version"};

  const json* entry = &manifest;
  auto platforms = manifest.find("platforms");
  if (platforms != manifest.end() && platforms->is_object()) {
    auto ours = platforms->find(std::string(platform_target()));
    // Once an object entry for this target exists, a url or signature missing from it is an error;
    // it does not fall back to the top level.
    if (ours != platforms->end() && ours->is_object()) entry = &*ours;
  }
  const std::string* url = string_at(*entry, "url");
  const std::string* signature = string_at(*entry, "signature");
  if (!url || !signature) {
    return support::Error{"Update manifest has no release for " + std::string(platform_target())};
  }
  return Release{*version, *url, *signature};
}

}  // namespace updates

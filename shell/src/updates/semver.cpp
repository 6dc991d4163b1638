/*
 * Parses semantic version text into Version and orders two versions. parse_version first cuts off
 * and validates build metadata after the first '+'. It then splits pre-release identifiers after
 * the first '-' and finally requires exactly three numeric core parts. compare_versions orders by
 * major, minor and patch, then by pre-release lists through compare_identifiers.
 */
#include "updates/semver.hpp"

#include <algorithm>
#include <charconv>

namespace updates {

namespace {

bool is_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::uint64_t> number(std::string_view s) {
  // Leading zeros are refused: "01" fails, while "0" passes.
  if (!is_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // from_chars reports overflow, so a core number beyond the uint64 range gives nullopt.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Empty pieces are kept, so "1..2" gives "1", "", "2", and the empty piece then fails validation.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto at = s.find(sep);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

bool valid_identifier(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

int compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_num = is_digits(a), b_num = is_digits(b);
  if (a_num && b_num) {
    // These identifiers have no leading zeros, so the shorter one is the smaller number: "9"
    // orders before "10".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
  }
  if (a_num != b_num) return a_num ? -1 : 1;  // numeric identifiers order first
  return a.compare(b);
}

}  // namespace

std::optional<Version> parse_version(std::string_view text) {
  // Build metadata is validated and then discarded, so "1.0.0+a" and "1.0.0+b" parse to equal
  // versions.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    auto build = text.substr(plus + 1);
    for (auto id : split(build, '.')) {
      if (!valid_identifier(id)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  Version version;
  // The '+' part is already gone, so a '-' inside build metadata never starts a pre-release;
  // "1.0.0-rc-1" has the single identifier "rc-1".
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      // A numeric identifier with a leading zero such as "01" is refused, while "0a" passes as
      // alphanumeric.
      if (!valid_identifier(id) || (is_digits(id) && !number(id))) return std::nullopt;
      version.prerelease.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

int compare_versions(const Version& a, const Version& b) {
  for (auto [x, y] : {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}}) {
    if (x != y) return x < y ? -1 : 1;
  }
  // A pre-release orders before its release.
  if (a.prerelease.empty() || b.prerelease.empty()) {
    // One list empty: "1.0.0" against "1.0.0-rc" gives 1 - 0 = 1, so the release orders after.
    // Both lists empty give 0.
    return static_cast<int>(a.prerelease.empty()) - static_cast<int>(b.prerelease.empty());
  }
  for (size_t i = 0; i < std::min(a.prerelease.size(), b.prerelease.size()); ++i) {
    if (int c = compare_identifiers(a.prerelease[i], b.prerelease[i])) return c < 0 ? -1 : 1;
  }
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  // All shared identifiers are equal here, so the longer list orders later: "alpha" before
  // "alpha.1".
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

}  // namespace updates

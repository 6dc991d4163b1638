/*
 * Checks release version parsing and ordering. Each pair must compare as older before newer in
 * both directions. A build suffix after `+` must not affect ordering, and malformed strings must
 * fail to parse.
 */
#include <gtest/gtest.h>

#include "updates/semver.hpp"

namespace {

TEST(ReleaseVersions, FollowSemanticVersionOrder) {
  struct Case {
    const char *older, *newer;
  };
  // The pairs cover numeric rather than textual order (9 before 10), a pre-release before its
  // release, and a numeric identifier before an alphanumeric one ("1" before "alpha").
  for (auto [older, newer] : {Case{"0.2.5", "0.2.6"}, Case{"0.2.9", "0.2.10"},
                              Case{"0.9.9", "1.0.0"}, Case{"0.2.6-beta.2", "0.2.6-beta.11"},
                              Case{"0.2.6-beta", "0.2.6"}, Case{"0.2.6-1", "0.2.6-alpha"}}) {
    auto a = updates::parse_version(older), b = updates::parse_version(newer);
    ASSERT_TRUE(a && b) << older << " " << newer;
    EXPECT_LT(updates::compare_versions(*a, *b), 0) << older << " < " << newer;
    EXPECT_GT(updates::compare_versions(*b, *a), 0) << newer << " > " << older;
  }
  auto build = updates::parse_version("0.2.6+linux"), plain = updates::parse_version("0.2.6");
  EXPECT_EQ(updates::compare_versions(*build, *plain), 0);
  // Rejects missing or extra parts, a leading `v`, leading zeros in core or pre-release numbers,
  // and an empty pre-release.
  for (const char* bad : {"", "0.2", "0.2.5.1", "v0.2.6", "01.2.3", "0.2.6-", "0.2.6-01"}) {
    EXPECT_FALSE(updates::parse_version(bad)) << bad;
  }
}

}  // namespace

/*
 * Checks that once an update callback throws, the throw reaches its caller and every later call to
 * with gets nullopt instead of the value.
 */
#include "support/poisonable.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Poisonable, AHolderThatFailsPoisonsTheLockForEveryLaterUser) {
  support::Poisonable<int> value(1);
  EXPECT_EQ(value.with([](int& v) { return ++v; }), 2);
  EXPECT_THROW(value.with([](int&) -> int { throw std::runtime_error("failed mid-update"); }),
               std::runtime_error);
  EXPECT_EQ(value.with([](int& v) { return v; }), std::nullopt);
}

}  // namespace

#pragma once

#include <functional>

#include "support/result.hpp"

namespace app {

// Runs work on a fresh thread with an 8 MiB stack and waits for it.
support::Result<void> run_on_big_stack(std::function<void()> work);

}  // namespace app

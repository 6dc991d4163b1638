#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "support/result.hpp"
#include "support/stop_signal.hpp"
#include "update_bundle/prepared_bundle.hpp"

namespace update_bundle {

inline constexpr const char* kArchiveName = "payload.tar.gz";

struct PrepareInputs {
  std::function<support::Result<void>()> verify_signature;  // the release's signature over archive
  std::string_view archive;
  std::string version;  // the release's version, which the staged bundle must declare
  std::filesystem::path staging;
  std::filesystem::path executable;  // the running executable, resolved at start
  std::string identifier;            // our bundle identifier
  std::chrono::milliseconds tar_deadline;
  support::StopSignal* stop = nullptr;
};

// Unpacks a downloaded release into a fresh staging folder on the installed bundle's volume and
// proves it is a complete build of this application at that version.
support::Result<PreparedBundle> prepare(const PrepareInputs& in);

}  // namespace update_bundle

#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "support/result.hpp"
#include "support/stop_signal.hpp"
#include "updates/manifest.hpp"
#include "updates/minisign.hpp"

namespace updates {

// The configuration's "updater" section.
struct UpdaterConfig {
  std::string endpoint;  // the release manifest URL
  std::string pubkey;    // base64 of the release key's .pub file
  std::string ca_file;   // certificates the update requests trust; empty: the system's
};

inline constexpr std::uint64_t kManifestLimit = 1 << 20;

// The update platform: finds a newer release in the manifest, downloads its archive and checks
// the archive's signature.
class ReleaseChecker {
 public:
  // Fails when the public key is not a minisign key file in base64.
  static support::Result<ReleaseChecker> create(UpdaterConfig config,
                                                std::chrono::milliseconds timeout,
                                                support::StopSignal* stop);

  // A release newer than current, or none.
  support::Result<std::optional<Release>> check(const std::string& current) const;

  // The archive at url, within timeout and limit bytes, returned only once its signature holds.
  support::Result<std::string> download(const Release& release, const std::string& url,
                                        std::chrono::milliseconds timeout, std::uint64_t limit,
                                        const std::string& too_large) const;

  support::Result<void> verify(const Release& release, const std::string& archive) const;

  const UpdaterConfig& config() const { return config_; }

 private:
  ReleaseChecker(UpdaterConfig config, PublicKey key, std::chrono::milliseconds timeout,
                 support::StopSignal* stop)
      : config_(std::move(config)), key_(key), timeout_(timeout), stop_(stop) {}

  UpdaterConfig config_;
  PublicKey key_;
  std::chrono::milliseconds timeout_;
  support::StopSignal* stop_;
};

}  // namespace updates

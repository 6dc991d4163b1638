#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/result.hpp"
#include "support/stop_signal.hpp"

namespace updates {

// One GET over HTTPS with the peer verified. Redirects are not followed (a 3xx is a status).
struct FetchRequest {
  std::string url;
  std::vector<std::string> headers = {};  // "Name: value"
  std::chrono::milliseconds timeout;
  bool keep_body = true;  // false: the status is all that is wanted
  std::uint64_t max_body = 0;
  std::string too_large = {};  // the failure when the body passes max_body
  std::string ca_file = {};    // certificates to trust instead of the system's; empty: the system's
  support::StopSignal* stop = nullptr;
};

struct FetchResponse {
  long status = 0;
  std::string body;
};

// Failures that mean the network is unavailable (no name resolution, no connection, no answer in
// time) have the kind network; a body over the limit fails as soon as it passes it.
support::Result<FetchResponse> fetch(const FetchRequest& request);

// "503 Service Unavailable": a status with its standard reason phrase.
std::string status_text(long status);

}  // namespace updates

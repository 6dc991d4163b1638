#pragma once

#include <sys/types.h>

#include <string>

namespace launcher {

struct ReadyLine {
  std::string text;   // the line with its line feed, when encoding worked
  std::string error;  // the encoder's description otherwise
};

// The one JSON line that tells the starter which app runs: keys sorted, no blanks.
ReadyLine encode_ready_line(const std::string& bundle_identifier, pid_t pid);

}  // namespace launcher

#pragma once

#include <filesystem>
#include <string>

namespace updates {

// The message as one log line: control characters (a line feed among them) become spaces, and
// the line ends with one line feed.
std::string log_line(const std::string& message);

// Appends the line to the log with a single write, so lines of concurrent writers never
// interleave. The file is opened anew each time and created when missing; failures are silent.
void append_log_line(const std::filesystem::path& log, const std::string& message);

}  // namespace updates

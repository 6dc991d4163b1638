#pragma once

namespace support {

// Start-up marks for the start-up bench: when ORVEL_STARTUP_TRACE names a file, each mark appends
// one line "<milliseconds since the epoch> <what>" to it; otherwise nothing happens.
void trace_mark(const char* what);

}  // namespace support

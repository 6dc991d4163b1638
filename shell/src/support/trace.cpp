#include "support/trace.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace support {

void trace_mark(const char* what) {
  static const int fd = [] {
    const char* file = std::getenv("ORVEL_STARTUP_TRACE");
    return file ? ::open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
  }();
  if (fd < 0) return;
  timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  char line[160];
  int n = std::snprintf(line, sizeof line, "%.3f %s\n", now.tv_sec * 1e3 + now.tv_nsec / 1e6, what);
  // One write per line, so marks from several threads never interleave.
  if (n > 0) (void)!::write(fd, line, static_cast<size_t>(n));
}

}  // namespace support

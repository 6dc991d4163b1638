/*
 * Builds update log lines, with control bytes flattened to spaces, and appends each with one write
 * to a file opened fresh and closed each time, ignoring failures.
 */
#include "updates/update_log.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace updates {

std::string log_line(const std::string& message) {
  std::string line = message;
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass through unchanged, so UTF-8 text keeps its characters.
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  line += '\n';
  return line;
}

void append_log_line(const std::filesystem::path& log, const std::string& message) {
  int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const std::string line = log_line(message);
  ssize_t written = ::write(fd, line.data(), line.size());
  (void)written;
  ::close(fd);
}

}  // namespace updates

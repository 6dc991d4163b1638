#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// The launcher and apps as real processes: started, read, signalled and waited for.
namespace fixture {

using namespace std::chrono_literals;

struct Run {
  pid_t pid = -1;
  int out = -1;  // the launcher's standard output
  int err = -1;  // its standard error
};

// Starts the launcher with exactly these arguments and environment entries.
Run start_launcher(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
                   const std::filesystem::path& cwd = {});

// Starts an executable directly, as a user would by hand.
pid_t start_by_hand(const std::filesystem::path& executable);

// Text up to and including the first line feed, or all there is when the stream ends first.
std::string read_line(int fd, std::chrono::milliseconds limit = 40s);
// Everything until the stream ends.
std::string read_rest(int fd);

struct Exit {
  bool exited = false;
  int code = -1;
  int signal = 0;
};
Exit wait_exit(pid_t pid);

// Whether the process is gone (or only a zombie) within the limit; reaps it when it is ours.
bool wait_gone(pid_t pid, std::chrono::milliseconds limit = 10s);

// Whether the fixture app has its SIGTERM handler in place, within 10 s.
bool wait_started(const std::filesystem::path& executable);

// Live processes whose executable is this file.
std::vector<pid_t> running(const std::filesystem::path& executable);

std::vector<std::string> environment_of(pid_t pid);

// The pid in a ready line.
pid_t ready_pid(const std::string& line);

}  // namespace fixture

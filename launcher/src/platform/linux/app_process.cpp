#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform.hpp"

namespace launcher::platform {
namespace {

// Runs in the forked child, before exec: system calls only.
[[noreturn]] void become_app(const char* executable, char* const* environment, pid_t launcher,
                             const SavedSignals& saved, int report) {
  setsid();
  // The app's life is tied to ours even when we are killed outright.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != launcher) _exit(127);
  int null = open("/dev/null", O_RDWR);
  bool ready = null >= 0 && chdir("/") == 0 && dup2(null, 0) == 0 && dup2(null, 1) == 1 &&
               dup2(null, 2) == 2;
  if (ready) {
    // An ignored signal stays ignored across exec: SIGPIPE gets back what it had.
    sigaction(SIGPIPE, &saved.pipe, nullptr);
    sigprocmask(SIG_SETMASK, &saved.mask, nullptr);
    char* const arguments[] = {const_cast<char*>(executable), nullptr};
    execve(executable, arguments, environment);
  }
  int failure = errno;
  (void)!write(report, &failure, sizeof failure);
  _exit(127);
}

bool reap(pid_t pid, int options) {
  for (;;) {
    pid_t done = waitpid(pid, nullptr, options);
    if (done == pid) return true;
    if (done == -1 && errno == EINTR) continue;
    // Not our child any more (or never was): nothing is left to wait for.
    return done == -1 && errno == ECHILD;
  }
}

}  // namespace

Opened open_app(const std::filesystem::path& executable,
                const std::vector<std::string>& environment, const SavedSignals& saved) {
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return {-1, -1, std::strerror(errno)};
  // Everything the child needs is made before the fork.
  std::string path = executable.string();
  std::vector<char*> entries;
  for (const auto& entry : environment) entries.push_back(const_cast<char*>(entry.c_str()));
  entries.push_back(nullptr);
  pid_t launcher = getpid();
  pid_t pid = fork();
  if (pid == 0) become_app(path.c_str(), entries.data(), launcher, saved, report[1]);
  int failure = errno;
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return {-1, -1, std::strerror(failure)};
  }
  return {pid, report[0], {}};
}

ExecResult await_exec(int exec_report, Clock::time_point deadline, std::string& error) {
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return ExecResult::timed_out;
    pollfd watch{exec_report, POLLIN, 0};
    int ready = poll(&watch, 1, static_cast<int>(left));
    if (ready == 0) return ExecResult::timed_out;
    if (ready < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      return ExecResult::failed;
    }
    int failure = 0;
    ssize_t got = read(exec_report, &failure, sizeof failure);
    if (got < 0 && errno == EINTR) continue;
    // The pipe closes on a successful exec; a failed one sends its errno first.
    if (got == 0) return ExecResult::started;
    error = std::strerror(got == sizeof failure ? failure : EIO);
    return ExecResult::failed;
  }
}

bool app_ended(pid_t pid) { return reap(pid, WNOHANG); }

void end_app(pid_t pid, std::chrono::milliseconds grace) {
  if (app_ended(pid)) return;
  kill(pid, SIGTERM);
  auto deadline = Clock::now() + grace;
  while (Clock::now() < deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // A stop signal here changes nothing: the app is already being ended.
    wait_signal(left);
    if (app_ended(pid)) return;
  }
  // The app leads its own session: its group holds whatever it started.
  kill(-pid, SIGKILL);
  kill(pid, SIGKILL);
  reap(pid, 0);
}

}  // namespace launcher::platform

/*
 * Drives the launcher and apps as real child processes for tests. start_launcher forks and execs
 * the launcher with pipes on its standard output and error. read_line and read_rest drain those
 * pipes, while wait_exit and wait_gone follow a process to its end. running, environment_of and
 * process_state read /proc, so these helpers rely on Linux procfs, and start_by_hand uses running
 * to tell when an app is up.
 */
#include "support/processes.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/bundles.hpp"

namespace fixture {
namespace {

// The returned pointers borrow each string's buffer, so texts must outlive the list. The trailing
// null is the terminator execve requires.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (const auto& text : texts) list.push_back(const_cast<char*>(text.c_str()));
  list.push_back(nullptr);
  return list;
}

// The state letter is the third field of /proc/<pid>/stat. It is found two characters after the
// last ')' because the command name inside the parentheses may itself hold spaces or ')'. The
// result is '\0' when the file is unreadable or too short.
char process_state(pid_t pid) {
  auto stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  auto close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '\0' : stat[close + 2];
}

}  // namespace

Run start_launcher(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
                   const std::filesystem::path& cwd) {
  std::vector<std::string> argv = {LAUNCHER};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  auto args = pointers(argv);
  auto envp = pointers(env);
  int out[2], err[2];
  // O_CLOEXEC keeps the pipe ends from leaking into the exec'd launcher. The dup2 copies onto
  // descriptors 1 and 2 do not carry the flag, so those survive execve.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    // Exit codes 126 and 127 let the parent tell a failed chdir from a failed exec.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    // The launcher starts as a desktop would start it, whatever the test runner ignores.
    signal(SIGPIPE, SIG_DFL);
    execve(LAUNCHER, args.data(), envp.data());
    _exit(127);
  }
  // The parent closes the write ends so that reading the pipes sees end of file once the launcher
  // and its descendants have closed theirs.
  close(out[1]);
  close(err[1]);
  return {pid, out[0], err[0]};
}

pid_t start_by_hand(const std::filesystem::path& executable) {
  pid_t pid = fork();
  if (pid == 0) {
    // setsid puts the app in its own session, apart from the test runner's.
    setsid();
    execl(executable.c_str(), executable.c_str(), nullptr);
    _exit(127);
  }
  // The app is running once its executable shows in /proc.
  for (int i = 0; i < 400 && running(executable).empty(); ++i) std::this_thread::sleep_for(5ms);
  return pid;
}

std::string read_line(int fd, std::chrono::milliseconds limit) {
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + limit;
  // One byte is read per poll, so nothing past the line feed is taken from the pipe. A timeout,
  // end of stream or read error ends the loop and returns what was gathered so far.
  while (text.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd watch{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&watch, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    if (read(fd, &c, 1) != 1) break;
    text += c;
  }
  return text;
}

std::string read_rest(int fd) {
  std::string text;
  char buffer[4096];
  // The loop runs until read returns 0 at end of stream. EINTR retries, and any other error stops
  // with the text so far.
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, got);
  }
  return text;
}

Exit wait_exit(pid_t pid) {
  int status = 0;
  // EINTR retries. Any other waitpid failure returns a default Exit with exited false and code -1.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return {};
  if (WIFEXITED(status)) return {true, WEXITSTATUS(status), 0};
  return {false, -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

bool wait_gone(pid_t pid, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // A process counts as gone in three cases: reaped here as our child, no longer existing at
    // all, or a zombie that another parent has not reaped.
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    if (process_state(pid) == 'Z') return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
}

bool wait_started(const std::filesystem::path& executable) {
  auto marker = executable.parent_path() / "started";
  // 1000 checks at 10 ms give the 10 s limit. The marker is a file named "started" beside the
  // executable.
  for (int i = 0; i < 1000; ++i, std::this_thread::sleep_for(10ms))
    if (std::filesystem::exists(marker)) return true;
  return false;
}

std::vector<pid_t> running(const std::filesystem::path& executable) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    auto name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    auto exe = std::filesystem::read_symlink(entry.path() / "exe", error);
    // Whole paths are compared, so a different path to the same file does not match. Links that
    // cannot be read, such as those of vanished processes, are skipped through error.
    if (error || exe != executable) continue;
    pid_t pid = std::stoi(name);
    if (process_state(pid) != 'Z') found.push_back(pid);
  }
  return found;
}

std::vector<std::string> environment_of(pid_t pid) {
  auto text = read_file("/proc/" + std::to_string(pid) + "/environ");
  std::vector<std::string> entries;
  // Entries in /proc environ are separated by NUL, and a missing trailing NUL still yields the
  // last entry.
  for (size_t start = 0; start < text.size();) {
    auto end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

pid_t ready_pid(const std::string& line) {
  // nlohmann json throws when the line is not JSON or has no "pid" convertible to pid_t.
  return nlohmann::json::parse(line).at("pid").get<pid_t>();
}

}  // namespace fixture

/*
 * Starts child processes with posix_spawn, choosing their standard streams, signal state, session
 * and whole environment. It then tracks one pid until it is reaped. The wait status is cached once
 * waitpid returns it, and later waits return the cached status.
 */
#include "process/child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace process {

using support::Result;

std::map<std::string, std::string> current_environment() {
  std::map<std::string, std::string> env;
  // Entries without '=' are skipped. For a duplicate key, emplace keeps the first value.
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string item(*entry);
    auto eq = item.find('=');
    if (eq == std::string::npos) continue;
    env.emplace(item.substr(0, eq), item.substr(eq + 1));
  }
  return env;
}

Result<ChildProcess> ChildProcess::start(const Spawn& options) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Without a given descriptor, stdin reads from /dev/null; stdout and stderr are inherited when
  // left at -1.
  if (options.stdin_fd < 0) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, options.stdin_fd, 0);
  }
  if (options.stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, options.stdout_fd, 1);
  if (options.stderr_fd >= 0) posix_spawn_file_actions_adddup2(&actions, options.stderr_fd, 2);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The child starts with default handling of the signals the shell blocks or ignores.
  sigset_t none, reset;
  sigemptyset(&none);
  sigemptyset(&reset);
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGCHLD}) sigaddset(&reset, sig);
  // An empty mask, so signals blocked in the shell are unblocked in the child.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &reset);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // With new_session, the child leads its own session.
  if (options.new_session) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attr, flags);

  std::vector<std::string> argv_store;
  argv_store.push_back(options.program.string());
  argv_store.insert(argv_store.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  // The pointers point into argv_store and env_store, which must stay alive until posix_spawn
  // returns.
  for (auto& a : argv_store) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_store;
  for (const auto& [key, value] : options.env) env_store.push_back(key + "=" + value);
  std::vector<char*> envp;
  for (auto& e : env_store) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn, unlike posix_spawnp, uses the program path as given, without a PATH search. Its
  // error number is returned in rc.
  int rc = posix_spawn(&pid, argv_store[0].c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return support::os_error(rc);
  return ChildProcess(pid);
}

Result<std::optional<int>> ChildProcess::try_wait() {
  if (status_) return std::optional<int>(status_);
  int status = 0;
  // With WNOHANG, 0 means still running; the status is cached only once the child has been reaped.
  pid_t r = waitpid(pid_, &status, WNOHANG);
  if (r < 0) return support::last_os_error();
  if (r == 0) return std::optional<int>();
  status_ = status;
  return std::optional<int>(status);
}

Result<int> ChildProcess::wait() {
  if (status_) return *status_;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return support::last_os_error();
  status_ = status;
  return status;
}

void ChildProcess::signal(int sig) const {
  // No signal is sent after reaping, since the pid may then belong to another process.
  if (!status_) ::kill(pid_, sig);
}

}  // namespace process

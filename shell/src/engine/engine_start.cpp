#include "engine/engine_start.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/trace.hpp"

namespace engine {

namespace fs = std::filesystem;
using support::Result;

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The store, the captures and the log are the user's alone. The user's data directory here is
// readable by every local user, unlike macOS's Application Support, so the directory itself is
// made 0700; missing parents are made as usual. An existing directory is used as it is.
Result<void> create_data_dir(const fs::path& dir) {
  fs::path clean = dir.lexically_normal();
  if (!clean.has_filename()) clean = clean.parent_path();
  std::error_code ec;
  if (clean.has_parent_path()) fs::create_directories(clean.parent_path(), ec);
  if (ec) return support::Error{ec.message() + " (os error " + std::to_string(ec.value()) + ")"};
  if (::mkdir(clean.c_str(), 0700) != 0 && errno != EEXIST) return support::last_os_error();
  return {};
}

std::map<std::string, std::string> engine_environment(std::map<std::string, std::string> env,
                                                      const fs::path& data_dir) {
  for (const char* name : kDriverVariables) env.erase(name);
  // Node reads and parses the whole extra CA bundle before running a line, about 100 ms of
  // processor with a system bundle, while the web view starts. The engine opens no TLS connection
  // of its own, so it gets the setting under its own name and hands it back to what it starts.
  if (auto bundle = env.extract(kNodeCaBundle)) env[kEngineCaBundle] = std::move(bundle.mapped());
  env["ORVEL_DATA_DIR"] = data_dir.string();
  return env;
}

}  // namespace

Result<std::unique_ptr<Engine>> launch_engine(const StartInputs& in) {
  auto paths = resolve_engine_paths(in.paths);
  if (!paths) return paths.error();
  if (auto made = create_data_dir(paths->data_dir); !made) return made.error();

  Fd log(::open(paths->engine_log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (log.get() < 0) return support::last_os_error();
  Fd log_copy(::fcntl(log.get(), F_DUPFD_CLOEXEC, 0));
  if (log_copy.get() < 0) return support::last_os_error();

  process::Spawn spawn;
  spawn.program = paths->runtime;
  spawn.args = {paths->script.string()};
  spawn.env = engine_environment(in.environment, paths->data_dir);
  spawn.stdout_fd = log_copy.get();
  spawn.stderr_fd = log.get();
  auto child = process::ChildProcess::start(spawn);
  if (!child) return child.error();
  support::trace_mark("engine spawned");
  return std::make_unique<Engine>(*paths, std::move(*child));
}

}  // namespace engine

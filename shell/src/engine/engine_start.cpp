#include "engine/engine_start.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/connection_record.hpp"
#include "engine/timing.hpp"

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

}  // namespace

// Grants start_engine access to the record's write-once connection field.
class Launch {
 public:
  static void set_connection(Engine& engine, nlohmann::json record) {
    engine.connection_ = std::move(record);
  }
  static Result<std::optional<int>> poll_exit(Engine& engine) {
    auto result = engine.child_.with([](std::optional<process::ChildProcess>& child) {
      return child ? child->try_wait() : Result<std::optional<int>>(std::optional<int>(0));
    });
    if (!result) return support::Error{"engine lock poisoned"};
    return *result;
  }
};

Result<std::unique_ptr<Engine>> start_engine(const StartInputs& in) {
  auto paths = resolve_engine_paths(in.paths);
  if (!paths) return paths.error();

  std::error_code ec;
  fs::create_directories(paths->data_dir, ec);
  if (ec) return support::Error{ec.message() + " (os error " + std::to_string(ec.value()) + ")"};

  Fd log(::open(paths->engine_log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
  if (log.get() < 0) return support::last_os_error();
  Fd log_copy(::fcntl(log.get(), F_DUPFD_CLOEXEC, 0));
  if (log_copy.get() < 0) return support::last_os_error();

  process::Spawn spawn;
  spawn.program = paths->runtime;
  spawn.args = {paths->script.string()};
  spawn.env = in.environment;
  spawn.env["ORVEL_DATA_DIR"] = paths->data_dir.string();
  spawn.stdout_fd = log_copy.get();
  spawn.stderr_fd = log.get();
  auto child = process::ChildProcess::start(spawn);
  if (!child) return child.error();

  const pid_t pid = child->id();
  auto engine = std::make_unique<Engine>(paths->updater_log, std::move(*child));

  // The engine rewrites the file once it listens; until its own pid shows up, what we read is a
  // leftover or a partial write.
  auto deadline = std::chrono::steady_clock::now() + kReadyDeadline;
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (auto record = read_connection_record(paths->connection_file, pid)) {
      Launch::set_connection(*engine, std::move(*record));
      break;
    }
    auto exited = Launch::poll_exit(*engine);
    if (!exited) return exited.error();
    if (exited.value()) return support::Error{kExitedMessage};
    std::this_thread::sleep_for(kPollInterval);
  }
  if (engine->connection().is_null()) return support::Error{kNotReadyMessage};
  return engine;
}

}  // namespace engine

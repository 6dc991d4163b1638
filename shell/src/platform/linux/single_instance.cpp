/*
 * Keeps one process per user and identifier. The first launch takes an exclusive flock on a lock
 * file in a private runtime folder and listens on a Unix socket beside it. The GLib main loop then
 * hands each connection to accept_one, which reads one newline-ended JSON notice and passes it to
 * the callback. A later launch fails to take the lock and sends its notice. It exits only when
 * that send succeeds; otherwise it carries on as a normal launch.
 */
#include "platform/linux/single_instance.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/utf8.hpp"

namespace platform::linux_backend {

namespace {

using namespace std::chrono_literals;

// The per-user runtime directory, or a private folder in /tmp that we verify is ours.
std::string runtime_dir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg == '/') return xdg;
  // Used when XDG_RUNTIME_DIR is unset or relative. mkdir errors are ignored because the folder
  // may already exist; the lstat check below decides.
  std::string dir = "/tmp/quendry-" + std::to_string(getuid());
  ::mkdir(dir.c_str(), 0700);
  struct stat info;
  // lstat does not follow symlinks, so a symlink, a folder owned by someone else, or one with any
  // group or other permission bit gives an empty result.
  if (::lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0) {
    return {};
  }
  return dir;
}

bool peer_is_same_user(int fd) {
  struct ucred cred;
  socklen_t len = sizeof cred;
  // Both a failed getsockopt and another user's peer count as a stranger.
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

bool fill_address(sockaddr_un& address, const std::string& path) {
  address = {};
  address.sun_family = AF_UNIX;
  // The zeroed address must keep room for the terminating NUL, so a path of sizeof sun_path
  // characters or more is refused.
  if (path.size() >= sizeof address.sun_path) return false;
  path.copy(address.sun_path, path.size());
  return true;
}

// The notice for the running instance. Arguments or other text that are not UTF-8 cannot travel
// as JSON, so they are left out; the notice still asks for the window.
Json launch_notice(const std::vector<std::string>& args) {
  // Arguments that are not UTF-8 are dropped one by one. A missing or non-UTF-8 working folder or
  // startup id becomes "".
  const auto text = [](const char* bytes) { return bytes && support::is_utf8(bytes) ? bytes : ""; };
  Json text_args = Json::array();
  for (const auto& arg : args) {
    if (support::is_utf8(arg)) text_args.push_back(arg);
  }
  // If the folder is longer than the buffer, getcwd returns null and cwd is sent as "".
  char cwd[4096];
  return {{"args", text_args},
          {"cwd", text(::getcwd(cwd, sizeof cwd))},
          {"startupId", text(std::getenv("DESKTOP_STARTUP_ID"))}};
}

// Sends this launch's arguments to the running instance; false when nobody answers.
bool notify_running(const std::string& socket_path, const std::vector<std::string>& args) {
  sockaddr_un address;
  if (!fill_address(address, socket_path)) return false;
  // The running instance may hold the lock but not listen yet.
  auto until = std::chrono::steady_clock::now() + 2s;
  // Retries every 50 ms for about two seconds, with a fresh socket each attempt, until connect
  // succeeds.
  do {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      bool sent = false;
      // If the listener belongs to another user, nothing is sent and false is returned, so this
      // launch goes on.
      if (peer_is_same_user(fd)) {
        std::string text = launch_notice(args).dump() + "\n";
        // MSG_NOSIGNAL turns a closed peer into a failed send instead of SIGPIPE.
        sent =
            ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
      }
      ::close(fd);
      return sent;
    }
    ::close(fd);
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

}  // namespace

SingleInstancePlugin::SingleInstancePlugin(std::string identifier, std::vector<std::string> args,
                                           Callback callback)
    : identifier_(std::move(identifier)), args_(std::move(args)), callback_(std::move(callback)) {}

SingleInstancePlugin::~SingleInstancePlugin() {
  if (source_) g_source_remove(source_);
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    ::unlink(socket_path_.c_str());
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void SingleInstancePlugin::init(App& app) {
  app_ = &app;
  std::string dir = runtime_dir();
  // No usable runtime folder means no lock and no socket; the launch simply continues.
  if (dir.empty()) return;
  std::string lock_path = dir + "/" + identifier_ + ".lock";
  std::string socket_path = dir + "/" + identifier_ + ".sock";

  // Close-on-exec keeps the engine child from inheriting the lock.
  int fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  // Any failure to take the lock without waiting is handled as another instance holding it.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    lock_fd_ = fd;
    listen_on(socket_path);
    return;
  }
  ::close(fd);
  // Exits only when the running instance accepted the notice; otherwise this process carries on
  // unlocked.
  if (notify_running(socket_path, args_)) std::exit(0);
}

void SingleInstancePlugin::listen_on(const std::string& socket_path) {
  sockaddr_un address;
  if (!fill_address(address, socket_path)) return;
  ::unlink(socket_path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, 8) != 0) {
    ::close(fd);
    return;
  }
  listen_fd_ = fd;
  socket_path_ = socket_path;
  // The watch stays installed because the callback always returns G_SOURCE_CONTINUE. The
  // destructor removes it before closing the socket.
  source_ = g_unix_fd_add(
      fd, G_IO_IN,
      [](int, GIOCondition, gpointer self) -> gboolean {
        static_cast<SingleInstancePlugin*>(self)->accept_one();
        return G_SOURCE_CONTINUE;
      },
      this);
}

void SingleInstancePlugin::accept_one() {
  // The accepted socket is blocking; the one-second receive timeout below bounds each recv on the
  // main loop.
  int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  if (!peer_is_same_user(fd)) {
    ::close(fd);
    return;
  }
  timeval timeout{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string text;
  char buffer[4096];
  ssize_t n;
  // Stops at a newline, at end of stream, on error or timeout, or once at least 64 KiB has been
  // read.
  while (text.size() < 65536 && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
    text.append(buffer, static_cast<size_t>(n));
    if (text.back() == '\n') break;
  }
  ::close(fd);
  // Parsing without exceptions; malformed text yields a non-object, so the callback still runs
  // with an empty notice.
  Json message = Json::parse(text, nullptr, false);
  LaunchNotice notice;
  if (message.is_object()) {
    if (message["args"].is_array()) {
      for (const auto& a : message["args"]) {
        if (a.is_string()) notice.args.push_back(a.get<std::string>());
      }
    }
    if (message["cwd"].is_string()) notice.cwd = message["cwd"].get<std::string>();
    if (message["startupId"].is_string())
      notice.startup_id = message["startupId"].get<std::string>();
  }
  callback_(*app_, notice);
}

}  // namespace platform::linux_backend

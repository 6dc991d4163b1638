/*
 * Turns a downloaded release archive into a verified app bundle staged on the installed bundle's
 * volume. prepare runs its steps in a fixed order: the caller's signature check, finding the
 * installed bundle from the executable path, recreating the staging folder, writing the archive
 * and unpacking it with tar under a deadline. It then checks that exactly one non-symlink .app
 * came out with the expected version, executable and code signature, and finally flushes the
 * filesystem. Each step returns its error at once, so no later step runs on an unverified or
 * partly built staging folder.
 */
#include "update_bundle/prepare.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/code_signature.hpp"
#include "process/child_process.hpp"
#include "update_bundle/bounded.hpp"

namespace update_bundle {

namespace fs = std::filesystem;
using support::Result;

namespace {

// Builds an os-kind error from a filesystem error code, carrying the number both in the message
// and as the error's code.
support::Error fs_error(const std::error_code& ec) {
  return support::Error{ec.message() + " (os error " + std::to_string(ec.value()) + ")",
                        support::ErrorKind::os, ec.value()};
}

// Walks up three levels. For /Applications/X.app/Contents/MacOS/x the parents are MacOS, Contents
// and X.app. A level fails once the path runs out, which parent_path shows by returning an empty
// path or the same path.
Result<fs::path> installed_bundle(const fs::path& executable) {
  const fs::path macos = executable.parent_path();
  if (macos.empty() || macos == executable) return failure("Missing executable parent");
  const fs::path contents = macos.parent_path();
  if (contents.empty() || contents == macos) return failure("Missing Contents");
  const fs::path bundle = contents.parent_path();
  if (bundle.empty() || bundle == contents) return failure("Missing app bundle");
  if (macos.filename() != "MacOS" || contents.filename() != "Contents" ||
      bundle.extension() != ".app") {
    return failure("Update installation requires an app bundle");
  }
  return bundle;
}

Result<void> fresh_staging(const fs::path& staging) {
  std::error_code ec;
  // Anything already there is removed with its contents, including a dangling symlink. If the
  // status itself cannot be read, nothing is removed and mkdir decides.
  if (fs::symlink_status(staging, ec).type() != fs::file_type::not_found && !ec) {
    fs::remove_all(staging, ec);
    if (ec) return fs_error(ec);
  }
  // mkdir fails if the path exists, so the folder is always newly made and readable only by its
  // owner.
  if (::mkdir(staging.c_str(), 0700) != 0) return support::last_os_error();
  return {};
}

Result<void> same_volume(const fs::path& staging, const fs::path& installed) {
  struct stat a {
  }, b{};
  if (::stat(staging.c_str(), &a) != 0) return support::last_os_error();
  if (::lstat(installed.c_str(), &b) != 0) return support::last_os_error();
  // Device numbers are compared because the later exchange is a rename, and a rename works only
  // within one volume. lstat reads the installed bundle itself rather than the target of a link.
  if (a.st_dev != b.st_dev) return failure("Update staging and installed app must share a volume");
  return {};
}

Result<void> write_synced(const fs::path& file, std::string_view bytes) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return support::last_os_error();
  // write may accept only part of the buffer, so the loop resends the rest, and an interrupted
  // call retries the same bytes.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      auto error = support::last_os_error();
      ::close(fd);
      return error;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  if (::fsync(fd) != 0) {
    auto error = support::last_os_error();
    ::close(fd);
    return error;
  }
  if (::close(fd) != 0) return support::last_os_error();
  return {};
}

Result<fs::path> single_bundle(const fs::path& staging) {
  std::error_code ec;
  std::vector<fs::path> entries;
  // Every top-level entry is collected after the archive has been removed, so any stray second
  // file or folder fails the check.
  for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(it->path());
  }
  if (ec) return fs_error(ec);
  if (entries.size() != 1 || entries[0].extension() != ".app") {
    return failure("Update archive must contain exactly one app bundle");
  }
  return entries[0];
}

bool is_regular_entry(const fs::path& path, bool follow) {
  std::error_code ec;
  // follow chooses whether a symlink is judged by its target or as itself; any error counts as not
  // regular.
  auto status = follow ? fs::status(path, ec) : fs::symlink_status(path, ec);
  return !ec && status.type() == fs::file_type::regular;
}

// Flushes every file and folder of the staged bundle, so a power cut cannot leave a half-written
// bundle to install.
Result<void> sync_filesystem(const fs::path& staging) {
  int fd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return support::last_os_error();
  int rc = ::syncfs(fd);
  // errno is saved before close, which could overwrite it.
  int error = errno;
  ::close(fd);
  if (rc != 0) return support::os_error(error);
  return {};
}

}  // namespace

Result<PreparedBundle> prepare(const PrepareInputs& in) {
  // The signature is checked over the archive bytes in memory before anything touches the disk.
  if (auto verified = in.verify_signature(); !verified) return verified.error();

  auto installed = installed_bundle(in.executable);
  if (!installed) return installed.error();

  // A check that outlives the exit must not wipe a staging folder the next run may be using.
  if (in.stop && in.stop->raised()) return failure(support::kStoppedMessage);
  if (auto fresh = fresh_staging(in.staging); !fresh) return fresh.error();
  // This runs after fresh_staging because stat needs the staging folder to exist.
  if (auto shared = same_volume(in.staging, *installed); !shared) return shared.error();

  const fs::path archive = in.staging / kArchiveName;
  if (auto written = write_synced(archive, in.archive); !written) return written.error();
  process::Spawn tar;
  tar.program = "/usr/bin/tar";
  tar.args = {"-xzf", archive.string(), "-C", in.staging.string()};
  tar.env = process::current_environment();
  if (auto unpacked = bounded(tar, in.tar_deadline, in.stop); !unpacked) return unpacked.error();
  std::error_code ec;
  // remove answers false without an error when the file is already gone, which is reported as a
  // missing archive.
  if (!fs::remove(archive, ec) || ec) return ec ? fs_error(ec) : failure("Missing update archive");

  auto staged = single_bundle(in.staging);
  if (!staged) return staged.error();
  const auto top = fs::symlink_status(*staged, ec);
  if (ec) return fs_error(ec);
  // Refusing a top-level link keeps the checks below, and the later exchange, on a real folder
  // inside staging.
  if (top.type() == fs::file_type::symlink) return failure("Invalid staged app bundle");

  // The version is read from the signed archive, so an unsigned manifest cannot pair a newer
  // version with an older signed archive.
  const fs::path info_plist = *staged / "Contents" / "Info.plist";
  // Info.plist must itself be a regular file, while the executable checked below may be a link to
  // one.
  if (!is_regular_entry(info_plist, false)) return failure("Invalid staged app bundle");
  auto info = platform::read_bundle_info(info_plist);
  if (!info) return failure("Invalid staged app bundle");
  if (info->short_version != in.version) {
    return failure("Staged app is version " + info->short_version + ", not the release's " +
                   in.version);
  }

  const fs::path name = in.executable.filename();
  if (name.empty()) return failure("Missing executable name");
  if (!is_regular_entry(*staged / "Contents" / "MacOS" / name, true)) {
    return failure("Staged app is missing its executable");
  }
  if (auto signed_ok = platform::verify_code_signature(*staged, in.identifier); !signed_ok) {
    return signed_ok.error();
  }
  if (auto synced = sync_filesystem(in.staging); !synced) return synced.error();
  return PreparedBundle{*installed, *staged};
}

}  // namespace update_bundle

#pragma once

// What the updater tests work against: one run's certificates and minisign keys, a real HTTPS
// release host (fixtures/updates/server.mjs), an installed bundle and a data directory.

#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_config.hpp"
#include "fake_app.hpp"
#include "process/child_process.hpp"
#include "temp_dir.hpp"
#include "updates/updates.hpp"

namespace update_world {

namespace fs = std::filesystem;

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> lines_of(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

inline std::string read_bytes_from_base64(const std::string& text) {
  std::string out(text.size(), '\0');
  size_t length = 0;
  sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                    text.size(), nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL);
  out.resize(length);
  return out;
}

// Runs a shell command made of our own temporary paths; its exit status.
inline int sh(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

inline std::string info_plist(const std::string& identifier, const std::string& version) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>)" +
         identifier + R"(</string>
<key>CFBundleShortVersionString</key><string>)" +
         version + R"(</string>
</dict></plist>
)";
}

// A minimal application bundle at app: Info.plist and its executable.
inline void write_bundle(const fs::path& app, const std::string& version,
                         const std::string& identifier = "dev.quendry.app") {
  write_bytes(app / "Contents" / "Info.plist", info_plist(identifier, version));
  write_bytes(app / "Contents" / "MacOS" / "quendry", "#!/bin/sh\n");
}

// `tar -czf` of members of dir (with any extra tar options), returned as bytes.
inline std::string make_archive(const fs::path& dir, const std::string& members) {
  const fs::path out = dir.parent_path() / (dir.filename().string() + ".tar.gz");
  if (sh("tar -czf " + quoted(out) + " -C " + quoted(dir) + " " + members) != 0) return {};
  return read_bytes(out);
}

// One run's credentials (fixtures/updates/make_credentials.sh).
class Credentials {
 public:
  Credentials() { sh(quoted(fs::path(UPDATE_FIXTURES) / "make_credentials.sh") + " " + dir()); }
  std::string dir() const { return quoted(tmp_.path()); }
  fs::path file(const std::string& name) const { return tmp_.path() / name; }
  // The configured form of a key: base64 of its .pub file.
  std::string pubkey(const std::string& key = "release") const {
    return base64(read_bytes(file(key + ".pub")));
  }
  // The configured form of a signature: base64 of the .minisig file minisign makes.
  std::string sign(const fs::path& file, const std::string& key = "release",
                   const std::string& options = "") const {
    const fs::path sig = file.string() + ".minisig";
    sh("minisign -S " + options + " -s " + quoted(this->file(key + ".key")) + " -m " +
       quoted(file) + " -x " + quoted(sig) + " -t 'Quendry test release' >/dev/null");
    return base64(read_bytes(sig));
  }

 private:
  TempDir tmp_;
};

// The HTTPS release host, serving root.
class ReleaseServer {
 public:
  ReleaseServer(const Credentials& credentials, const fs::path& root) : log_(root / "../requests") {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    process::Spawn spawn;
    spawn.program = "/usr/bin/env";
    spawn.args = {"node",
                  (fs::path(UPDATE_FIXTURES) / "server.mjs").string(),
                  credentials.file("server.pem").string(),
                  credentials.file("server.key").string(),
                  root.string(),
                  log_.string()};
    spawn.env = process::current_environment();
    spawn.stdout_fd = out[1];
    auto started = process::ChildProcess::start(spawn);
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    if (started) child_.emplace(std::move(started.value()));
    port = line.empty() ? 0 : std::stoi(line);
  }
  ~ReleaseServer() {
    if (!child_) return;
    child_->signal(SIGKILL);
    (void)child_->wait();
  }
  // "GET /path" for every request so far, in order of arrival.
  std::vector<std::string> requests() const { return lines_of(log_); }

  int port = 0;

 private:
  fs::path log_;
  std::optional<process::ChildProcess> child_;
};

// An installed 0.2.5 bundle and a data directory beside a release host; publishes 0.2.6.
class World {
 public:
  World() : server(credentials, www()) { write_bundle(installed(), "0.2.5"); }
  World(const World&) = delete;

  fs::path root() const { return tmp_.path(); }
  fs::path www() const {
    fs::create_directories(root() / "www");
    return root() / "www";
  }
  fs::path installed() const { return root() / "Applications" / "Quendry.app"; }
  fs::path executable() const { return installed() / "Contents" / "MacOS" / "quendry"; }
  fs::path log() const { return root() / "data" / "updater.log"; }
  fs::path staging() const { return root() / "data" / "update-staging"; }
  std::vector<std::string> log_lines() const { return lines_of(log()); }

  std::string url(const std::string& path, const std::string& host = "localhost") const {
    return "https://" + host + ":" + std::to_string(server.port) + path;
  }

  // The shell's configuration with this world's release host, key and CA.
  platform::AppConfig config(const std::string& endpoint, const std::string& ca = "ca.pem") const {
    auto config = app::make_app_config();
    config.plugins["updater"] = {{"endpoints", {endpoint}},
                                 {"pubkey", credentials.pubkey()},
                                 {"caFile", credentials.file(ca).string()}};
    return config;
  }

  updates::Options options(updates::Limits limits = {}) const {
    fs::create_directories(log().parent_path());
    return {.log = log(), .executable = executable(), .limits = limits};
  }

  // Publishes a signed 0.2.6 archive at /releases/ and a manifest at /latest.json whose "url" is
  // archive_url (by default the archive's own) and whose fields sit under "platforms".
  std::string publish(const std::string& archive_url = "") {
    const fs::path source = root() / "release";
    write_bundle(source / "Quendry.app", "0.2.6");
    const std::string bytes = make_archive(source, "Quendry.app");
    const fs::path archive = www() / "releases" / "Quendry-0.2.6.tar.gz";
    write_bytes(archive, bytes);
    const std::string url =
        archive_url.empty() ? this->url("/releases/Quendry-0.2.6.tar.gz") : archive_url;
    nlohmann::json manifest = {
        {"version", "0.2.6"},
        {"notes", "Test release"},
        {"platforms",
         {{"linux-x86_64", {{"url", url}, {"signature", credentials.sign(archive)}}},
          {"linux-aarch64", {{"url", url}, {"signature", credentials.sign(archive)}}}}}};
    write_bytes(www() / "latest.json", manifest.dump());
    return bytes;
  }

  TempDir tmp_;  // first: the server serves from it
  Credentials credentials;
  ReleaseServer server;
};

}  // namespace update_world

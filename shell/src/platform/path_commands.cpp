/*
 * Implements the page's path.* commands as lexical operations on std::filesystem paths. Nothing is
 * looked up on disk except the working folder used by path.resolve. Each command validates its
 * JSON arguments first and reports bad ones as errors. Names outside the set return an empty
 * optional, so the caller can try other handlers.
 */
#include "platform/path_commands.hpp"

#include <filesystem>

#include "support/utf8.hpp"

namespace platform {

namespace fs = std::filesystem;
using nlohmann::json;
using support::Error;
using support::Result;

namespace {

Result<std::string> text_arg(const json& args, const char* name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_string()) {
    return Error{std::string("argument \"") + name + "\" must be a string"};
  }
  return args[name].get<std::string>();
}

Result<std::vector<std::string>> paths_arg(const json& args) {
  if (!args.is_object() || !args.contains("paths") || !args["paths"].is_array()) {
    return Error{"argument \"paths\" must be an array of strings"};
  }
  std::vector<std::string> out;
  for (const auto& item : args["paths"]) {
    if (!item.is_string()) return Error{"argument \"paths\" must be an array of strings"};
    out.push_back(item.get<std::string>());
  }
  return out;
}

// The process's working folder, which the page may only see as text.
Result<std::string> working_folder() {
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (ec) return Error{"The working folder cannot be read: " + ec.message() + "."};
  // A working folder that is not UTF-8 becomes an error showing its stray bytes.
  return support::utf8_text(cwd.string(), "The working folder");
}

// Examples: "a/b/../c/" becomes "a/c", "/" stays "/", and an empty result becomes ".".
std::string normal(const fs::path& p) {
  auto s = p.lexically_normal().string();
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  return s.empty() ? "." : s;
}

}  // namespace

std::optional<Result<json>> run_path_command(const std::string& command, const json& args) {
  if (command == "path.join" || command == "path.resolve") {
    auto parts = paths_arg(args);
    if (!parts) return Result<json>(parts.error());
    fs::path joined;
    if (command == "path.resolve") {
      auto cwd = working_folder();
      if (!cwd) return Result<json>(cwd.error());
      joined = *cwd;
    }
    // An absolute part replaces everything before it, so join of "a", "/b", "c" gives "/b/c".
    for (const auto& part : *parts) joined /= part;
    return Result<json>(json(normal(joined)));
  }
  if (command == "path.normalize" || command == "path.basename" || command == "path.dirname" ||
      command == "path.extname") {
    auto path = text_arg(args, "path");
    if (!path) return Result<json>(path.error());
    fs::path p = fs::path(*path).lexically_normal();
    // A trailing slash leaves an empty filename, so "a/b/" steps up to "a/b": basename "b",
    // dirname "a".
    if (p.has_filename() == false && p.has_parent_path()) p = p.parent_path();
    if (command == "path.normalize") return Result<json>(json(normal(*path)));
    if (command == "path.basename") return Result<json>(json(p.filename().string()));
    // A bare name has an empty parent, which normal turns into ".".
    if (command == "path.dirname") return Result<json>(json(normal(p.parent_path())));
    // Only the last dot counts, so "x.tar.gz" gives ".gz" and ".bashrc" gives "".
    return Result<json>(json(p.extension().string()));
  }
  return std::nullopt;
}

}  // namespace platform

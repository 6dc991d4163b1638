#pragma once

#include <filesystem>
#include <string>

// Preview app bundles for tests, made from the fixture app in a private temporary folder.
namespace fixture {

std::filesystem::path fresh_dir(const std::string& name);

// An XML property list with these entries (an empty value leaves its key out).
std::string xml_plist(const std::string& identifier, const std::string& executable = "FixtureApp");

// A binary property list; `identifier` is written byte for byte, valid UTF-8 or not.
std::string binary_plist(const std::string& identifier);

enum class Layout { mac, flat };

struct Bundle {
  std::filesystem::path path;
  std::filesystem::path executable;
};

// A copy of the fixture app named `name`.app under `parent`, with the property list text
// given, in the mode given.
Bundle make_bundle(const std::filesystem::path& parent, const std::string& name,
                   const std::string& plist, const std::string& mode = "stay",
                   Layout layout = Layout::mac);

void write_file(const std::filesystem::path& file, const std::string& text);
std::string read_file(const std::filesystem::path& file);

}  // namespace fixture

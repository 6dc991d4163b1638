/*
 * Builds throwaway app bundles for launcher tests. fresh_dir gives each test a clean folder keyed
 * by its name and the process id. xml_plist and binary_plist produce Info.plist contents, and
 * make_bundle copies the fixture executable into a mac or flat layout beside a mode file and the
 * given plist. write_file and read_file move raw bytes with no text translation, so binary plists
 * survive unchanged.
 */
#include "support/bundles.hpp"

#include <plist/plist.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fixture {

std::filesystem::path fresh_dir(const std::string& name) {
  // The pid suffix keeps test processes running in parallel out of each other's folders, and
  // remove_all first clears whatever an earlier run with the same pid left behind.
  auto dir = std::filesystem::temp_directory_path() /
             ("launcher-test-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// No XML escaping is applied, so the identifier and executable land in the document verbatim, and
// a value holding markup characters changes the markup.
std::string xml_plist(const std::string& identifier, const std::string& executable) {
  std::string entries;
  if (!identifier.empty())
    entries += "<key>CFBundleIdentifier</key><string>" + identifier + "</string>";
  if (!executable.empty())
    entries += "<key>CFBundleExecutable</key><string>" + executable + "</string>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
         "</dict></plist>\n";
}

std::string binary_plist(const std::string& identifier) {
  // libplist checks text it is given; a placeholder of the same length is swapped in after.
  const std::string placeholder(identifier.size(), 'Q');
  plist_t dict = plist_new_dict();
  plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string(placeholder.c_str()));
  plist_dict_set_item(dict, "CFBundleExecutable", plist_new_string("FixtureApp"));
  char* data = nullptr;
  uint32_t length = 0;
  plist_to_bin(dict, &data, &length);
  std::string bytes(data, length);
  plist_to_bin_free(data);
  plist_free(dict);
  // The swap keeps the byte length, so offsets and length fields that libplist wrote stay valid.
  // For example, identifier "a.b" is written as placeholder "QQQ" and then replaced at the first
  // place "QQQ" occurs.
  auto at = bytes.find(placeholder);
  if (at == std::string::npos) throw std::runtime_error("placeholder not found in binary plist");
  bytes.replace(at, placeholder.size(), identifier);
  return bytes;
}

void write_file(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bundle make_bundle(const std::filesystem::path& parent, const std::string& name,
                   const std::string& plist, const std::string& mode, Layout layout) {
  auto path = parent / (name + ".app");
  // The mac layout puts the executable in Contents/MacOS and the plist in Contents, while flat
  // puts both directly in the .app folder.
  auto exe_dir = layout == Layout::mac ? path / "Contents" / "MacOS" : path;
  auto plist_dir = layout == Layout::mac ? path / "Contents" : path;
  std::filesystem::create_directories(exe_dir);
  auto executable = exe_dir / "FixtureApp";
  std::filesystem::copy_file(std::filesystem::path(FIXTURE_BUNDLE) / "Contents/MacOS/FixtureApp",
                             executable, std::filesystem::copy_options::overwrite_existing);
  // The mode file sits beside the executable, where the copied fixture app can find it relative to
  // itself.
  write_file(exe_dir / "mode", mode + "\n");
  write_file(plist_dir / "Info.plist", plist);
  return {path, executable};
}

}  // namespace fixture

/*
 * Reads the engine's connection file and accepts it only when it parses as a JSON object naming
 * the expected pid.
 */
#include "engine/connection_record.hpp"

#include <fstream>
#include <sstream>

namespace engine {

bool record_matches(const nlohmann::json& record, pid_t pid) {
  if (!record.is_object()) return false;
  auto it = record.find("pid");
  if (it == record.end()) return false;
  // Only integer literals count: "12", -12, 12.0 and 1.2e1 are all rejected.
  if (it->is_number_unsigned()) return it->get<std::uint64_t>() == static_cast<std::uint64_t>(pid);
  return false;
}

std::optional<nlohmann::json> read_connection_record(const std::filesystem::path& file, pid_t pid) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  // Parsing without exceptions turns an empty or half-written file into a discarded value instead
  // of a throw.
  auto record = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (record.is_discarded() || !record_matches(record, pid)) return std::nullopt;
  return record;
}

}  // namespace engine

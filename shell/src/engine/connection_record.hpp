#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine {

// The parsed record when the file holds a JSON document whose "pid" is a non-negative integer
// equal to pid; anything else (absent, partial, stale, mistyped) is not yet the engine's.
std::optional<nlohmann::json> read_connection_record(const std::filesystem::path& file, pid_t pid);

bool record_matches(const nlohmann::json& record, pid_t pid);

}  // namespace engine

#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "support/result.hpp"

namespace platform {

// The path helpers offered to the page: "path.join", "path.normalize", "path.resolve",
// "path.basename", "path.dirname", "path.extname". Empty when the name is not one of them.
std::optional<support::Result<nlohmann::json>> run_path_command(const std::string& command,
                                                                const nlohmann::json& args);

}  // namespace platform

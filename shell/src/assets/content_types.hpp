#pragma once

#include <string>
#include <string_view>

namespace assets {

// The Content-Type for a served file, by its extension (case-insensitive).
std::string content_type_for(std::string_view path);

}  // namespace assets

#pragma once

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace support {

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF), which is what JSON text must be.
bool is_utf8(std::string_view bytes);

// Bytes that come from the file system (a path, a folder's name) as text for the page; an error
// naming what they are, with the stray bytes shown as \xHH, when they are not UTF-8.
Result<std::string> utf8_text(std::string bytes, std::string_view what);

}  // namespace support

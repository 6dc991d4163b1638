/*
 * Validates UTF-8 one sequence at a time, following the well-formedness rules on lead and
 * continuation bytes. utf8_text reuses the same scan to build an error message that keeps valid
 * sequences and shows each bad byte as \xHH.
 */
#include "support/utf8.hpp"

#include <cstdio>

namespace support {

namespace {

// Length of the well-formed UTF-8 sequence at the start of bytes, or 0.
size_t sequence_length(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length;
  // Only the second byte's range is narrowed. For example, E0 80 80 is rejected because E0
  // requires a second byte of at least A0.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut short by the end of the input is invalid.
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

bool is_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    size_t length = sequence_length(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

Result<std::string> utf8_text(std::string bytes, std::string_view what) {
  // The valid case returns the bytes unchanged.
  if (is_utf8(bytes)) return bytes;
  std::string shown;
  for (std::string_view rest = bytes; !rest.empty();) {
    size_t length = sequence_length(rest);
    if (length == 0) {
      char escaped[5];
      // Each bad byte is shown on its own: "a", FF, "b" gives a\xFFb, and scanning resumes at the
      // next byte.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(rest[0]));
      shown += escaped;
      length = 1;
    } else {
      shown.append(rest.substr(0, length));
    }
    rest.remove_prefix(length);
  }
  return Error{std::string(what) + " " + shown + " is not valid UTF-8 text."};
}

}  // namespace support

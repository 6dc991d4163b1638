#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace updates {

// A release public key in minisign's format.
struct PublicKey {
  std::array<std::uint8_t, 8> key_id;
  std::array<std::uint8_t, 32> key;
};

// The configured key: base64 of a whole minisign .pub file (152 characters).
support::Result<PublicKey> parse_public_key(std::string_view base64_file);

// Checks a minisign signature (base64 of the whole .minisig file) over data: the hashed "ED"
// form only, made by the given key, with its trusted comment intact.
support::Result<void> verify_signature(const PublicKey& key, std::string_view base64_signature,
                                       std::string_view data);

}  // namespace updates

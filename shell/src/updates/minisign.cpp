/*
 * Parses minisign public keys and verifies minisign signatures with libsodium. Each input arrives
 * as base64 of a whole file: the file is decoded, split into lines, and the relevant line decoded
 * again. parse_public_key takes the key id and the key from the second line. verify_signature
 * checks the detached signature over a 64-byte BLAKE2b hash of the data, then the global signature
 * over that signature followed by the trusted comment.
 */
#include "updates/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace updates {

namespace {

constexpr size_t kPublicKeyFileBase64 = 152;
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

// sodium_init must succeed before any other libsodium call; call_once runs it for the first caller
// on any thread.
void init_sodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) std::abort();
  });
}

std::optional<std::string> from_base64(std::string_view text) {
  // Decoded output is never longer than its input, so a buffer of the text's size is enough. With
  // no ignored characters, any whitespace or stray character makes decoding fail.
  std::string out(text.size(), '\0');
  size_t length = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// The file's lines without their line ends.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  // A last line without a newline is kept, while a newline at the very end adds no empty line.
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

const unsigned char* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

support::Result<PublicKey> parse_public_key(std::string_view base64_file) {
  const support::Error invalid{"Invalid updater public key"};
  init_sodium();
  if (base64_file.size() != kPublicKeyFileBase64) return invalid;
  auto file = from_base64(base64_file);
  if (!file) return invalid;
  auto lines = lines_of(*file);
  if (lines.size() < 2) return invalid;
  auto raw = from_base64(lines[1]);
  // The key line decodes to 42 bytes: the tag "Ed", an 8-byte key id at offset 2, and a 32-byte
  // key at offset 10.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0) return invalid;
  PublicKey key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

support::Result<void> verify_signature(const PublicKey& key, std::string_view base64_signature,
                                       std::string_view data) {
  init_sodium();
  const support::Error malformed{"Update signature is malformed"};
  auto file = from_base64(base64_signature);
  if (!file) return malformed;
  auto lines = lines_of(*file);
  if (lines.size() < 4 || !lines[2].starts_with(kTrustedPrefix)) return malformed;
  auto signature = from_base64(lines[1]);
  auto global = from_base64(lines[3]);
  // The signature line decodes to 74 bytes: the tag, an 8-byte key id, then the 64-byte signature
  // taken at offset 10.
  if (!signature || signature->size() != 74 || !global || global->size() != crypto_sign_BYTES) {
    return malformed;
  }
  // Only the "ED" tag is accepted here, so any other tag fails with this error.
  if (signature->compare(0, 2, "ED") != 0) {
    return support::Error{"Update signature uses an unsupported algorithm"};
  }
  if (std::memcmp(signature->data() + 2, key.key_id.data(), 8) != 0) {
    return support::Error{"Update signature was made with another key"};
  }
  const std::string_view sig = std::string_view(*signature).substr(10);

  unsigned char digest[crypto_generichash_BYTES_MAX];
  crypto_generichash(digest, sizeof digest, bytes(data), data.size(), nullptr, 0);
  if (crypto_sign_verify_detached(bytes(sig), digest, sizeof digest, key.key.data()) != 0) {
    return support::Error{"Update signature does not match the archive"};
  }
  // The global signature covers the 64 signature bytes followed by the comment text without its
  // prefix.
  std::string signed_comment(sig);
  signed_comment += lines[2].substr(kTrustedPrefix.size());
  if (crypto_sign_verify_detached(bytes(*global), bytes(signed_comment), signed_comment.size(),
                                  key.key.data()) != 0) {
    return support::Error{"Update signature's trusted comment was altered"};
  }
  return {};
}

}  // namespace updates

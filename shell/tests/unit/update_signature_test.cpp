/*
 * Tests the update signature check with a table of cases. Each case starts from a fresh key pair,
 * an archive file and the signature that `Credentials` makes for it. The case's `change` callback
 * then alters the public key, the signature or the verified bytes before `parse_public_key` and
 * `verify_signature` run. A key that fails to parse is carried into the same `Result`, so one
 * expected message covers both steps.
 */
#include <gtest/gtest.h>

#include <functional>

#include "update_world.hpp"
#include "updates/minisign.hpp"

namespace {

using namespace update_world;

struct SignatureCase {
  const char* name;
  // Given the archive and the signing helpers, changes what is verified.
  std::function<void(const Credentials&, const fs::path& archive, std::string& pubkey,
                     std::string& signature, std::string& data)>
      change;
  const char* error;  // empty: verifies
};

// Lets gtest print a case by its name instead of dumping the bytes of the struct and its
// `std::function`.
void PrintTo(const SignatureCase& c, std::ostream* os) { *os << c.name; }

// Decodes the base64 signature into the `.minisig` text, replaces the zero-based line `line` with
// `text`, and re-encodes it. Every line gets a trailing newline on output. `line` must be below
// the file's line count. In minisign's layout, index 1 is the signature line and index 2 is the
// trusted comment.
std::string edit_minisig(const std::string& signature, int line, const std::string& text) {
  std::string file = read_bytes_from_base64(signature);
  std::vector<std::string> lines;
  std::stringstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  lines[line] = text;
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return base64(out);
}

class Signatures : public ::testing::TestWithParam<SignatureCase> {};

// `data` is written to the archive before signing, so the signature covers those bytes. Changing
// `data` afterwards alters only what is verified, not the file.
TEST_P(Signatures, AreCheckedByAlgorithmKeyAndBothSignatures) {
  Credentials credentials;
  TempDir tmp;
  const fs::path archive = tmp.path() / "Quendry.tar.gz";
  std::string data = "release archive bytes";
  write_bytes(archive, data);
  std::string pubkey = credentials.pubkey();
  std::string signature = credentials.sign(archive);
  GetParam().change(credentials, archive, pubkey, signature, data);

  auto key = updates::parse_public_key(pubkey);
  auto verified =
      key ? updates::verify_signature(*key, signature, data) : support::Result<void>(key.error());
  // Tests the first character, so an empty `error` string means the case must verify.
  if (*GetParam().error) {
    ASSERT_FALSE(verified.ok());
    EXPECT_EQ(verified.error().message, GetParam().error);
  } else {
    EXPECT_TRUE(verified.ok()) << verified.error().message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Signatures,
    ::testing::Values(
        SignatureCase{"Valid", [](auto&, auto&, auto&, auto&, auto&) {}, ""},
        SignatureCase{"FlippedByte",
                      [](auto&, auto&, auto&, auto&, std::string& data) { data[3] ^= 1; },
                      "Update signature does not match the archive"},
        SignatureCase{"EditedTrustedComment",
                      [](auto&, auto&, auto&, std::string& signature, auto&) {
                        // Only the trusted comment changes, so the signature line still matches
                        // the data but the global signature over the comment does not.
                        signature = edit_minisig(signature, 2, "trusted comment: version 9.9.9");
                      },
                      "Update signature's trusted comment was altered"},
        SignatureCase{"OtherKey",
                      [](const Credentials& c, const fs::path& archive, auto&,
                         std::string& signature, auto&) { signature = c.sign(archive, "other"); },
                      "Update signature was made with another key"},
        SignatureCase{
            "LegacyAlgorithm",
            [](const Credentials& c, const fs::path& archive, auto&, std::string& signature,
               auto&) { signature = c.sign(archive, "release", "-l"); },
            "Update signature uses an unsupported algorithm"},
        SignatureCase{"NoSignature", [](auto&, auto&, auto&, std::string& s, auto&) { s = ""; },
                      "Update signature is malformed"},
        SignatureCase{"GarbledSignature",
                      [](auto&, auto&, auto&, std::string& signature, auto&) {
                        // Keeps the rest of the file intact and replaces only the signature line,
                        // with text too short to be a signature.
                        signature = edit_minisig(signature, 1, "RWQgarbled");
                      },
                      "Update signature is malformed"},
        SignatureCase{"TruncatedPublicKey",
                      [](auto&, auto&, std::string& pubkey, auto&, auto&) { pubkey.pop_back(); },
                      "Invalid updater public key"},
        SignatureCase{"PublicKeyOfOtherText",
                      [](auto&, auto&, std::string& pubkey, auto&, auto&) {
                        // Valid base64 whose decoded text is not a minisign public key file.
                        pubkey = base64(std::string(113, 'k'));
                      },
                      "Invalid updater public key"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

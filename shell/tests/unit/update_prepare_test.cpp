/*
 * Tests update_bundle::prepare, which checks the release signature, unpacks the archive with tar
 * into a staging folder, and verifies the result against the installed bundle and the released
 * version. Each table case lays out the archive content and may change the inputs. It then expects
 * either one staged bundle in an owner-only folder or an exact error message. Every case also
 * checks that nothing was written outside the staging folder. Two further tests cover a retry
 * after a failed run and a signature failure, which must stop before staging is created.
 */
#include <gtest/gtest.h>

#include <functional>

#include "update_bundle/prepare.hpp"
#include "update_world.hpp"

namespace {

using namespace update_world;
using namespace std::chrono_literals;

struct PrepareCase {
  const char* name;
  // Lays out the archive's content in dir; answers the members (and tar options) to pack.
  std::function<std::string(const fs::path& dir)> content;
  const char* error;  // empty: prepared
  // By default a case leaves the inputs exactly as the test builds them.
  std::function<void(update_bundle::PrepareInputs&, const fs::path& root)> change = [](auto&,
                                                                                       auto&) {};
};

void PrintTo(const PrepareCase& c, std::ostream* os) { *os << c.name; }

// The cases below show that write_bundle lays out Contents/Info.plist and Contents/MacOS/quendry
// at the given version, with the expected identifier unless another one is passed.
std::string good_bundle(const fs::path& dir) {
  write_bundle(dir / "Quendry.app", "0.2.6");
  return "Quendry.app";
}

class Prepare : public ::testing::TestWithParam<PrepareCase> {};

// A stand-in installed bundle and data directory; the archive is packed by GNU tar.
TEST_P(Prepare, StagesOnlyACompleteBundleOfThisAppAtTheReleasedVersion) {
  const auto& c = GetParam();
  TempDir tmp;
  const fs::path root = tmp.path();
  // The installed bundle is an older version, placed where the executable input points, so prepare
  // can find it from that path.
  write_bundle(root / "Applications" / "Quendry.app", "0.2.5");
  fs::create_directories(root / "data");
  const fs::path source = root / "release";
  fs::create_directories(source);
  const std::string archive = make_archive(source, c.content(source));
  ASSERT_FALSE(archive.empty());

  update_bundle::PrepareInputs in{
      .verify_signature = [] { return support::Result<void>(); },
      .archive = archive,
      .version = "0.2.6",
      .staging = root / "data" / "update-staging",
      .executable = root / "Applications" / "Quendry.app" / "Contents" / "MacOS" / "quendry",
      .identifier = "dev.quendry.app",
      .tar_deadline = 60s,
  };
  c.change(in, root);
  // Counts the root's entries before preparing, so a member that escapes staging through a
  // relative name shows up as an extra entry.
  const auto before = std::distance(fs::directory_iterator(root), fs::directory_iterator());
  auto prepared = update_bundle::prepare(in);

  if (*c.error) {
    ASSERT_FALSE(prepared.ok());
    EXPECT_EQ(prepared.error().message, c.error);
  } else {
    ASSERT_TRUE(prepared.ok()) << prepared.error().message;
    EXPECT_EQ(prepared->installed, root / "Applications" / "Quendry.app");
    EXPECT_EQ(prepared->staged, in.staging / "Quendry.app");
    EXPECT_EQ(std::distance(fs::directory_iterator(in.staging), fs::directory_iterator()), 1);
    // Only the owner's read, write and execute bits may be set on the staging folder.
    EXPECT_EQ(fs::status(in.staging).permissions() & fs::perms::all, fs::perms::owner_all);
  }
  // Nothing lands outside the staging folder, whatever the archive's member names say.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), before);
  for (const auto& entry : fs::directory_iterator(root / "data")) {
    EXPECT_EQ(entry.path().filename(), "update-staging");
  }
  // In the StagingOnAnotherVolume case staging lies outside the temporary root, so it is removed
  // here.
  if (!in.staging.string().starts_with(root.string())) fs::remove_all(in.staging);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Prepare,
    ::testing::Values(
        PrepareCase{"Good", good_bundle, ""},
        PrepareCase{"HiddenExtraEntry",
                    [](const fs::path& dir) {
                      write_bytes(dir / ".DS_Store", "x");
                      // Extra names after the bundle are packed as well, so the hidden file
                      // becomes a second top-level entry and is refused.
                      return good_bundle(dir) + " .DS_Store";
                    },
                    "Update archive must contain exactly one app bundle"},
        PrepareCase{"EntryWithoutAppExtension",
                    [](const fs::path& dir) {
                      write_bundle(dir / "Quendry", "0.2.6");
                      return std::string("Quendry");
                    },
                    "Update archive must contain exactly one app bundle"},
        PrepareCase{"TopLevelLink",
                    [](const fs::path& dir) {
                      write_bundle(dir / "real", "0.2.6");
                      // A top-level symlink with a bundle's name is refused even though it points
                      // at a complete bundle.
                      fs::create_directory_symlink("real", dir / "Quendry.app");
                      return std::string("Quendry.app");
                    },
                    "Invalid staged app bundle"},
        PrepareCase{"NoInfoPlist",
                    [](const fs::path& dir) {
                      good_bundle(dir);
                      fs::remove(dir / "Quendry.app" / "Contents" / "Info.plist");
                      return std::string("Quendry.app");
                    },
                    "Invalid staged app bundle"},
        PrepareCase{"OtherExecutableName",
                    [](const fs::path& dir) {
                      good_bundle(dir);
                      fs::rename(dir / "Quendry.app/Contents/MacOS/quendry",
                                 dir / "Quendry.app/Contents/MacOS/other");
                      return std::string("Quendry.app");
                    },
                    "Staged app is missing its executable"},
        PrepareCase{"MemberClimbingOut",
                    [](const fs::path& dir) {
                      // The extra words reach tar: -P keeps the leading "../", and the transform
                      // rewrites Contents into ../x, so the archive carries a member that climbs
                      // out, and extraction ends with tar's status 2.
                      return good_bundle(dir) + " -P --transform=s,^Quendry.app/Contents,../x,";
                    },
                    "/usr/bin/tar exited with exit status: 2"},
        PrepareCase{"LinkedExecutable",
                    [](const fs::path& dir) {
                      good_bundle(dir);
                      fs::remove(dir / "Quendry.app/Contents/MacOS/quendry");
                      // The executable's name is kept, but it becomes a link to a file outside the
                      // bundle, which verification refuses.
                      fs::create_symlink("/bin/sh", dir / "Quendry.app/Contents/MacOS/quendry");
                      return std::string("Quendry.app");
                    },
                    "Staged app failed verification: Contents/MacOS/quendry links outside the "
                    "bundle"},
        PrepareCase{"OtherIdentifier",
                    [](const fs::path& dir) {
                      write_bundle(dir / "Quendry.app", "0.2.6", "dev.other.app");
                      return std::string("Quendry.app");
                    },
                    "Staged app failed verification: its identifier is \"dev.other.app\", not "
                    "\"dev.quendry.app\""},
        PrepareCase{"OlderVersionThanReleased",
                    [](const fs::path& dir) {
                      // A bundle older than the release version is refused even though it is newer
                      // than the installed 0.2.5.
                      write_bundle(dir / "Quendry.app", "0.2.4");
                      return std::string("Quendry.app");
                    },
                    "Staged app is version 0.2.4, not the release's 0.2.6"},
        PrepareCase{"BareExecutable", good_bundle, "Update installation requires an app bundle",
                    [](update_bundle::PrepareInputs& in, const fs::path& root) {
                      // An executable that does not sit inside a .app bundle leaves no bundle to
                      // replace.
                      in.executable = root / "bin" / "quendry";
                    }},
        PrepareCase{"StagingOnAnotherVolume", good_bundle,
                    "Update staging and installed app must share a volume",
                    [](update_bundle::PrepareInputs& in, const fs::path& root) {
                      // /dev/shm is normally a separate filesystem, so staging and the installed
                      // bundle no longer share a volume.
                      in.staging = "/dev/shm/" + root.filename().string() + "-staging";
                    }},
        PrepareCase{
            "Deadline", good_bundle, "Update operation exceeded its deadline",
            [](update_bundle::PrepareInputs& in, const fs::path&) { in.tar_deadline = 0ms; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The bad archive holds a wrongly named bundle and a hidden file, so the first run fails and may
// leave files in staging; the second run must clear them so that staging holds exactly one entry.
TEST(PrepareAgain, AfterAFailedRunStartsFromAnEmptyStagingFolder) {
  TempDir tmp;
  const fs::path root = tmp.path();
  write_bundle(root / "Applications" / "Quendry.app", "0.2.5");
  fs::create_directories(root / "data");
  update_bundle::PrepareInputs in{
      .verify_signature = [] { return support::Result<void>(); },
      .version = "0.2.6",
      .staging = root / "data" / "update-staging",
      .executable = root / "Applications" / "Quendry.app" / "Contents" / "MacOS" / "quendry",
      .identifier = "dev.quendry.app",
      .tar_deadline = 60s,
  };
  // The archive is set later for each run, so the same inputs serve both attempts.
  const fs::path bad = root / "bad", good = root / "good";
  write_bundle(bad / "Old.app", "0.2.6");
  write_bytes(bad / ".hidden", "x");
  const std::string bad_archive = make_archive(bad, "Old.app .hidden");
  in.archive = bad_archive;
  ASSERT_FALSE(update_bundle::prepare(in).ok());

  good_bundle(good);
  const std::string good_archive = make_archive(good, "Quendry.app");
  in.archive = good_archive;
  auto prepared = update_bundle::prepare(in);
  ASSERT_TRUE(prepared.ok()) << prepared.error().message;
  EXPECT_EQ(std::distance(fs::directory_iterator(in.staging), fs::directory_iterator()), 1);
}

TEST(PrepareSignature, AFailedSignatureStopsBeforeAnythingIsWritten) {
  TempDir tmp;
  // The archive bytes and the executable path never get used, because the signature is checked
  // first; the staging folder must not exist afterwards.
  update_bundle::PrepareInputs in{
      .verify_signature = [] { return support::Result<void>(support::Error{"bad signature"}); },
      .archive = "bytes",
      .version = "0.2.6",
      .staging = tmp.path() / "update-staging",
      .executable = "/nowhere/Quendry.app/Contents/MacOS/quendry",
      .identifier = "dev.quendry.app",
      .tar_deadline = 60s,
  };
  auto prepared = update_bundle::prepare(in);
  ASSERT_FALSE(prepared.ok());
  EXPECT_EQ(prepared.error().message, "bad signature");
  EXPECT_FALSE(fs::exists(in.staging));
}

}  // namespace

/*
 * Tests how a single update check reacts to what the HTTPS release host returns. Each case's
 * `endpoint` callback prepares the world's files and returns the manifest URL, and its `limits`
 * callback may size the archive limit from the published archive's length. One `updates::check`
 * then runs against a `FakeApp` that manages an `Updates` built with those limits. Afterwards the
 * updater log must hold exactly the expected line or none, the snapshot's `readyVersion` must
 * match, and no logged request may contain `never_requested`.
 */
#include <gtest/gtest.h>

#include <functional>

#include "update_world.hpp"

namespace {

using namespace update_world;
using namespace std::chrono_literals;

struct TransportCase {
  const char* name;
  // Sets up the release host for the case; answers the configured manifest URL.
  std::function<std::string(World&)> endpoint;
  std::string log;  // the one line expected, "" for none; a trailing '*' matches any rest
  // The default expects that nothing under `/releases/` is fetched. Cases that must download the
  // archive pass `nullptr`, which skips this check.
  const char* never_requested = "/releases/";
  // The expected `readyVersion`; `nullptr` expects JSON null, meaning nothing was staged.
  const char* ready = nullptr;
  // Receives the published archive's size, or 0 when nothing was published; by default it leaves
  // the limits as they are.
  std::function<void(updates::Limits&, size_t archive)> limits = [](auto&, size_t) {};
  // A file name inside the credentials directory, passed to `World::config` as the CA to trust.
  std::string ca = "ca.pem";
};

void PrintTo(const TransportCase& c, std::ostream* os) { *os << c.name; }

// Builds the manifest URL `/status/<code>` on the release host, e.g. `/status/503` for 503.
std::string status_endpoint(World& world, int status) {
  return world.url("/status/" + std::to_string(status));
}

class Transport : public ::testing::TestWithParam<TransportCase> {};

TEST_P(Transport, ChecksFailOrSucceedAsTheReleaseHostAnswers) {
  const auto& c = GetParam();
  World world;
  // Must run before the size lookup below, because `publish` is what writes the archive that the
  // size is read from.
  const std::string endpoint = c.endpoint(world);
  const size_t archive = fs::exists(world.www() / "releases" / "Quendry-0.2.6.tar.gz")
                             ? fs::file_size(world.www() / "releases" / "Quendry-0.2.6.tar.gz")
                             : 0;
  updates::Limits limits;
  c.limits(limits, archive);
  FakeApp app(world.config(endpoint, c.ca));
  app.manage(std::make_shared<updates::Updates>(world.options(limits)));

  updates::check(app);

  auto lines = world.log_lines();
  if (c.log.empty()) {
    // The streamed message is evaluated only when the expectation fails, that is when `lines` is
    // non-empty, so `front()` is valid there.
    EXPECT_TRUE(lines.empty()) << lines.front();
  } else {
    // An assertion, so a wrong count stops before `lines[0]` is read.
    ASSERT_EQ(lines.size(), 1u);
    // A trailing `*` makes the rest a prefix match; "Updater: SSL peer certificate*" accepts any
    // line that starts with "Updater: SSL peer certificate".
    if (c.log.ends_with('*')) {
      EXPECT_TRUE(lines[0].starts_with(c.log.substr(0, c.log.size() - 1))) << lines[0];
    } else {
      EXPECT_EQ(lines[0], c.log);
    }
  }
  const auto ready = updates::snapshot(app)["readyVersion"];
  EXPECT_EQ(ready, c.ready ? nlohmann::json(c.ready) : nlohmann::json(nullptr));
  if (c.never_requested) {
    for (const auto& request : world.server.requests()) {
      // Substring match against "GET /path" lines, so "/releases/" catches any request for a path
      // under it.
      EXPECT_EQ(request.find(c.never_requested), std::string::npos) << request;
    }
  }
}

const std::string kNetwork = updates::kNetworkLine;
// Shared by the cases whose manifest points the archive at a URL that differs from the release
// host's `/releases/` location.
const std::string kOrigin = "Updater: Unexpected update origin";

INSTANTIATE_TEST_SUITE_P(
    Table, Transport,
    ::testing::Values(
        TransportCase{"NoContent", [](World& w) { return status_endpoint(w, 204); }, ""},
        TransportCase{"NotFound", [](World& w) { return status_endpoint(w, 404); }, ""},
        TransportCase{"Gone", [](World& w) { return status_endpoint(w, 410); }, ""},
        TransportCase{"Unavailable", [](World& w) { return status_endpoint(w, 503); },
                      "Updater: Update feed returned 503 Service Unavailable"},
        TransportCase{"RedirectIsNotFollowed", [](World& w) { return status_endpoint(w, 302); },
                      "Updater: Update feed returned 302 Found", "/releases/target"},
        TransportCase{"RefusedPort", [](World&) { return "https://127.0.0.1:1/latest.json"; },
                      kNetwork},
        TransportCase{"SilentServer", [](World& w) { return w.url("/silent"); }, kNetwork,
                      "/releases/", nullptr,
                      [](updates::Limits& l, size_t) { l.request_timeout = 300ms; }},
        TransportCase{"UntrustedCertificate",
                      [](World& w) {
                        // Publishes a valid manifest, so the only fault left is the server
                        // certificate, which is checked against `other-ca.pem` instead of the CA
                        // that issued it.
                        w.publish();
                        return w.url("/latest.json");
                      },
                      "Updater: SSL peer certificate*", "/releases/", nullptr, [](auto&, size_t) {},
                      "other-ca.pem"},
        TransportCase{"BadManifest",
                      [](World& w) {
                        // Truncated JSON that does not parse.
                        write_bytes(w.www() / "latest.json", "{\"version\": ");
                        return w.url("/latest.json");
                      },
                      "Updater: Update manifest is not a JSON object"},
        TransportCase{"PlainHttpArchive",
                      [](World& w) {
                        // Same host, port and path as the default, but plain `http`.
                        w.publish("http://localhost:" + std::to_string(w.server.port) +
                                  "/releases/Quendry-0.2.6.tar.gz");
                        return w.url("/latest.json");
                      },
                      kOrigin},
        TransportCase{"ArchiveOnAddressNotHostName",
                      [](World& w) {
                        // Same server and port, named by address instead of `localhost`.
                        w.publish(w.url("/releases/Quendry-0.2.6.tar.gz", "127.0.0.1"));
                        return w.url("/latest.json");
                      },
                      kOrigin},
        TransportCase{"ArchiveOnOtherPort",
                      [](World& w) {
                        // Right host and path, but port 1 instead of the server's port.
                        w.publish("https://localhost:1/releases/Quendry-0.2.6.tar.gz");
                        return w.url("/latest.json");
                      },
                      kOrigin},
        TransportCase{"ArchiveOutsideReleases",
                      [](World& w) {
                        // The path leaves `/releases/` through `..`; `never_requested` checks that
                        // the normalised `/elsewhere/` path is never fetched.
                        w.publish(w.url("/releases/../elsewhere/Quendry-0.2.6.tar.gz"));
                        return w.url("/latest.json");
                      },
                      kOrigin, "/elsewhere/"},
        TransportCase{"ArchiveBehindUserPart",
                      [](World& w) {
                        w.publish("https://localhost:" + std::to_string(w.server.port) + "@" +
                                  w.url("/releases/Quendry-0.2.6.tar.gz", "127.0.0.1").substr(8));
                        return w.url("/latest.json");
                      },
                      kOrigin},
        TransportCase{"ArchiveOfExactlyTheLimit",
                      [](World& w) {
                        // The limit equals the archive's size, so the download must succeed: no
                        // log line, 0.2.6 becomes ready, and the `/releases/` request is allowed.
                        w.publish();
                        return w.url("/latest.json");
                      },
                      "", nullptr, "0.2.6",
                      [](updates::Limits& l, size_t archive) { l.max_archive = archive; }},
        TransportCase{"ArchiveOneByteOverTheLimit",
                      [](World& w) {
                        // The limit is one byte below the archive's size, so the download must be
                        // refused and nothing staged.
                        w.publish();
                        return w.url("/latest.json");
                      },
                      "Updater: Update exceeds 512 MiB", nullptr, nullptr,
                      [](updates::Limits& l, size_t archive) { l.max_archive = archive - 1; }},
        TransportCase{"EndlessArchive",
                      [](World& w) {
                        // `1 << 20` is 1,048,576 bytes; the endless response must be cut off at
                        // that limit rather than read to its end.
                        w.publish(w.url("/releases/endless"));
                        return w.url("/latest.json");
                      },
                      "Updater: Update exceeds 512 MiB", nullptr, nullptr,
                      [](updates::Limits& l, size_t) { l.max_archive = 1 << 20; }},
        TransportCase{"ArchiveRedirectIsNotFollowed",
                      [](World& w) {
                        // The archive URL itself answers with a redirect; `never_requested` checks
                        // that its target is never fetched.
                        w.publish(w.url("/releases/status/302"));
                        return w.url("/latest.json");
                      },
                      "Updater: Update download returned 302 Found", "/releases/target"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Parses the configured public key once in create and uses it to fetch and check releases. check
 * fetches the manifest from the configured endpoint, parses it and compares its version with the
 * running one. download fetches an archive and passes it through verify before returning its
 * bytes. Both requests pass the configured CA file and the stop signal given at creation to fetch.
 */
#include "updates/release_checker.hpp"

#include "updates/http_fetch.hpp"
#include "updates/semver.hpp"

namespace updates {

support::Result<ReleaseChecker> ReleaseChecker::create(UpdaterConfig config,
                                                       std::chrono::milliseconds timeout,
                                                       support::StopSignal* stop) {
  // A key that fails to parse fails create, so no ReleaseChecker is ever built without a parsed
  // key.
  auto key = parse_public_key(config.pubkey);
  if (!key) return key.error();
  return ReleaseChecker(std::move(config), *key, timeout, stop);
}

support::Result<std::optional<Release>> ReleaseChecker::check(const std::string& current) const {
  // The manifest uses the checker's own timeout and kManifestLimit, which is 1 << 20 = 1048576
  // bytes.
  auto response = fetch({.url = config_.endpoint,
                         .headers = {"Accept: application/json"},
                         .timeout = timeout_,
                         .max_body = kManifestLimit,
                         .too_large = "Update manifest exceeds 1 MiB",
                         .ca_file = config_.ca_file,
                         .stop = stop_});
  if (!response) return response.error();
  // 204 is a successful answer with no release offered, not an error.
  if (response->status == 204) return std::optional<Release>();
  // Any other status outside 200 to 299, such as 404 or 500, becomes an error that names it.
  if (response->status < 200 || response->status > 299) {
    return support::Error{"Update manifest request returned " + status_text(response->status)};
  }
  auto release = parse_manifest(response->body);
  if (!release) return release.error();
  auto offered = parse_version(release->version);
  // The offered version is checked first, so a bad manifest is reported even when the running
  // version is also unparseable.
  if (!offered) return support::Error{"Update manifest has an invalid version"};
  auto running = parse_version(current);
  if (!running) return support::Error{"The running version is not a semantic version"};
  // Equal or older offers give none. Running 1.3.0 against an offered 1.3.0 compares 0, and an
  // offered 1.3.0-rc.1 compares -1, so both give none.
  if (compare_versions(*offered, *running) <= 0) return std::optional<Release>();
  return std::optional<Release>(std::move(*release));
}

support::Result<std::string> ReleaseChecker::download(const Release& release,
                                                      const std::string& url,
                                                      std::chrono::milliseconds timeout,
                                                      std::uint64_t limit,
                                                      const std::string& too_large) const {
  // Timeout and limit come from the caller, not the checker, so an archive can get a longer
  // deadline and a bigger cap than the manifest.
  auto response = fetch({.url = url,
                         .headers = {"Accept: application/octet-stream"},
                         .timeout = timeout,
                         .max_body = limit,
                         .too_large = too_large,
                         .ca_file = config_.ca_file,
                         .stop = stop_});
  if (!response) return response.error();
  if (response->status < 200 || response->status > 299) {
    return support::Error{"Update download returned " + status_text(response->status)};
  }
  // The body is returned only after the signature holds; on failure the bytes are dropped and only
  // the error leaves.
  if (auto verified = verify(release, response->body); !verified) return verified.error();
  return std::move(response->body);
}

support::Result<void> ReleaseChecker::verify(const Release& release,
                                             const std::string& archive) const {
  return verify_signature(key_, release.signature, archive);
}

}  // namespace updates

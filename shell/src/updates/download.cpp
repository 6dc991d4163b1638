/*
 * Runs one update check from start to finish. It reads the updater settings from the plugins
 * section of the app config, probes the endpoint, asks ReleaseChecker for a newer release, and
 * downloads that release's archive from an origin accepted by check_archive_origin. The archive
 * then goes to update_bundle::prepare. An empty result means there is nothing to install: no
 * Updates state, no release published, or none newer than the running version.
 */
#include "update_bundle/prepare.hpp"
#include "updates/http_fetch.hpp"
#include "updates/origin.hpp"
#include "updates/release_checker.hpp"
#include "updates/updates.hpp"

namespace updates {

namespace {

std::string string_member(const nlohmann::json& section, const char* key) {
  auto it = section.find(key);
  return it != section.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The first element of "endpoints" in the updater section, when it is text.
std::optional<std::string> endpoint(const nlohmann::json& section) {
  auto endpoints = section.find("endpoints");
  if (endpoints == section.end() || !endpoints->is_array() || endpoints->empty() ||
      !endpoints->front().is_string()) {
    return std::nullopt;
  }
  return endpoints->front().get<std::string>();
}

// These statuses end the check with an empty result instead of an error.
bool no_release_published(long status) { return status == 204 || status == 404 || status == 410; }

}  // namespace

support::Result<std::optional<Pending>> download(platform::App& app) {
  using Outcome = std::optional<Pending>;
  auto updates = app.state<Updates>();
  if (!updates) return Outcome();
  const auto& options = updates->options();
  const auto& limits = options.limits;
  support::StopSignal* stop = updates->stop.get();

  const auto& plugins = app.config().plugins;
  // A missing or non-object updater entry reads as an empty object, so each setting below falls
  // back to empty text.
  const nlohmann::json section =
      plugins.is_object() && plugins.contains("updater") && plugins["updater"].is_object()
          ? plugins["updater"]
          : nlohmann::json::object();
  const auto url = endpoint(section);
  auto checker = ReleaseChecker::create(
      {url.value_or(""), string_member(section, "pubkey"), string_member(section, "caFile")},
      limits.request_timeout, stop);
  if (!checker) return checker.error();
  // The checker is created first, so its own configuration error is reported ahead of a missing
  // endpoint.
  if (!url) return support::Error{"Missing updater endpoint"};

  // A plain probe first: it tells "no release yet" and feed failures apart by their status.
  auto probe = fetch({.url = *url,
                      .timeout = limits.request_timeout,
                      .keep_body = false,
                      .ca_file = checker->config().ca_file,
                      .stop = stop});
  if (!probe) return probe.error();
  if (no_release_published(probe->status)) return Outcome();
  // Any other status outside 200 to 299, such as 500, fails with the status and its reason phrase.
  if (probe->status < 200 || probe->status > 299) {
    return support::Error{"Update feed returned " + status_text(probe->status)};
  }

  auto release = checker->check(app.config().version);
  if (!release) return release.error();
  if (!release.value()) return Outcome();
  auto archive_url = check_archive_origin(release.value()->url, *url);
  if (!archive_url) return archive_url.error();

  auto archive = checker->download(**release, *archive_url, limits.download_timeout,
                                   limits.max_archive, kTooLarge);
  if (!archive) return archive.error();

  const Release& found = **release;
  auto prepared = update_bundle::prepare({
      .verify_signature = [&] { return checker->verify(found, *archive); },
      .archive = *archive,
      .version = found.version,
      .staging = options.log.parent_path() / "update-staging",
      .executable = options.executable,
      .identifier = app.config().identifier,
      .tar_deadline = limits.tar_deadline,
      .stop = stop,
  });
  if (!prepared) return prepared.error();
  return Outcome(Pending{found.version, std::move(*prepared)});
}

}  // namespace updates

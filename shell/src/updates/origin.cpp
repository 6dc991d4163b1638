/*
 * Checks an update archive URL against the manifest URL using the curl URL API obtained from
 * curl_library. parse loads each text into a CURLU handle and reads back its scheme, host, port
 * and path, plus the whole URL as curl re-renders it. check_archive_origin accepts the archive
 * only when it is https, has the manifest's host and port, and has a path under /releases/. It
 * then returns that re-rendered URL rather than the caller's text.
 */
#include "updates/origin.hpp"

#include <memory>
#include <optional>

#include "updates/curl_library.hpp"

namespace updates {

namespace {

struct UrlParts {
  std::string scheme, host, port, path, url;
};

// Copies the curl-allocated string and frees it through the same library; any url_get error
// becomes nullopt.
std::optional<std::string> part(const CurlLibrary& lib, CURLU* url, CURLUPart which,
                                unsigned flags = 0) {
  char* value = nullptr;
  if (lib.url_get(url, which, &value, flags) != CURLUE_OK) return std::nullopt;
  std::string text(value);
  lib.free(value);
  return text;
}

std::optional<UrlParts> parse(const CurlLibrary& lib, const std::string& text) {
  // With url_cleanup as the deleter, the handle is freed on every return path below.
  std::unique_ptr<CURLU, decltype(lib.url_cleanup)> url(lib.url(), lib.url_cleanup);
  if (!url || lib.url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  auto scheme = part(lib, url.get(), CURLUPART_SCHEME);
  auto host = part(lib, url.get(), CURLUPART_HOST);
  auto port = part(lib, url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  auto path = part(lib, url.get(), CURLUPART_PATH);
  auto whole = part(lib, url.get(), CURLUPART_URL);
  if (!scheme || !host || !port || !path || !whole) return std::nullopt;
  return UrlParts{*scheme, *host, *port, *path, *whole};
}

}  // namespace

support::Result<std::string> check_archive_origin(const std::string& archive_url,
                                                  const std::string& manifest_url) {
  auto library = curl_library();
  if (!library) return library.error();
  // Every rejection returns this one error, so the caller cannot tell which test failed.
  const support::Error unexpected{kUnexpectedOrigin};
  auto archive = parse(**library, archive_url);
  auto manifest = parse(**library, manifest_url);
  if (!archive || !manifest) return unexpected;
  if (archive->scheme != "https" || archive->host != manifest->host ||
      archive->port != manifest->port || !archive->path.starts_with("/releases/")) {
    return unexpected;
  }
  return archive->url;
}

}  // namespace updates

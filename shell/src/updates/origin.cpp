#include "updates/origin.hpp"

#include <curl/curl.h>

#include <memory>
#include <optional>

namespace updates {

namespace {

struct UrlParts {
  std::string scheme, host, port, path, url;
};

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, which, &value, flags) != CURLUE_OK) return std::nullopt;
  std::string text(value);
  curl_free(value);
  return text;
}

std::optional<UrlParts> parse(const std::string& text) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  auto scheme = part(url.get(), CURLUPART_SCHEME);
  auto host = part(url.get(), CURLUPART_HOST);
  auto port = part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  auto path = part(url.get(), CURLUPART_PATH);
  auto whole = part(url.get(), CURLUPART_URL);
  if (!scheme || !host || !port || !path || !whole) return std::nullopt;
  return UrlParts{*scheme, *host, *port, *path, *whole};
}

}  // namespace

support::Result<std::string> check_archive_origin(const std::string& archive_url,
                                                  const std::string& manifest_url) {
  const support::Error unexpected{kUnexpectedOrigin};
  auto archive = parse(archive_url);
  auto manifest = parse(manifest_url);
  if (!archive || !manifest) return unexpected;
  if (archive->scheme != "https" || archive->host != manifest->host ||
      archive->port != manifest->port || !archive->path.starts_with("/releases/")) {
    return unexpected;
  }
  return archive->url;
}

}  // namespace updates

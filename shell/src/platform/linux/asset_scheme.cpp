/*
 * Serves the shell's custom scheme from the embedded asset table. serve_asset looks the path up
 * only when the URI names localhost with no port, inflates the stored asset and hands the result
 * to respond. Every answer, including 404 and 500, goes through respond, so each carries the same
 * content security policy, nosniff and no-cache headers.
 */
#include "platform/linux/asset_scheme.hpp"

#include <libsoup/soup.h>

namespace platform::linux_backend {

void respond(WebKitURISchemeRequest* request, int status, const char* reason,
             const std::string& content_type, std::string body, const std::string& csp) {
  // The body moves to the heap so the GBytes can point at its characters without a copy; the free
  // function deletes the string when the last reference to the bytes goes, which may be after this
  // function returns and the stream is read.
  auto* copy = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      copy->data(), copy->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      copy);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", csp.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-cache");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

namespace {

bool from_own_host(WebKitURISchemeRequest* request) {
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return false;
  const char* host = g_uri_get_host(uri);
  bool own = host && std::string_view(host) == "localhost" && g_uri_get_port(uri) == -1;
  g_uri_unref(uri);
  return own;
}

}  // namespace

void serve_asset(WebKitURISchemeRequest* request, const assets::AssetTable& table,
                 const std::string& csp) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A request with no path is looked up as "/"; a foreign host skips the lookup and falls through
  // to the 404 below.
  auto asset = from_own_host(request) ? table.find(path ? path : "/") : std::nullopt;
  if (!asset) {
    respond(request, 404, "Not Found", "text/plain; charset=utf-8", "Not found", csp);
    return;
  }
  auto body = assets::inflate(*asset);
  if (!body) {
    // A decompression failure answers 500 with the error's message as the plain-text body.
    respond(request, 500, "Internal Server Error", "text/plain; charset=utf-8",
            body.error().message, csp);
    return;
  }
  respond(request, 200, "OK", std::string(asset->content_type), std::move(body.value()), csp);
}

}  // namespace platform::linux_backend

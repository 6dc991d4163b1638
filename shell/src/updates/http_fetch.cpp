/*
 * Performs one HTTPS GET through the lazily loaded client library. fetch configures an easy handle
 * for HTTPS only, with no redirects, peer and host verification, a total timeout and the caller's
 * headers. It passes one Transfer to both callbacks: on_data keeps or refuses body bytes, and
 * on_progress aborts once stop is raised. After the transfer, the flags in Transfer decide which
 * failure is reported before the library's result code is examined.
 */
#include "updates/http_fetch.hpp"

#include <limits>
#include <memory>

#include "updates/curl_library.hpp"

namespace updates {

namespace {

struct Transfer {
  // On-device state shared by the two callbacks through their user pointer. It holds the kept
  // body, a running byte count, and the flags that fetch reads after the transfer.
  const FetchRequest& request;
  std::string body;
  std::uint64_t received = 0;
  bool too_large = false;
  bool body_skipped = false;
};

size_t on_data(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  // Returning anything other than length makes the library end the transfer with a write error.
  const size_t length = size * count;
  // A status-only request refuses the first body bytes; fetch then treats the resulting write
  // error as success.
  if (!t.request.keep_body) {
    t.body_skipped = true;
    return 0;
  }
  const std::uint64_t limit = t.request.max_body;
  // The running total saturates at the largest uint64 instead of wrapping, so it can never fall
  // back under the limit.
  t.received = length > std::numeric_limits<std::uint64_t>::max() - t.received
                   ? std::numeric_limits<std::uint64_t>::max()
                   : t.received + length;
  // For example, with max_body 120, 50 bytes already kept and 100 more arriving, the total of 150
  // fails the request.
  if (t.received > limit) {
    t.too_large = true;
    return 0;
  }
  t.body.append(data, length);
  return length;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  // A nonzero return aborts the transfer with CURLE_ABORTED_BY_CALLBACK.
  return t.request.stop && t.request.stop->raised() ? 1 : 0;
}

bool network_unavailable(CURLcode code) {
  return code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
         code == CURLE_COULDNT_CONNECT || code == CURLE_OPERATION_TIMEDOUT;
}

}  // namespace

support::Result<FetchResponse> fetch(const FetchRequest& request) {
  auto library = curl_library();
  if (!library) return library.error();
  const CurlLibrary& lib = **library;
  // The handle and the header list below are freed by their unique_ptrs on every return path.
  std::unique_ptr<CURL, decltype(lib.easy_cleanup)> curl(lib.easy_init(), lib.easy_cleanup);
  if (!curl) return support::Error{"Could not start an HTTP request"};
  curl_slist* headers = nullptr;
  for (const auto& header : request.headers) headers = lib.slist_append(headers, header.c_str());
  std::unique_ptr<curl_slist, decltype(lib.slist_free_all)> header_list(headers,
                                                                        lib.slist_free_all);
  Transfer transfer{request, {}, 0, false, false};
  char detail[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  lib.easy_setopt(c, CURLOPT_URL, request.url.c_str());
  lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  lib.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  lib.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.ca_file.empty()) lib.easy_setopt(c, CURLOPT_CAINFO, request.ca_file.c_str());
  // Keeps the library from using signals for timeouts, which matters when requests run on worker
  // threads.
  lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  lib.easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, on_data);
  lib.easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  // Progress callbacks are off by default; turning them on is what lets on_progress see the stop
  // signal.
  lib.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  lib.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  lib.easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  lib.easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
  if (request.keep_body) {
    // Refuses an announced length over the limit before any of the body arrives; a body of
    // unannounced length is counted in on_data.
    lib.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body));
  }

  const CURLcode code = lib.easy_perform(c);
  // Checked first: an oversized body surfaces as a write error or a file-size error, and both are
  // reported as the request's too_large text.
  if (transfer.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    return support::Error{request.too_large};
  }
  if (code == CURLE_ABORTED_BY_CALLBACK) return support::Error{support::kStoppedMessage};
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.body_skipped)) {
    std::string message = lib.easy_strerror(code);
    if (*detail) message += ": " + std::string(detail);
    return support::Error{message, network_unavailable(code) ? support::ErrorKind::network
                                                             : support::ErrorKind::other};
  }
  FetchResponse response;
  // The status is read only once the transfer has succeeded or ended on a skipped body.
  lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(transfer.body);
  return response;
}

}  // namespace updates

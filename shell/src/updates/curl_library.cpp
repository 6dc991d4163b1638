/*
 * Loads the HTTP client library at run time with dlopen and fills a CurlLibrary table with its
 * functions looked up by name. curl_library keeps the outcome of the first load in a
 * function-local static. The library is therefore opened and globally initialised at most once per
 * process, and every later call answers that table or that same error.
 */
#include "updates/curl_library.hpp"

#include <dlfcn.h>

#include <string>

namespace updates {

namespace {

constexpr const char* kSoname = "libcurl.so.4";

// Only the first missing name is recorded, but binding carries on; load returns the table only
// when no name is missing.
template <typename F>
bool bind(void* handle, const char* name, F& slot, std::string& missing) {
  slot = reinterpret_cast<F>(::dlsym(handle, name));
  if (!slot && missing.empty()) missing = name;
  return slot != nullptr;
}

support::Result<CurlLibrary> load() {
  // RTLD_NOW resolves every symbol at open, so a missing dependency fails here rather than at a
  // later call. RTLD_LOCAL keeps the library's symbols out of the resolution of other libraries.
  void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror may return null, so a fallback text keeps the message whole.
    const char* why = ::dlerror();
    return support::Error{std::string("Could not load the HTTP client library ") + kSoname + ": " +
                          (why ? why : "unknown error")};
  }
  CurlLibrary lib{};
  std::string missing;
  bind(handle, "curl_global_init", lib.global_init, missing);
  bind(handle, "curl_easy_init", lib.easy_init, missing);
  bind(handle, "curl_easy_cleanup", lib.easy_cleanup, missing);
  bind(handle, "curl_easy_setopt", lib.easy_setopt, missing);
  bind(handle, "curl_easy_perform", lib.easy_perform, missing);
  bind(handle, "curl_easy_getinfo", lib.easy_getinfo, missing);
  bind(handle, "curl_easy_strerror", lib.easy_strerror, missing);
  bind(handle, "curl_slist_append", lib.slist_append, missing);
  bind(handle, "curl_slist_free_all", lib.slist_free_all, missing);
  bind(handle, "curl_url", lib.url, missing);
  bind(handle, "curl_url_cleanup", lib.url_cleanup, missing);
  bind(handle, "curl_url_set", lib.url_set, missing);
  bind(handle, "curl_url_get", lib.url_get, missing);
  bind(handle, "curl_free", lib.free, missing);
  if (!missing.empty()) {
    // The handle stays open: a library that is mapped once is never unmapped under a caller.
    return support::Error{std::string("The HTTP client library ") + kSoname + " has no " + missing};
  }
  // Runs after every entry point is bound, since global_init is itself one of them.
  if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    return support::Error{"Could not initialise the HTTP client library"};
  }
  return lib;
}

}  // namespace

support::Result<const CurlLibrary*> curl_library() {
  // Thread-safe once: the update check and the download may start on different workers.
  static const support::Result<CurlLibrary> loaded = load();
  if (!loaded) return loaded.error();
  return &loaded.value();
}

}  // namespace updates

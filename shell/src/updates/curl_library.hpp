#pragma once

#include <curl/curl.h>

#include "support/result.hpp"

namespace updates {

// The HTTP client's entry points. The library and the TLS stack beneath it are loaded on the first
// update request instead of with the program: they are a dozen libraries whose loading and
// start-up code would otherwise run, and stay resident, before the window opens.
struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_free) free;
};

// Loads the library once (and runs its global initialisation); later calls answer the same
// table, or the same failure.
support::Result<const CurlLibrary*> curl_library();

}  // namespace updates

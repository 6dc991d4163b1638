#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "assets/asset_table.hpp"

namespace platform::linux_backend {

// Answers a "quendry://localhost/..." request from the embedded assets, under the page's content
// security policy; unknown paths and other hosts get 404.
void serve_asset(WebKitURISchemeRequest* request, const assets::AssetTable& table,
                 const std::string& content_security_policy);

// Finishes a scheme request with a body, under the page's content security policy.
void respond(WebKitURISchemeRequest* request, int status, const char* reason,
             const std::string& content_type, std::string body,
             const std::string& content_security_policy);

}  // namespace platform::linux_backend

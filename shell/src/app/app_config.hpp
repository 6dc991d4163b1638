#pragma once

#include "platform/app.hpp"

namespace app {

inline constexpr const char* kProductName = "Quendry";
inline constexpr const char* kMainWindow = "main";

// The application's fixed configuration: window, content security policy and permissions.
platform::AppConfig make_app_config();

}  // namespace app

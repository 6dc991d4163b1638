#pragma once

// The texts that the engine shows to the user when a preview cannot open.
namespace launcher::messages {
inline constexpr const char* prefix = "Native preview: ";
inline constexpr const char* one_path = "Expected one native application path.";
inline constexpr const char* no_identifier = "The built application has no bundle identifier.";
inline constexpr const char* already_running =
    "This native preview is already running. Close its window before opening another instance.";
inline constexpr const char* not_launched = "The native application did not launch.";
}  // namespace launcher::messages

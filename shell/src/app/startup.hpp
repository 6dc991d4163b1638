#pragma once

namespace app {

// The whole life of the desktop application; returns the process exit status.
int run(int argc, char** argv);

}  // namespace app

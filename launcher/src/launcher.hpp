#pragma once

namespace launcher {

// Opens the bundle named on the command line, writes the ready line, and supervises the app
// until it ends, the starter goes away or a stop signal comes. Answers the exit status.
int run(int argc, char** argv, char** envp);

}  // namespace launcher

/*
 * Passes arguments and environment to launcher::run; its status is the exit code.
 */
#include "launcher.hpp"

int main(int argc, char** argv, char** envp) { return launcher::run(argc, argv, envp); }

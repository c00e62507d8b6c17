// A child program for the diagnostic-log tests whose subject ends or marks the process: a native fault, and a
// plain run that starts and shuts the log down (to salvage a previous run). The mode is the first argument.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "shell/logging_setup.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "plain";
    kvr::logging_setup::init_logging("9.9.9");
    std::cerr << "[driver] mode " << mode << "\n";
    if (mode == "segv") {
        volatile int* null_pointer = nullptr;
        *null_pointer = 1;  // a real fault, on the main thread's alternate stack
    }
    kvr::logging_setup::shutdown_logging();
    return 0;
}

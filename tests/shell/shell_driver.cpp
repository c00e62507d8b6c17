// A child program for the diagnostic-log tests whose subject ends or marks the process: a native fault (also
// while another thread keeps writing lines to standard error, which reach the log too), and a plain run that
// starts and shuts the log down (to salvage a previous run). The mode is the first argument.
#include <csignal>
#include <cstdint>
#include <future>
#include <thread>
#include <cstdio>
#include <iostream>
#include <string>

#include "shell/logging_setup.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "plain";
    // The chatter goes to the log only: a console pipe nobody reads would soon hold the writing thread back.
    if (mode == "segv-chatter" && !std::freopen("/dev/null", "w", stderr)) return 3;
    kvr::logging_setup::init_logging("9.9.9");
    std::cerr << "[driver] mode " << mode << "\n";
    if (mode == "segv-chatter") {
        std::promise<void> talking;
        std::thread([&talking] {
            kvr::logging_setup::run_guarded("Chatter", [&talking] {
                for (long i = 0;; ++i) {
                    std::cerr << "[chatter] line " << i << "\n";
                    if (i == 100) talking.set_value();
                }
            });
        }).detach();
        talking.get_future().wait();
        volatile std::uintptr_t address = 64;
        *reinterpret_cast<volatile int*>(address) = 1;
    }
    if (mode == "segv") {
        // A second thread, parked, whose stack the dump must show too.
        std::promise<void> parked;
        std::thread([&parked] {
            kvr::logging_setup::run_guarded("Parked", [&parked] {
                std::promise<void> never;
                parked.set_value();
                never.get_future().wait();
            });
        }).detach();
        parked.get_future().wait();
        // A real fault (an unmapped page near address 0; not a null pointer, which the undefined-behaviour
        // checker of a checking build would stop first).
        volatile std::uintptr_t address = 64;
        *reinterpret_cast<volatile int*>(address) = 1;
    }
    kvr::logging_setup::shutdown_logging();
    return 0;
}

#pragma once
// Runs a program as a child process without a shell, capturing its standard output and error, with a
// time-out after which the child is killed and reaped. Used by the neural stage; reachable from tests.
// Thread rules: blocks the calling thread; concurrent calls are independent.
#include <string>
#include <vector>

namespace kvr::calibrator {

struct ChildResult {
    int exit_status = -1;  // the exit status, or -1 when the child ended by a signal
    int signal = 0;        // the terminating signal, or 0
    std::string out, err;  // everything the child wrote to standard output and standard error
    bool succeeded() const { return signal == 0 && exit_status == 0; }
};

// Starts argv[0] (a path, not searched in PATH) with arguments argv[1...], standard input from /dev/null,
// and waits until it ends and both output streams are closed, at most timeout_s seconds. Throws
// EngineStartError when the program cannot be started, EngineTimeoutError (after killing and reaping the
// child) when the time-out passes.
ChildResult run_child(const std::vector<std::string>& argv, double timeout_s);

// The last `count` characters (UTF-8 code points) of text.
std::string tail_chars(const std::string& text, std::size_t count);

}  // namespace kvr::calibrator

#pragma once
// The console program's command-line processor: parses and checks the options, then runs one headless job
// (render a recording through a kit and mode, dump a plugin's interfaces, or transcribe a recording) and
// returns the exit status: 0 success, 1 job failure, 2 usage error. Reports go to `out`, progress lines and
// failure messages to `err`.
// Threads: one job per process, on the caller's thread; the kit registry it loads is the process-wide one.
#include <ostream>
#include <string>
#include <vector>

namespace kvr::cli {

// Runs the console program on `argv` (every argument after the program name). Never throws: usage errors,
// job failures and unexpected failures all end in a message on `err` and their exit status.
int main(const std::vector<std::string>& argv, std::ostream& out, std::ostream& err);

}  // namespace kvr::cli

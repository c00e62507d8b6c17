// The calibrator's research command line `ubf`. This build has no measurement harness, so --session fails.
#include <iostream>
#include <string>
#include <vector>

#include "calibrator/ubf/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kvr::calibrator::ubf_main(args, std::cout, std::cerr);
}

// KelvarinthVantrelInterfaceCli: the console program's entry. Hands every argument after the program name to
// the command-line processor and exits with its status. Standard streams carry UTF-8 bytes unchanged here, so
// there is nothing to switch.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "common/allocator_tuning.h"

int main(int argc, char** argv) {
    kvr::allocator_tuning::settle_thresholds();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return kvr::cli::main(args, std::cout, std::cerr);
}

// orv_flash [image]: flashes an Orv held in ROM download mode from the command line (build tree only).
#include <iostream>
#include <string>
#include <vector>

#include "devices/orv_internal.h"

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        return kvr::orv::detail::main(args, kvr::orv::detail::Environment{}, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "FAILED: " << e.what() << std::endl;
        return 1;
    }
}

// make_polar_data <folder>: writes the synthetic polar measurements (<id>.npz) and index.json into <folder>.
// Run by the build; deterministic, so two runs give identical bytes.
#include <exception>
#include <iostream>
#include <string_view>

#include "polar/synthetic_measurements.h"

namespace {

constexpr std::string_view USAGE = "usage: make_polar_data <folder>\n";
constexpr std::string_view DESCRIPTION =
    "Writes the synthetic polar measurements (<id>.npz) and their index.json into <folder>.\n"
    "A folder whose name starts with '-' is given as ./-name.\n";

}  // namespace

int main(int argc, char** argv) {
    const std::string_view arg = argc == 2 ? std::string_view(argv[1]) : std::string_view();
    if (arg == "--help" || arg == "-h") {
        std::cout << USAGE << DESCRIPTION;
        return 0;
    }
    // Anything else that looks like an option is one this tool does not have, not a folder to write into.
    if (argc != 2 || arg.empty() || arg.front() == '-') {
        std::cerr << USAGE;
        return 2;
    }
    try {
        kvr::polar_pattern::synthetic::write_polar_data(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "make_polar_data: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

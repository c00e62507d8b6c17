// make_polar_data <folder>: writes the synthetic polar measurements (<id>.npz) and index.json into <folder>.
// Run by the build; deterministic, so two runs give identical bytes.
#include <exception>
#include <iostream>

#include "polar/synthetic_measurements.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_polar_data <folder>\n";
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

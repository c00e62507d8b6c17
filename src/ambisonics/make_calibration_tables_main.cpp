// Writes the two shipped Pellavine calibration tables into a folder:
//   make_calibration_tables <folder>  ->  <folder>/ambisonic_filter_matrix_2d.nc, <folder>/ambisonic_filter_matrix.nc
#include <cstdio>
#include <exception>
#include <filesystem>

#include "ambisonics/calibration_table_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_calibration_tables <folder>\n");
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        kvr::ambisonics::write_calibration_file(folder / "ambisonic_filter_matrix_2d.nc",
                                                kvr::ambisonics::shipped_layout(false));
        kvr::ambisonics::write_calibration_file(folder / "ambisonic_filter_matrix.nc",
                                                kvr::ambisonics::shipped_layout(true));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_calibration_tables: %s\n", e.what());
        return 1;
    }
    return 0;
}

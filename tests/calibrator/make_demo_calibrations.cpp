// Developer tool: makes the demonstration calibrations shipped in ziz_calibrations/ from generated 48 kHz takes
// through generate_calibration: a W/G pair (2 capsules) and an omni with three figure-eights (4 capsules).
// With --take it writes instead a short labelled take of a W/G pair (16 kHz), the demonstration take a user
// turns into a calibration with Tools > Generate Generalized Beamformer Calibration.
// Usage: make_demo_calibrations <output folder>
//        make_demo_calibrations --take <take folder>     (both run by scripts/make_demo_calibrations.sh)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "calibrator/product/ziz_calibrate.h"
#include "take_generator.h"

int main(int argc, char** argv) {
    using namespace kvr::calibrator;
    static const char* const usage =
        "usage: make_demo_calibrations <output folder>\n       make_demo_calibrations --take <take folder>\n";
    if (argc == 3 && std::string(argv[1]) == "--take") {
        try {
            test::TakeSpec spec;
            spec.name = "demo";
            spec.sr = 16000;
            spec.seconds = 17.0;
            spec.capsules = test::wg_pairs(1);
            const test::GeneratedTake take = test::generate_take(spec);
            const std::filesystem::path folder = argv[2];
            std::filesystem::create_directories(folder);
            for (const auto& file : {take.dut, take.reference, take.labels}) {
                std::filesystem::copy_file(file, folder / file.filename(),
                                           std::filesystem::copy_options::overwrite_existing);
                std::printf("%s\n", (folder / file.filename()).string().c_str());
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "make_demo_calibrations: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    const std::string arg = argc == 2 ? argv[1] : "";
    if (arg == "--help" || arg == "-h") {
        std::printf("%s%s", usage,
                    "Writes demonstration_pair.ziz and demonstration_quad.ziz, calibrated from generated takes,\n"
                    "into <output folder>. A folder whose name starts with '-' is given as ./-name.\n"
                    "With --take, writes a labelled take of a W/G pair (demo_dut.wav, demo_reference.wav,\n"
                    "demo_labels.txt) into <take folder>.\n");
        return 0;
    }
    // Anything else that looks like an option is one this tool does not have, not a folder to write into.
    if (argc != 2 || arg.empty() || arg.front() == '-') {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    struct Demo {
        const char* name;
        const char* file;
        const char* take;  // the take folder's name, recorded as the calibration's source
        std::vector<kvr::kit_scene::Capsule> capsules;
    };
    const std::vector<Demo> demos = {
        {"Demonstration Pair", "demonstration_pair.ziz", "synthetic_pair_take", test::wg_pairs(1)},
        {"Demonstration Quad", "demonstration_quad.ziz", "synthetic_quad_take", test::omni_with_raw_figure8s(3)},
    };
    try {
        const std::filesystem::path out_dir = argv[1];
        for (const Demo& demo : demos) {
            test::TakeSpec spec;
            spec.name = "demo";
            spec.sr = 48000;
            spec.seconds = 20.0;
            spec.capsules = demo.capsules;
            const test::GeneratedTake take = test::generate_take(spec);
            const std::filesystem::path folder = take.folder / demo.take;
            std::filesystem::create_directory(folder);
            for (const auto& file : {take.dut, take.reference, take.labels}) {
                std::filesystem::rename(file, folder / file.filename());
            }
            std::vector<long long> channels;
            for (std::size_t m = 0; m < demo.capsules.size(); ++m) channels.push_back(static_cast<long long>(m));
            const std::filesystem::path written =
                generate_calibration(folder, channels, demo.name, out_dir, "Kelvarinth", "",
                                     "demonstration calibration from a synthetic take", out_dir / demo.file);
            std::printf("%s\n", written.string().c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo_calibrations: %s\n", e.what());
        return 1;
    }
    return 0;
}

#pragma once
// Shared pieces of the DoA geometry tests: the shipped kits' calibrations, a scratch folder, and stderr capture.
#include "doa/doa_calibration.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kvr::doa_test {

// The folder of a shipped DoA kit, e.g. "Camera Vantrel (Halvek)".
inline std::filesystem::path shipped_kit(const std::string& name) {
    return std::filesystem::path(KVR_TEST_SOURCE_DIR) / "assets" / "doa" / name;
}
inline std::filesystem::path shipped_calibration(const std::string& kit) {
    return shipped_kit(kit) / "doa_camera_calibration.json";
}
inline const std::string HALVEK = "Camera Vantrel (Halvek)";               // 640x480
inline const std::string DRASKEN_BOARD = "Camera Board Vantrel (Drasken)";  // 1280x720
inline const std::string DRASKEN_CEILING = "Ceiling Array Vantrel (Drasken)";  // 640x480

// A fresh folder, removed with its content when the object goes.
class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::path(testing::TempDir()) /
                ("kvr_doa_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

inline std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `body` and returns what it wrote to standard error.
template <class Body>
std::string stderr_of(Body&& body) {
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

}  // namespace kvr::doa_test

#pragma once
// Shared pieces of the DoA geometry tests: the shipped kits' calibrations, a scratch folder, and stderr capture.
#include "doa/doa_calibration.h"
#include "support/temp_dir.h"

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
inline const std::string HALVEK = "Camera Vantrel (Halvek)";                   // 640x480
inline const std::string DRASKEN_BOARD = "Camera Board Vantrel (Drasken)";     // 1280x720
inline const std::string DRASKEN_CEILING = "Ceiling Array Vantrel (Drasken)";  // 640x480

// A fresh folder, removed with its content when the object goes.
using ScratchDir = kvr::test::TempDir;
using kvr::test::slurp;

// Runs `body` and returns what it wrote to standard error.
template <class Body>
std::string stderr_of(Body&& body) {
    testing::internal::CaptureStderr();
    body();
    return testing::internal::GetCapturedStderr();
}

}  // namespace kvr::doa_test

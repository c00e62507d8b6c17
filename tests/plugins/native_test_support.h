#pragma once
// Helpers of the native loader and archive tests: a scratch folder per test, files of given bytes, and the
// paths of the native test plugins built beside the tests.
#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <cctype>
#include <string>
#include <vector>

namespace kvr::native_test {

namespace fs = std::filesystem;

inline fs::path native_plugin_dir() { return fs::path(KVR_NATIVE_PLUGIN_DIR); }
inline fs::path demo_kits_kvp() { return native_plugin_dir() / "kvblock_demo_kits.kvp"; }
inline fs::path fixtures_kvp() { return native_plugin_dir() / "native_fixtures.kvp"; }
inline fs::path solo_kvp() { return native_plugin_dir() / "solo.kvp"; }

// A fresh, empty folder for one test, removed afterwards.
using ScratchDir = kvr::test::TempDir;

inline void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Points the system's temporary folder (TMPDIR) at a folder of the test while it lives.
class TempDirOverride {
public:
    explicit TempDirOverride(const fs::path& dir) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        fs::create_directories(dir);
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TempDirOverride() {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> old_;
};

// Names of the files in `dir` that start with `prefix`.
inline std::vector<std::string> files_starting(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
    return out;
}

// True when the process has a mapping of a file whose path contains `fragment`.
inline bool mapped(const std::string& fragment) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace kvr::native_test

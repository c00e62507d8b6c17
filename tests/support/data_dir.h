#pragma once
// A temporary per-user data folder: XDG_DATA_HOME points into a fresh temporary directory for the object's
// life (the previous value comes back afterwards), so the diagnostic log, crash logs and settings land there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kvr::test {

class DataDir {
public:
    DataDir() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::path(testing::TempDir()) /
                ("kvr_gui_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    ~DataDir() {
        if (previous_)
            setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // The XDG_DATA_HOME value, for child processes.
    const std::filesystem::path& root() const { return root_; }
    // The program's per-user folder in it.
    std::filesystem::path user_dir() const { return root_ / "KelvarinthVantrelInterface"; }
    std::filesystem::path log() const { return user_dir() / "application.log"; }

    std::vector<std::filesystem::path> crash_logs() const {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(user_dir(), ec)) {
            const std::string name = e.path().filename().string();
            if (name.starts_with("crash_") && name.ends_with(".log")) out.push_back(e.path());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path root_;
    std::optional<std::string> previous_;
};

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline int count_of(const std::string& text, const std::string& needle) {
    int n = 0;
    for (auto pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + needle.size())) ++n;
    return n;
}

}  // namespace kvr::test

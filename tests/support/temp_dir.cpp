#include "support/temp_dir.h"

#include "support/own_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <utility>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kvr::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ =
        fs::path(::testing::TempDir()) / ("kvr_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::TempDir(fs::path folder) : path_(std::move(folder)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() { remove_tree(path_); }

fs::path TempDir::write(const fs::path& relative, std::string_view bytes) const {
    const fs::path file = path_ / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

fs::path TempDir::write(const fs::path& relative, const std::vector<std::uint8_t>& bytes) const {
    return write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::string> TempDir::listing() const {
    std::vector<std::string> names;
    // Lexically: a file another process renames between the directory's read and its name's must not throw
    // (fs::relative resolves each entry on disk).
    for (const auto& e : fs::recursive_directory_iterator(path_))
        names.push_back(e.path().lexically_relative(path_).string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace kvr::test

#pragma once
// A fresh folder under the test temporary folder, removed with everything in it when the object goes (write
// permission is given back first, so tests may lock files or folders inside it).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::test {

class TempDir {
public:
    TempDir();
    // The given folder, emptied first: the same folder again in a re-executed child (a thread-safe death test).
    explicit TempDir(std::filesystem::path folder);
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }
    // path()/name as a string, for interfaces that take text.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // Writes `bytes` to path()/relative, creating the folders on the way; returns the file's path.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const;
    std::filesystem::path write(const std::filesystem::path& relative, const std::vector<std::uint8_t>& bytes) const;

    // Every entry under the folder (recursively), as sorted paths relative to it.
    std::vector<std::string> listing() const;

private:
    std::filesystem::path path_;
};

// The whole content of a file ("" when it cannot be read).
std::string slurp(const std::filesystem::path& file);

}  // namespace kvr::test

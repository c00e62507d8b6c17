#include "support/own_folders.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace kvr::test {
namespace {

constexpr const char* kMarker = "KVR_TEST_OWN_FOLDERS";

void set(const char* name, const fs::path& value) {
    std::error_code ec;
    fs::create_directories(value, ec);
    ::setenv(name, value.c_str(), 1);
}

}  // namespace

OwnUserFolders::OwnUserFolders() {
    if (const char* inherited = std::getenv(kMarker); inherited != nullptr && fs::is_directory(inherited)) {
        root_ = inherited;
        return;
    }
    // Under the system's temporary folder (or the one the caller's TMPDIR names), never under HOME.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (tmp != nullptr && *tmp == '/' && fs::is_directory(tmp) ? fs::path(tmp) : fs::path("/tmp")) / "kvr-test-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("kvr test: cannot make the test's own user folders");
        std::abort();
    }
    root_ = pattern;
    owned_ = true;
    // Traversable by others, as the system's temporary folder is: tests run as root drop to another user to
    // check what a folder that user cannot write does, and that user must still reach the folder.
    std::error_code ec;
    fs::permissions(root_,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    fs::perm_options::replace, ec);
    const fs::path home = root_ / "home";
    set("HOME", home);
    set("XDG_DATA_HOME", home / ".local" / "share");
    set("XDG_CONFIG_HOME", home / ".config");
    set("XDG_CACHE_HOME", home / ".cache");
    set("TMPDIR", root_ / "tmp");
    set("TEST_TMPDIR", root_ / "tmp");
    ::setenv(kMarker, root_.c_str(), 1);
}

OwnUserFolders::~OwnUserFolders() {
    if (owned_) remove_tree(root_);
}

void remove_tree(const fs::path& folder) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    ec.clear();
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(folder, ec);
}

}  // namespace kvr::test

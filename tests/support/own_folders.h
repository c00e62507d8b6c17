#pragma once
// User folders of a test's own. A test program starts by making one: HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_CACHE_HOME, TMPDIR and TEST_TMPDIR (GoogleTest's temporary folder) then point into a fresh folder under the
// system's temporary folder, so nothing a test runs (the programs it starts included) reads from or writes into
// the folders of the user who runs the suite: no settings, no compiled-module cache, no downloaded models. CTest
// runs each test case in a process of its own, so every case starts with empty folders; a test that needs a warm
// cache warms its own. The folder goes, with everything in it, when the object does.
//
// A process started by a test (a re-executed death test, a test program run as a child) inherits the
// folders: when the environment already names them (KVR_TEST_OWN_FOLDERS), they are used as they are and left
// for their owner to remove.
#include <filesystem>

namespace kvr::test {

class OwnUserFolders {
public:
    OwnUserFolders();
    OwnUserFolders(const OwnUserFolders&) = delete;
    OwnUserFolders& operator=(const OwnUserFolders&) = delete;
    ~OwnUserFolders();

    // The folder that holds them all (HOME is its "home" folder, TMPDIR its "tmp" folder).
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    bool owned_ = false;
};

// Removes a folder and everything in it, giving write permission back first (tests lock files and folders).
void remove_tree(const std::filesystem::path& folder);

}  // namespace kvr::test

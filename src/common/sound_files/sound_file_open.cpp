#include "common/sound_files/sound_file_open.h"

#include <mutex>

namespace kvr::sound_file_open {
namespace {

std::mutex& library_open() {
    static std::mutex lock;
    return lock;
}

// What the library says of the open that just failed, read under the same lock as the open.
void read_failure(Opened& opened) {
    if (opened.file) return;
    opened.error = sf_error(nullptr);
    opened.text = sf_strerror(nullptr);
}

}  // namespace

Opened open(const char* path, int mode, SF_INFO& info) {
    Opened opened;
    const std::lock_guard lock(library_open());
    opened.file = sf_open(path, mode, &info);
    read_failure(opened);
    return opened;
}

Opened open_descriptor(int fd, int mode, SF_INFO& info) {
    Opened opened;
    const std::lock_guard lock(library_open());
    opened.file = sf_open_fd(fd, mode, &info, SF_TRUE);
    read_failure(opened);
    return opened;
}

}  // namespace kvr::sound_file_open

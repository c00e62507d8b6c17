// The mic-array description reader (doa_mic_array.json) on any bytes, held in an in-memory file: the object,
// or InvalidValueError; never a crash or a hang.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/errors.h"
#include "registry/plugin_sidecars.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("kvr_fuzz_mic_array", 0);
    if (fd < 0) return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        try {
            (void)kvr::plugin_sidecars::read_mic_array("/proc/self/fd/" + std::to_string(fd));
        } catch (const kvr::UserError&) {}
    }
    ::close(fd);
    return 0;
}

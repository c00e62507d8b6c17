// The recording reader (WAV, FLAC and the other containers libsndfile knows) on any bytes, held in an
// in-memory file: opened, read to its end in chunks, finished. Refusals are RecordingReadError (a UserError).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/errors.h"
#include "pipeline/recording_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::memfd_create("kvr_fuzz_recording", 0);
    if (fd < 0) return 0;
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
        try {
            kvr::recording_reader::RecordingStream stream("/proc/self/fd/" + std::to_string(fd));
            std::vector<float> chunk(static_cast<std::size_t>(stream.channels()) * 4096);
            // A bounded number of chunks: a header may declare hours of audio that the bytes do not hold.
            for (int i = 0; i < 256 && stream.read(chunk.data(), 4096) > 0; ++i) {}
            stream.finish();
        } catch (const kvr::UserError&) {}
    }
    ::close(fd);
    return 0;
}

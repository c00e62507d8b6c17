#include "mainwindow/records/file_loader.h"

#include "common/cpu_state.h"
#include "common/thread_priority.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "audio/wav_metadata.h"
#include "mainwindow/records/file_loader_internal.h"
#include "mainwindow/records/file_registry.h"
#include "mainwindow/records/recording_sidecars.h"
#include "pipeline/recording_reader.h"

namespace kvr::gui {

namespace {

void post_error(ResultQueue& results, const LoadedFile& lf, const std::string& message,
                std::exception_ptr error = nullptr) noexcept {
    try {
        results.put(LoadErrorMsg{lf.key, message, lf.load_id, std::move(error)});
    } catch (...) {  // nothing left to report with
    }
}

std::shared_ptr<const RecordingSidecars> sidecars_of(const LoadedFile& lf) {
    return std::make_shared<const RecordingSidecars>(read_recording_sidecars(lf.path, lf.sample_rate));
}

// A file of known length, straight into the rows of its buffer. The reader's finish() refuses a file that ends
// before its declared count (a short read is not an end) and one that holds more. False when cancelled.
bool load_into_buffer(const LoadedFile& lf, AudioBuffer& buffer, recording_reader::RecordingStream& stream,
                      std::int64_t chunk, ResultQueue& results) {
    const std::int64_t target = buffer.frames();
    const auto channels = static_cast<std::size_t>(buffer.channels());
    std::int64_t pos = 0;
    while (pos < target) {
        if (lf.cancel.load()) return false;
        const std::int64_t got =
            stream.read(buffer.data() + static_cast<std::size_t>(pos) * channels, std::min(chunk, target - pos));
        if (got == 0) break;
        pos += got;
        results.put(LoadProgressMsg{lf.key, pos, lf.load_id});
    }
    if (pos == target) {
        std::vector<float> beyond(channels);
        stream.read(beyond.data(), 1);
    }
    stream.finish();
    results.put(LoadDoneMsg{lf.key, pos, lf.load_id, nullptr, sidecars_of(lf)});
    return true;
}

// One chunk of a recording read to its end: its own anonymous mapping, so that freeing it gives the pages back
// to the system at once (heap blocks of this size may stay with the process and double the peak).
class MappedChunk {
public:
    explicit MappedChunk(std::size_t samples) : bytes_(std::max<std::size_t>(samples * sizeof(float), 1)) {
        void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<float*>(p);
    }
    ~MappedChunk() { release(); }
    MappedChunk(MappedChunk&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), bytes_(other.bytes_), samples_(other.samples_) {}
    MappedChunk(const MappedChunk&) = delete;
    MappedChunk& operator=(const MappedChunk&) = delete;
    MappedChunk& operator=(MappedChunk&&) = delete;

    float* data() { return data_; }
    std::size_t samples() const { return samples_; }
    void set_samples(std::size_t samples) { samples_ = samples; }
    void release() {
        if (data_) ::munmap(data_, bytes_);
        data_ = nullptr;
    }

private:
    float* data_ = nullptr;
    std::size_t bytes_;
    std::size_t samples_ = 0;  // written
};

// A file read to its end: in chunks, each checked against the free memory before it is taken; the chunks then
// move into one buffer of the exact size, each freed once copied (the peak stays near the audio's own size plus
// one chunk). False when cancelled.
bool load_to_end(const LoadedFile& lf, recording_reader::RecordingStream& stream, std::int64_t chunk,
                 const MemoryQuery& available, ResultQueue& results) {
    const auto channels = static_cast<std::size_t>(stream.channels());
    std::vector<MappedChunk> chunks;
    std::int64_t pos = 0;
    for (;;) {
        if (lf.cancel.load()) return false;
        const std::uint64_t held = static_cast<std::uint64_t>(pos) * channels * sizeof(float);
        const std::uint64_t chunk_bytes = static_cast<std::uint64_t>(chunk) * channels * sizeof(float);
        // What was free for this recording: what is free now and what it already holds.
        const std::optional<std::uint64_t> free = available ? available() : available_physical_memory();
        if (free)
            check_memory_for(
                held + chunk_bytes, [&] { return std::optional(*free + held); }, true);
        MappedChunk data(static_cast<std::size_t>(chunk) * channels);
        const std::int64_t got = stream.read(data.data(), chunk);
        if (got == 0) break;
        data.set_samples(static_cast<std::size_t>(got) * channels);
        chunks.push_back(std::move(data));
        pos += got;
        results.put(LoadProgressMsg{lf.key, pos, lf.load_id});
    }
    stream.finish();
    if (pos == 0) throw OpenRecordingError(recording_reader::EMPTY_RECORDING, recording_reader::ReadFailure::Empty);
    auto buffer = std::make_shared<AudioBuffer>(pos, static_cast<int>(channels));
    float* out = buffer->data();
    for (MappedChunk& data : chunks) {
        std::memcpy(out, data.data(), data.samples() * sizeof(float));
        out += data.samples();
        data.release();
    }
    results.put(LoadDoneMsg{lf.key, pos, lf.load_id, std::move(buffer), sidecars_of(lf)});
    return true;
}

}  // namespace

void _file_load_worker(const LoadedFile& lf, AudioBuffer& buffer, ResultQueue& results, const MemoryQuery& available,
                       bool read_names) noexcept {
    try {
        // The names first, so that the tracks show them while the audio loads.
        if (read_names && !lf.cancel.load()) {
            if (std::optional<std::vector<std::string>> names = wav_metadata::read_channel_names(lf.path))
                results.put(ChannelNamesMsg{lf.key, std::move(*names), lf.load_id});
        }
        const std::int64_t chunk =
            std::max<std::int64_t>(1, static_cast<std::int64_t>(CHUNK_SECONDS * static_cast<double>(lf.sample_rate)));
        recording_reader::RecordingStream stream(lf.path);
        if (stream.channels() != buffer.channels())
            throw std::runtime_error("the file has " + std::to_string(stream.channels()) + " channels, its buffer " +
                                     std::to_string(buffer.channels()));
        // An empty buffer: the file is read to its end (finish() still holds it to a count it declares). Else the
        // buffer was sized from the declared count when the file was opened: a file rewritten since is refused.
        const std::optional<std::int64_t> declared = stream.declared_frames();
        if (buffer.frames() == 0) {
            load_to_end(lf, stream, chunk, available, results);
        } else if (declared != buffer.frames()) {
            throw std::runtime_error(
                "the file changed since it was opened (" +
                (declared ? std::to_string(*declared) + " frames" : std::string("unknown length")) + " now, " +
                std::to_string(buffer.frames()) + " frames then)");
        } else {
            load_into_buffer(lf, buffer, stream, chunk, results);
        }
    } catch (const std::bad_alloc&) {
        post_error(results, lf, "cannot allocate the memory for the recording");
    } catch (const std::exception& e) {
        post_error(results, lf, e.what(), std::current_exception());
    } catch (...) {
        post_error(results, lf, "unknown error", std::current_exception());
    }
}

FileLoader::FileLoader(LoadedFilePtr record, std::shared_ptr<ResultQueue> results, MemoryQuery available,
                       bool read_names)
    : record_(record), finished_(std::make_shared<std::atomic<bool>>(false)) {
    AudioBufferPtr buffer = record->audio ? record->audio : std::make_shared<AudioBuffer>(0, record->n_channels);
    thread_ = std::thread([record = std::move(record), buffer = std::move(buffer), results = std::move(results),
                           available = std::move(available), finished = finished_, read_names] {
        cpu_state::clear_upper_vector_state();  // started from the GUI thread: its register state
        thread_priority::lower_for_worker();
        _file_load_worker(*record, *buffer, *results, available, read_names);
        finished->store(true, std::memory_order_release);
    });
}

FileLoader::~FileLoader() { join(); }

void FileLoader::join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace kvr::gui

#include "mainwindow/file_loader.h"

#include "common/cpu_state.h"

#include <sndfile.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kvr::gui {

namespace {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

void post_error(ResultQueue& results, const LoadedFile& lf, const std::string& message) noexcept {
    try {
        results.put(LoadErrorMsg{lf.key, message, lf.load_id});
    } catch (...) {  // nothing left to report with
    }
}

}  // namespace

void _file_load_worker(const LoadedFile& lf, AudioBuffer& buffer, ResultQueue& results) noexcept {
    try {
        const std::int64_t chunk =
            std::max<std::int64_t>(1, static_cast<std::int64_t>(CHUNK_SECONDS * static_cast<double>(lf.sample_rate)));
        SF_INFO info{};
        SndfileHandle file(sf_open(lf.path.c_str(), SFM_READ, &info));
        if (!file) throw std::runtime_error(sf_strerror(nullptr));
        if (info.channels != buffer.channels())
            throw std::runtime_error("the file has " + std::to_string(info.channels) + " channels, its buffer " +
                                     std::to_string(buffer.channels()));
        const std::int64_t target = buffer.frames();
        const auto channels = static_cast<std::size_t>(buffer.channels());
        std::int64_t pos = 0;
        while (pos < target) {
            if (lf.cancel.load()) return;
            const std::int64_t wanted = std::min(chunk, target - pos);
            const sf_count_t got = sf_readf_float(file.get(), buffer.data() + static_cast<std::size_t>(pos) * channels,
                                                  static_cast<sf_count_t>(wanted));
            // A short read is the end of the file unless the library reports an error.
            if (got < wanted && sf_error(file.get()) != SF_ERR_NO_ERROR) throw std::runtime_error(sf_strerror(file.get()));
            if (got <= 0) break;
            pos += got;
            results.put(LoadProgressMsg{lf.key, pos, lf.load_id});
        }
        file.reset();
        results.put(LoadDoneMsg{lf.key, pos, lf.load_id});
    } catch (const std::exception& e) {
        post_error(results, lf, e.what());
    } catch (...) {
        post_error(results, lf, "unknown error");
    }
}

FileLoader::FileLoader(LoadedFilePtr record, std::shared_ptr<ResultQueue> results)
    : record_(std::move(record)), finished_(std::make_shared<std::atomic<bool>>(false)) {
    AudioBufferPtr buffer = record_->audio ? record_->audio : std::make_shared<AudioBuffer>(0, record_->n_channels);
    thread_ = std::thread([record = record_, buffer = std::move(buffer), results = std::move(results),
                           finished = finished_] {
        cpu_state::clear_upper_vector_state();  // started from the GUI thread: its register state
        _file_load_worker(*record, *buffer, *results);
        finished->store(true, std::memory_order_release);
    });
}

FileLoader::~FileLoader() { join(); }

void FileLoader::join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace kvr::gui

// Writing the pieces of a copy behind its hashing.
#include "samples/chunk_writer_internal.h"

#include <utility>

namespace kvr::sample_library {

ChunkWriter::ChunkWriter(std::function<void(const char*, std::size_t)> write) : write_(std::move(write)) {
    worker_ = std::thread([this] { run(); });
}

ChunkWriter::~ChunkWriter() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void ChunkWriter::start(const char* data, std::size_t size) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        data_ = data;
        size_ = size;
        pending_ = true;
    }
    changed_.notify_all();
}

void ChunkWriter::wait() {
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return !pending_; });
        failure = std::exchange(failure_, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}

void ChunkWriter::run() noexcept {
    std::unique_lock<std::mutex> hold(lock_);
    while (true) {
        changed_.wait(hold, [this] { return pending_ || stopping_; });
        if (!pending_) return;  // stopping, with no piece in hand
        const char* data = data_;
        const std::size_t size = size_;
        hold.unlock();
        std::exception_ptr failure;
        try {
            write_(data, size);
        } catch (...) {
            failure = std::current_exception();
        }
        hold.lock();
        failure_ = failure;
        pending_ = false;
        changed_.notify_all();
    }
}

}  // namespace kvr::sample_library

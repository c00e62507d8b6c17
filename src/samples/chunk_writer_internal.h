#pragma once
// One piece of a copy written on a thread of its own while its owner hashes the same piece, so that a copy
// costs about what reading and hashing cost alone. The owner hands over a piece (start), works on the same
// bytes meanwhile (it only reads them), and waits for the write to end (wait) before it reads the next piece
// into the buffer: there is never more than the one piece in memory.
// Thread rules: one owning thread calls start() and wait(), alternately; the writer's thread runs the write
// function only between the two. The thread is joined by the destructor on every path (after the piece in
// hand, if any, is written); the write's failures are carried back to wait().
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace kvr::sample_library {

class ChunkWriter {
public:
    // `write` writes one piece; it runs on the writer's thread, and what it throws comes back from wait().
    explicit ChunkWriter(std::function<void(const char* data, std::size_t size)> write);
    ~ChunkWriter();
    ChunkWriter(const ChunkWriter&) = delete;
    ChunkWriter& operator=(const ChunkWriter&) = delete;

    // Hands over the piece [data, data + size); the bytes must stay as they are until wait() returns. Only
    // after wait() (or first).
    void start(const char* data, std::size_t size);
    // Until the piece handed over is written; rethrows its write's failure.
    void wait();

private:
    void run() noexcept;

    const std::function<void(const char*, std::size_t)> write_;
    std::mutex lock_;
    std::condition_variable changed_;
    const char* data_ = nullptr;  // guarded by lock_, like the rest below
    std::size_t size_ = 0;
    bool pending_ = false;  // a piece is handed over and not yet written
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread worker_;  // last: started once everything above is set up
};

}  // namespace kvr::sample_library

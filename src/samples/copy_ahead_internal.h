#pragma once
// The reads and writes of a copy on a thread of their own, a few pieces ahead of their owner, who takes each
// piece as it was read, works on its bytes (it only reads them) and hands it back once that piece is written.
// So a copy whose owner hashes each piece costs about what the hash costs alone: the reading and the writing
// happen meanwhile. Memory: `n_buffers` pieces, however far the copying thread could run ahead; once they are
// all full, the thread waits until all but one are handed back, so that it wakes once for several pieces.
// Thread rules: one owning thread calls next() and release(), alternately; the copying thread runs the read
// and write functions, one at a time, in the order of the pieces: it reads a piece, writes it, reads the next
// one into a buffer its owner has handed back. The thread is joined by the destructor on every path (after
// the read or write in hand, if any); the failures of the read and write functions come back to the owner,
// at the piece where they happened, and the copying thread stops at the first one.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace kvr::sample_library {

class PieceCopier {
public:
    // `read` fills up to `capacity` bytes at `data` and says how many (0: the end); `write` writes one piece.
    // Both run on the copying thread; what they throw comes back from next() and release() respectively.
    using Read = std::function<std::size_t(char* data, std::size_t capacity)>;
    using Write = std::function<void(const char* data, std::size_t size)>;

    // Starts copying at once, into `n_buffers` (at least 1) buffers of `piece_bytes` each.
    PieceCopier(Read read, Write write, std::size_t piece_bytes, std::size_t n_buffers);
    ~PieceCopier();  // stops the copying thread after the read or write in hand and joins it
    PieceCopier(const PieceCopier&) = delete;
    PieceCopier& operator=(const PieceCopier&) = delete;

    // The next piece, as read: its bytes stay as they are until release(); empty at the end. Rethrows the
    // failure of its read (or of the write before it, should release() have failed). First, or after release().
    std::string_view next();
    // Waits until the piece taken last is written, then hands its buffer back; rethrows its write's failure.
    // Only after next() gave a piece.
    void release();

private:
    void run() noexcept;

    const Read read_;
    const Write write_;
    const std::size_t piece_bytes_;
    std::vector<std::vector<char>> buffers_;  // piece k lies in buffers_[k % size]
    std::int64_t taken_ = 0;                  // the owner's: the pieces next() gave, the current one included

    std::mutex lock_;
    std::condition_variable has_piece_;  // the owner waits on it for a piece read or written
    std::condition_variable has_room_;   // the copying thread waits on it for buffers handed back
    // Guarded by lock_, like the rest below. Piece k is read once n_read_ > k, written once n_written_ > k.
    std::vector<std::size_t> sizes_;  // of each buffer's piece, once read
    std::int64_t n_read_ = 0;
    std::int64_t n_written_ = 0;
    std::int64_t n_released_ = 0;
    std::int64_t wake_at_ = -1;         // while the copying thread sleeps: the n_released_ it waits for
    bool at_end_ = false;               // the piece n_read_ is empty: there is no more
    std::exception_ptr read_failure_;   // of the piece n_read_
    std::exception_ptr write_failure_;  // of the piece n_written_
    bool stopping_ = false;
    std::thread worker_;  // last: started once everything above is set up
};

}  // namespace kvr::sample_library

// The copying thread behind a copy's owner.
#include "samples/copy_ahead_internal.h"

#include <utility>

namespace kvr::sample_library {

PieceCopier::PieceCopier(Read read, Write write, std::size_t piece_bytes, std::size_t n_buffers)
    : read_(std::move(read)),
      write_(std::move(write)),
      piece_bytes_(piece_bytes),
      buffers_(n_buffers < 1 ? 1 : n_buffers, std::vector<char>(piece_bytes)),
      sizes_(buffers_.size(), 0) {
    worker_ = std::thread([this] { run(); });
}

PieceCopier::~PieceCopier() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    has_room_.notify_one();
    worker_.join();
}

std::string_view PieceCopier::next() {
    const std::int64_t piece = taken_;
    std::unique_lock<std::mutex> hold(lock_);
    // A failed write stops the thread too: the piece after it is never read.
    has_piece_.wait(hold, [&] { return n_read_ > piece || at_end_ || read_failure_ || write_failure_; });
    if (n_read_ > piece) {
        ++taken_;
        const auto slot = static_cast<std::size_t>(piece % static_cast<std::int64_t>(buffers_.size()));
        return {buffers_[slot].data(), sizes_[slot]};
    }
    if (read_failure_) std::rethrow_exception(read_failure_);
    if (write_failure_) std::rethrow_exception(write_failure_);
    return {};
}

void PieceCopier::release() {
    const std::int64_t piece = taken_ - 1;
    bool wake = false;
    {
        std::unique_lock<std::mutex> hold(lock_);
        has_piece_.wait(hold, [&] { return n_written_ > piece || write_failure_; });
        if (n_written_ <= piece) std::rethrow_exception(write_failure_);
        n_released_ = piece + 1;
        wake = wake_at_ >= 0 && n_released_ >= wake_at_;
    }
    if (wake) has_room_.notify_one();
}

void PieceCopier::run() noexcept {
    const auto n_buffers = static_cast<std::int64_t>(buffers_.size());
    // Once every buffer is full, the thread sleeps until all of them but the one its owner works on are free
    // again (release() wakes it only then), then fills them in one go: a wake-up costs tens of microseconds,
    // a good part of a piece's write, and waking for each piece handed back made this thread, not its owner,
    // set the pace.
    const std::int64_t resume_slack = n_buffers > 2 ? n_buffers - 2 : 0;
    for (std::int64_t piece = 0;; ++piece) {
        char* const data = buffers_[static_cast<std::size_t>(piece % n_buffers)].data();
        {
            // Piece `piece` goes into the buffer of piece - n_buffers, once its owner has handed that back.
            std::unique_lock<std::mutex> hold(lock_);
            if (n_released_ <= piece - n_buffers) {
                wake_at_ = piece - n_buffers + 1 + resume_slack;
                has_room_.wait(hold, [&] { return stopping_ || n_released_ >= wake_at_; });
                wake_at_ = -1;
            }
            if (stopping_) return;
        }
        std::size_t got = 0;
        std::exception_ptr read_failure;
        try {
            got = read_(data, piece_bytes_);
        } catch (...) {
            read_failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (read_failure) {
                read_failure_ = read_failure;
            } else if (got == 0) {
                at_end_ = true;
            } else {
                sizes_[static_cast<std::size_t>(piece % n_buffers)] = got;
                n_read_ = piece + 1;
            }
            if (stopping_) return;  // no write after a stop: the owner has left
        }
        has_piece_.notify_one();
        if (read_failure || got == 0) return;
        std::exception_ptr write_failure;
        try {
            write_(data, got);
        } catch (...) {
            write_failure = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (write_failure) {
                write_failure_ = write_failure;
            } else {
                n_written_ = piece + 1;
            }
        }
        has_piece_.notify_one();
        if (write_failure) return;
    }
}

}  // namespace kvr::sample_library

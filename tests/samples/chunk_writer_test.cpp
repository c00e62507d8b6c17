// A copy's pieces written on a thread of their own while the owner works on the same bytes.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "samples/chunk_writer_internal.h"

namespace kvr::sample_library {
namespace {

TEST(ChunkWriter, WritesEachPieceInOrderOnItsOwnThreadWhileTheOwnerReadsIt) {
    std::string written;
    std::vector<std::thread::id> writers;
    std::string buffer;
    {
        ChunkWriter writer([&](const char* data, std::size_t size) {
            written.append(data, size);
            writers.push_back(std::this_thread::get_id());
        });
        // The owner refills the one buffer only after each wait, as a copy does.
        for (const std::string piece : {"first ", "", "second piece ", "x"}) {
            buffer = piece;
            writer.start(buffer.data(), buffer.size());
            EXPECT_EQ(buffer, piece);  // the owner reads the bytes meanwhile
            writer.wait();
        }
    }
    EXPECT_EQ(written, "first second piece x");
    ASSERT_EQ(writers.size(), 4u);
    for (const std::thread::id id : writers) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, writers.front());
    }
}

TEST(ChunkWriter, AFailingWriteComesBackFromWaitAndLeavesTheWriterUsable) {
    int calls = 0;
    std::string written;
    ChunkWriter writer([&](const char* data, std::size_t size) {
        if (++calls == 2) throw std::runtime_error("disk full");
        written.append(data, size);
    });
    const std::string a = "a", b = "b", c = "c";
    writer.start(a.data(), a.size());
    writer.wait();
    writer.start(b.data(), b.size());
    try {
        writer.wait();
        ADD_FAILURE() << "the failed write was not reported";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "disk full");
    }
    writer.start(c.data(), c.size());
    EXPECT_NO_THROW(writer.wait());  // each failure is reported once
    EXPECT_EQ(written, "ac");
}

TEST(ChunkWriter, LeavingWithAPieceInHandWritesItBeforeTheThreadIsJoined) {
    std::atomic<bool> release{false};
    std::string written;
    const std::string piece = "last";
    {
        ChunkWriter writer([&](const char* data, std::size_t size) {
            while (!release.load()) std::this_thread::yield();
            written.append(data, size);
        });
        writer.start(piece.data(), piece.size());
        release.store(true);
    }  // no wait(): the destructor waits for the piece, then joins
    EXPECT_EQ(written, "last");
    { ChunkWriter idle([](const char*, std::size_t) {}); }  // no piece at all: joins at once
}

}  // namespace
}  // namespace kvr::sample_library

// A copy's reads and writes on a thread of their own, a few pieces ahead of the owner who works on each piece.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "samples/copy_ahead_internal.h"

namespace kvr::sample_library {
namespace {

// The two ends of a copy: a source read piece by piece and the written bytes, with the threads that did it.
struct Ends {
    explicit Ends(std::string bytes) : source(std::move(bytes)) {}

    PieceCopier::Read reader() {
        return [this](char* data, std::size_t capacity) {
            readers.push_back(std::this_thread::get_id());
            const std::string piece = source.substr(std::min(offset, source.size()), capacity);
            offset += piece.size();
            piece.copy(data, piece.size());
            return piece.size();
        };
    }
    PieceCopier::Write writer() {
        return [this](const char* data, std::size_t size) {
            written.append(data, size);
            writers.push_back(std::this_thread::get_id());
        };
    }

    const std::string source;
    std::size_t offset = 0;  // the copying thread's, like the rest below, until the copier is gone
    std::string written;
    std::vector<std::thread::id> readers;
    std::vector<std::thread::id> writers;
};

TEST(PieceCopier, CopiesEachPieceInOrderOnOneThreadOfItsOwnAtMostItsBuffersAhead) {
    struct Case {
        std::size_t size, piece_bytes, n_buffers;
    };
    for (const Case c : {Case{0, 4, 1}, Case{1, 4, 2}, Case{10, 4, 1}, Case{12, 4, 3}, Case{1000, 7, 4}}) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, pieces of " << c.piece_bytes << ", " << c.n_buffers
                                        << " buffers");
        std::string bytes(c.size, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
        Ends ends(bytes);
        std::atomic<std::size_t> handed_back{0};
        std::atomic<bool> too_far_ahead{false};
        const PieceCopier::Read read = ends.reader();
        std::vector<std::string> pieces;
        {
            PieceCopier copier(
                [&](char* data, std::size_t capacity) {
                    // The piece about to be read may only go into a buffer the owner has handed back.
                    if (ends.readers.size() >= handed_back.load() + c.n_buffers) too_far_ahead.store(true);
                    return read(data, capacity);
                },
                ends.writer(), c.piece_bytes, c.n_buffers);
            for (std::string_view piece; !(piece = copier.next()).empty();) {
                pieces.emplace_back(piece);
                EXPECT_EQ(piece, pieces.back());  // the bytes hold still while the owner works on them
                ++handed_back;
                copier.release();
            }
            EXPECT_TRUE(copier.next().empty());  // the end stays the end
        }
        EXPECT_FALSE(too_far_ahead.load());
        EXPECT_EQ(ends.written, bytes);
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_LE(piece.size(), c.piece_bytes);
            joined += piece;
        }
        EXPECT_EQ(joined, bytes);
        EXPECT_EQ(pieces.size(), (c.size + c.piece_bytes - 1) / c.piece_bytes);
        ASSERT_EQ(ends.readers.size(), pieces.size() + 1);  // the last read finds the end
        ASSERT_EQ(ends.writers.size(), pieces.size());
        for (const std::thread::id id : ends.readers) {
            EXPECT_NE(id, std::this_thread::get_id());
            EXPECT_EQ(id, ends.readers.front());
        }
        for (const std::thread::id id : ends.writers) EXPECT_EQ(id, ends.readers.front());
    }
}

TEST(PieceCopier, AFailureComesBackAtItsPieceAfterTheEarlierOnesAndStopsTheCopy) {
    // A write failing at the second piece: that piece was read, its release() fails, nothing more is read.
    {
        Ends ends("aabbccdd");
        const PieceCopier::Write write = ends.writer();
        int writes = 0;
        {
            PieceCopier copier(
                ends.reader(),
                [&](const char* data, std::size_t size) {
                    if (++writes == 2) throw std::runtime_error("disk full");
                    write(data, size);
                },
                2, 3);
            EXPECT_EQ(copier.next(), "aa");
            EXPECT_NO_THROW(copier.release());
            EXPECT_EQ(copier.next(), "bb");
            try {
                copier.release();
                ADD_FAILURE() << "the failed write was not reported";
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "disk full");
            }
            EXPECT_THROW(copier.next(), std::runtime_error);  // no wait for a piece that is never read
        }
        EXPECT_EQ(ends.written, "aa");
        EXPECT_EQ(ends.readers.size(), 2u);
        EXPECT_EQ(writes, 2);
    }
    // A read failing at the third piece: the two before are given and written, then next() fails.
    {
        Ends ends("aabbccdd");
        const PieceCopier::Read read = ends.reader();
        int reads = 0;
        {
            PieceCopier copier(
                [&](char* data, std::size_t capacity) {
                    if (++reads == 3) throw std::runtime_error("unreadable");
                    return read(data, capacity);
                },
                ends.writer(), 2, 1);
            for (const char* expected : {"aa", "bb"}) {
                EXPECT_EQ(copier.next(), expected);
                EXPECT_NO_THROW(copier.release());
            }
            EXPECT_THROW(copier.next(), std::runtime_error);
        }
        EXPECT_EQ(ends.written, "aabb");
        EXPECT_EQ(reads, 3);
    }
}

TEST(PieceCopier, LeavingMidCopyStopsTheThreadAfterTheReadInHand) {
    // The owner leaves holding the first piece: the thread reads at most into the other buffer, then stops.
    {
        Ends ends("aabbccddee");
        {
            PieceCopier copier(ends.reader(), ends.writer(), 2, 2);
            EXPECT_EQ(copier.next(), "aa");
        }
        EXPECT_LE(ends.readers.size(), 2u);
        EXPECT_LE(ends.writers.size(), 2u);
        EXPECT_EQ(ends.written, std::string("aabb").substr(0, 2 * ends.writers.size()));
    }
    // The owner leaves while a read is in hand: the destructor returns only once that read has ended.
    {
        std::atomic<bool> reading{false};
        std::atomic<bool> go_on{false};
        std::atomic<bool> read_ended{false};
        std::thread releaser;
        {
            PieceCopier copier(
                [&](char* data, std::size_t) {
                    reading.store(true);
                    while (!go_on.load()) std::this_thread::yield();
                    data[0] = 'x';
                    read_ended.store(true);
                    return std::size_t{1};
                },
                [](const char*, std::size_t) {}, 1, 1);
            while (!reading.load()) std::this_thread::yield();
            releaser = std::thread([&] { go_on.store(true); });
        }
        EXPECT_TRUE(read_ended.load());
        releaser.join();
    }
    {
        PieceCopier idle([](char*, std::size_t) { return std::size_t{0}; }, [](const char*, std::size_t) {}, 4, 2);
    }
}

}  // namespace
}  // namespace kvr::sample_library

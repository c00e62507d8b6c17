// The digest taken behind a part file's writer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "samples/trailing_digest_internal.h"
#include "support/temp_dir.h"
#include "transfer_test_support.h"

namespace kvr::sample_library {
namespace {

// A part file opened as the transfers open it, closed when the test ends.
class TrailingDigestTest : public testing::Test {
protected:
    std::FILE* open_part(const char* mode = "w+b") {
        stream = open_file_(part, mode);
        EXPECT_NE(stream, nullptr);
        std::setvbuf(stream, nullptr, _IONBF, 0);
        return stream;
    }
    void append(const std::string& bytes) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), stream), bytes.size());
        written += static_cast<std::int64_t>(bytes.size());
    }
    ~TrailingDigestTest() override {
        if (stream) std::fclose(stream);
    }

    test::TempDir dir;
    std::filesystem::path part = dir.path() / "Kit.flac.part";
    std::FILE* stream = nullptr;
    std::int64_t written = 0;
};

TEST_F(TrailingDigestTest, CoversEveryReportedByteWhateverThePiecesAndReports) {
    const std::string bytes = test::clip_bytes(3 * CHUNK_BYTES_ + 1234);
    // Piece sizes written between reports: single bytes, a chunk and more, several pieces per report.
    const std::vector<std::vector<std::size_t>> cases = {
        {}, {1}, {CHUNK_BYTES_ + 1, 7, 2 * CHUNK_BYTES_ + 1226}, {bytes.size()}};
    for (const auto& pieces : cases) {
        SCOPED_TRACE(pieces.size());
        open_part();
        written = 0;
        TrailingDigest digest(stream, part);
        std::size_t at = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            append(bytes.substr(at, pieces[i]));
            at += pieces[i];
            if (i % 2 == 1 || i + 1 == pieces.size()) digest.wrote(written);
        }
        EXPECT_EQ(digest.finish(), sha256_hex_(bytes.substr(0, at)));
        std::fclose(stream);
        stream = nullptr;
    }
}

TEST_F(TrailingDigestTest, AFileCutShortBehindTheWriterGivesNoDigest) {
    open_part();
    TrailingDigest digest(stream, part);
    append(test::clip_bytes(2 * CHUNK_BYTES_));
    ASSERT_EQ(::ftruncate(::fileno(stream), CHUNK_BYTES_), 0);
    digest.wrote(written);
    EXPECT_EQ(digest.finish(), std::nullopt);
}

TEST_F(TrailingDigestTest, AFileThatCannotBeReadBackFailsFinishWithItsError) {
    open_part("wb");  // write-only: reading it back fails
    TrailingDigest digest(stream, part);
    append("bytes");
    digest.wrote(written);
    try {
        digest.finish();
        ADD_FAILURE() << "a digest of a file that could not be read";
    } catch (const OsError& error) {
        EXPECT_EQ(std::string(error.what()), "[Errno 9] Bad file descriptor: '" + part.string() + "'");
    }
}

// The threads of this process, as the kernel lists them.
std::size_t thread_count() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// True once `condition` holds; false when it still does not after a generous deadline.
template <class Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(TrailingDigestTest, LeavingWithoutFinishingStopsTheWorker) {
    open_part();
    const std::size_t before = thread_count();
    for (const bool report : {false, true}) {
        SCOPED_TRACE(report ? "with bytes reported" : "with nothing reported");
        {
            TrailingDigest digest(stream, part);
            EXPECT_EQ(thread_count(), before + 1);  // its worker
            append(test::clip_bytes(8 * CHUNK_BYTES_));
            if (report) digest.wrote(written);
        }
        // The worker is gone: left to itself it would wait for more bytes for ever. (The kernel drops a joined
        // thread's entry just after the join returns.)
        EXPECT_TRUE(eventually([&] { return thread_count() == before; }));
    }
}

}  // namespace
}  // namespace kvr::sample_library

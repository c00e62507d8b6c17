// The capped whole-file reader: the cap is checked before a regular file is read and while a stream is, the
// refusal names the file and the cap, and a FIFO without a writer never blocks the open.
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/capped_read.h"
#include "support/temp_dir.h"

namespace kvr::capped_read {
namespace {

namespace fs = std::filesystem;

constexpr FileKind SMALL{"test file", 16};

// The error code of the filesystem_error `read_file` throws, or 0 when it throws none of that kind.
int read_errno(const fs::path& path, Streams streams = Streams::read) {
    try {
        (void)read_file(path, SMALL, streams);
    } catch (const fs::filesystem_error& e) {
        return e.code().value();
    }
    return 0;
}

TEST(CappedRead, AFileUpToItsCapIsReadWholeAndOneByteMoreIsRefusedNamingTheFileAndTheCap) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        bool refused;
    };
    const Case cases[] = {
        {"empty", "", false},
        {"short", "abc\0def", false},
        {"at_cap", std::string(16, 'x'), false},
        {"over_cap", std::string(17, 'x'), true},
        {"far_over", std::string(1 << 20, '\0'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.write(c.name, c.bytes);
        if (!c.refused) {
            EXPECT_EQ(read_file(path, SMALL), c.bytes);
            continue;
        }
        try {
            (void)read_file(path, SMALL);
            ADD_FAILURE() << "read";
        } catch (const FileTooLargeError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + path.string() + "' is larger than 16 bytes, the most a test file may hold");
            EXPECT_EQ(e.path(), path);
        }
    }
}

TEST(CappedRead, AStreamWithoutEndIsStoppedAtTheCap) {
    // /dev/zero has no size to check first: the cap holds while it is read.
    const FileKind kind{"reference text", 2 * MIB};
    try {
        (void)read_file("/dev/zero", kind);
        ADD_FAILURE() << "read";
    } catch (const FileTooLargeError& e) {
        EXPECT_EQ(std::string(e.what()), "'/dev/zero' is larger than 2 MiB, the most a reference text may hold");
    }
    EXPECT_EQ(read_errno("/dev/zero", Streams::refuse), EINVAL);
}

TEST(CappedRead, FoldersMissingFilesAndFifosAreRefusedOrReadWithoutWaiting) {
    test::TempDir dir;
    fs::create_directories(dir / "folder");
    EXPECT_EQ(read_errno(dir / "folder"), EISDIR);
    EXPECT_EQ(read_errno(dir / "missing"), ENOENT);
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_file(fifo, SMALL), "");  // no writer: empty at once, the open does not wait for one
    EXPECT_EQ(read_errno(fifo, Streams::refuse), EINVAL);
}

TEST(CappedRead, CapsAreWrittenInMebibytesWhenWhole) {
    EXPECT_EQ(cap_text(MIB), "1 MiB");
    EXPECT_EQ(cap_text(512 * MIB), "512 MiB");
    EXPECT_EQ(cap_text(MIB + 1), "1048577 bytes");
    EXPECT_EQ(cap_text(16), "16 bytes");
}

}  // namespace
}  // namespace kvr::capped_read

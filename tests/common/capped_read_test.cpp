// The capped whole-file reader: the cap is checked before a regular file is read and while a pipe is, the
// refusal names the file and the cap, and what file_opening's rule refuses (folders, devices, a FIFO without a
// writer) is refused with its reason without being read or waited for.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/capped_read.h"
#include "support/temp_dir.h"

namespace kvr::capped_read {
namespace {

namespace fs = std::filesystem;
using file_opening::Pipes;

constexpr FileKind SMALL{"test file", 16};

// The error code of the filesystem_error `read_file` throws, or 0 when it throws none of that kind.
int read_errno(const fs::path& path) {
    try {
        (void)read_file(path, SMALL);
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
            EXPECT_EQ(std::string(e.what()),
                      "'" + path.string() + "' is larger than 16 bytes, the most a test file may hold");
            EXPECT_EQ(e.path(), path);
        }
    }
}

TEST(CappedRead, APipeWithoutEndIsStoppedAtTheCap) {
    // A pipe has no size to check first: the cap holds while it is read. The writer never ends on its own; it
    // stops when the reader has gone.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::thread writer([fd = fds[1]] {
        sigset_t pipe_signal;  // a write after the reader went fails with EPIPE instead of ending the test
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        const std::string block(1 << 16, '\0');
        while (::write(fd, block.data(), block.size()) > 0) {}
        ::close(fd);
    });
    const FileKind kind{"reference text", 2 * MIB};
    const std::string path = "/dev/fd/" + std::to_string(fds[0]);
    try {
        (void)read_file(path, kind);
        ADD_FAILURE() << "read";
    } catch (const FileTooLargeError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + path + "' is larger than 2 MiB, the most a reference text may hold");
    }
    ::close(fds[0]);  // the writer's next write fails
    writer.join();
}

// What is not a regular file or a pipe is refused by file_opening's rule with its reason, before anything is
// read: a device such as /dev/zero is never read at all, and a FIFO that no program writes to is refused at
// once instead of reading as empty.
TEST(CappedRead, FoldersDevicesAndIdleFifosAreRefusedWithTheirReason) {
    test::TempDir dir;
    fs::create_directories(dir / "folder");
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        fs::path path;
        Pipes pipes;
        int code;
        std::string reason;
    } cases[] = {
        {dir / "folder", Pipes::accepted, EISDIR, file_opening::FOLDER},
        {"/dev/zero", Pipes::accepted, EINVAL, file_opening::SPECIAL_FILE},
        {"/dev/zero", Pipes::refused, EINVAL, file_opening::SPECIAL_FILE},
        {fifo, Pipes::accepted, EINVAL, file_opening::PIPE_WITHOUT_WRITER},
        {fifo, Pipes::refused, EINVAL, file_opening::PIPE_REFUSED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string() + (c.pipes == Pipes::refused ? " (pipes refused)" : ""));
        try {
            (void)read_file(c.path, SMALL, c.pipes);
            ADD_FAILURE() << "read";
        } catch (const NotAFileError& e) {
            EXPECT_EQ(e.code().value(), c.code);
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_EQ(e.path1(), c.path);
        }
    }
    EXPECT_EQ(read_errno(dir / "missing"), ENOENT);
}

TEST(CappedRead, AFifoThatHoldsDataIsReadToItsEnd) {
    test::TempDir dir;
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int writer = ::open(fifo.c_str(), O_RDWR);
    const int keeper = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // keeps the written bytes in the pipe
    ASSERT_EQ(::write(writer, "text", 4), 4);
    ::close(writer);
    EXPECT_EQ(read_file(fifo, SMALL), "text");
    ::close(keeper);
}

TEST(CappedRead, CapsAreWrittenInMebibytesWhenWhole) {
    EXPECT_EQ(cap_text(MIB), "1 MiB");
    EXPECT_EQ(cap_text(512 * MIB), "512 MiB");
    EXPECT_EQ(cap_text(MIB + 1), "1048577 bytes");
    EXPECT_EQ(cap_text(16), "16 bytes");
}

}  // namespace
}  // namespace kvr::capped_read

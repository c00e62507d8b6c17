// Opening outside paths for reading: a regular file opens; a FIFO opens without waiting, taken only when a
// program writes to it or it holds data, refused otherwise (or always, when pipes are refused); folders,
// devices and missing paths are refused with their reason; the descriptor reads blocking.
#include "common/file_opening.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace kvr::file_opening {
namespace {

// What opening `path` says: "" when it opens (the descriptor is checked and closed), else the refusal.
std::string opening(const std::string& path, Pipes pipes) {
    try {
        const int fd = open_for_reading(path, pipes);
        const int flags = ::fcntl(fd, F_GETFL);
        const int fd_flags = ::fcntl(fd, F_GETFD);
        ::close(fd);
        if (flags & O_NONBLOCK) return "left non-blocking";
        if (!(fd_flags & FD_CLOEXEC)) return "inherited by children";
        return "";
    } catch (const OpenForReadingError& e) {
        return e.what();
    }
}

TEST(FileOpening, EachKindOfPathOpensOrIsRefusedWithItsReason) {
    test::TempDir dir;
    dir.write("take.wav", "RIFF");
    ASSERT_EQ(::mkfifo(dir.file("idle.fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("fed.fifo").c_str(), 0600), 0);
    const int writer = ::open(dir.file("fed.fifo").c_str(), O_RDWR);  // a program holding it open for writing
    ASSERT_GE(writer, 0);
    const struct {
        std::string path;
        std::string accepted;  // with pipes accepted
        std::string refused;   // with pipes refused
    } cases[] = {
        {dir.file("take.wav"), "", ""},
        {dir.file("idle.fifo"), PIPE_WITHOUT_WRITER, PIPE_REFUSED},
        {dir.file("fed.fifo"), "", PIPE_REFUSED},
        {dir.path().string(), FOLDER, FOLDER},
        {"/dev/null", SPECIAL_FILE, SPECIAL_FILE},
        {dir.file("missing"), "No such file or directory", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(opening(c.path, Pipes::accepted), c.accepted);
        EXPECT_EQ(opening(c.path, Pipes::refused), c.refused);
    }
    ::close(writer);
    EXPECT_EQ(special_file_reason(dir.file("idle.fifo")), PIPE_REFUSED);
    EXPECT_EQ(special_file_reason("/dev/null"), SPECIAL_FILE);
    for (const std::string& other : {dir.file("take.wav"), dir.path().string(), dir.file("missing")})
        EXPECT_EQ(special_file_reason(other), std::nullopt) << other;
}

TEST(FileOpening, AFifoThatHoldsDataIsReadAfterItsWriterWent) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("f").c_str(), 0600), 0);
    const int writer = ::open(dir.file("f").c_str(), O_RDWR);
    const int keeper = ::open(dir.file("f").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_EQ(::write(writer, "abc", 3), 3);
    ::close(writer);
    const int fd = open_for_reading(dir.file("f"), Pipes::accepted);
    char got[8] = {};
    EXPECT_EQ(::read(fd, got, sizeof got), 3);  // then the end: no writer is left
    EXPECT_EQ(::read(fd, got, sizeof got), 0);
    EXPECT_EQ(std::string(got, 3), "abc");
    ::close(fd);
    ::close(keeper);
}

}  // namespace
}  // namespace kvr::file_opening

// The float audio writer shared by the console program and the GUI export: deterministic bytes, samples and
// shape read back, links written through, and failures that keep an existing file and leave no temporary file.
#include "pipeline/float_audio_writer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "pipeline/recording_reader.h"
#include "support/temp_dir.h"

namespace kvr::float_audio_writer {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::TempDir;

std::vector<float> ramp(std::size_t n) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<float>(i % 97) / 97.0f - 0.5f;
    return v;
}

bool has_part_file(const TempDir& dir) {
    const auto names = dir.listing();
    return std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".part"); });
}

TEST(FloatAudioWriter, WritesFloatSamplesWithoutPeakChunkAndIdenticalBytesEachTime) {
    TempDir dir;
    const std::vector<float> samples = ramp(2 * 4800);
    write_float_audio(dir / "a.wav", samples, 2, 16000);
    write_float_audio(dir / "b.WAV", samples, 2, 16000);
    const std::string a = slurp(dir / "a.wav");
    EXPECT_EQ(a, slurp(dir / "b.WAV"));
    EXPECT_EQ(a.find("PEAK"), std::string::npos);
    EXPECT_EQ(a.substr(0, 4), "RIFF");
    const recording_reader::Recording back = recording_reader::read_recording((dir / "a.wav").string());
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.sr, 16000);
    EXPECT_EQ(back.frames, 4800);
    EXPECT_EQ(back.samples, samples);
    EXPECT_FALSE(has_part_file(dir));
}

TEST(FloatAudioWriter, ReplacesAnExistingFileAndWritesThroughALink) {
    TempDir dir;
    dir.write("real.wav", "old");
    fs::create_symlink("real.wav", dir / "link.wav");
    write_float_audio(dir / "link.wav", ramp(100), 1, 48000);
    EXPECT_TRUE(fs::is_symlink(dir / "link.wav"));
    EXPECT_EQ(recording_reader::read_recording(dir.file("real.wav")).frames, 100);
}

// Failures found before or while writing: the existing file keeps its bytes, no temporary file stays, and the
// reason names no path.
TEST(FloatAudioWriter, FailuresKeepTheOldFileAndLeaveNoTemporaryFile) {
    struct Case {
        const char* name;
        const char* target;
        int channels;
        const char* reason;
    };
    const Case cases[] = {
        {"unknown container", "out.xyz", 1, "no audio container is known for the extension '.xyz'"},
        {"container without float samples", "out.voc", 1, "the container cannot hold 32-bit float samples"},
        {"no channels", "out.wav", 0, "the container cannot hold 32-bit float samples"},
        {"a folder at the path", "taken.wav", 1, "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directory(dir / "taken.wav");
        dir.write(c.target == std::string("taken.wav") ? "keep.wav" : c.target, "old bytes");
        try {
            write_float_audio(dir / c.target, ramp(64), c.channels, 48000);
            ADD_FAILURE() << "no error";
        } catch (const FloatAudioWriteError& e) {
            EXPECT_EQ(std::string(e.what()), c.reason);
            EXPECT_FALSE(e.link_end());
        }
        if (c.target != std::string("taken.wav")) {
            EXPECT_EQ(slurp(dir / c.target), "old bytes");
        }
        EXPECT_FALSE(has_part_file(dir));
    }
}

TEST(FloatAudioWriter, ALinkToAFolderNamesWhereItEnds) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    fs::create_symlink("folder", dir / "out.wav");
    try {
        write_float_audio(dir / "out.wav", ramp(8), 1, 48000);
        ADD_FAILURE() << "no error";
    } catch (const FloatAudioWriteError& e) {
        ASSERT_TRUE(e.link_end());
        EXPECT_EQ(*e.link_end(), dir / "folder");
        EXPECT_EQ(std::string(e.what()), "the link leads to " + (dir / "folder").string() + ", not a regular file");
    }
}

// The id of a process that has ended (and been reaped), so no process runs under it.
pid_t ended_process() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// A process killed outright leaves its temporary file; the next write of the same target removes it. The
// temporary files of a process still running, of this process and of other targets stay, as do look-alikes.
TEST(FloatAudioWriter, AStaleTemporaryFileOfTheTargetIsRemovedByTheNextWrite) {
    TempDir dir;
    const std::string dead = std::to_string(ended_process());
    const std::string alive = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    const std::vector<std::string> stale = {".out.wav." + dead + ".0.part", ".out.wav." + dead + ".17.part"};
    const std::vector<std::string> kept = {
        ".out.wav." + alive + ".0.part",   // its writer still runs
        ".out.wav." + self + ".99.part",   // a write of this process in progress
        ".other.wav." + dead + ".0.part",  // another target
        ".out.wav." + dead + ".part",      // not a name the writer makes
        ".out.wav.x" + dead + ".0.part",  "out.wav." + dead + ".0.part",
    };
    for (const auto& name : stale) dir.write(name, "half a file");
    for (const auto& name : kept) dir.write(name, "other");
    fs::create_directory(dir / (".out.wav." + dead + ".1.part"));  // not a file: left alone
    write_float_audio(dir / "out.wav", ramp(480), 1, 48000);
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_EQ(slurp(dir / name), "other") << name;
    EXPECT_TRUE(fs::is_directory(dir / (".out.wav." + dead + ".1.part")));
    EXPECT_EQ(recording_reader::read_recording((dir / "out.wav").string()).frames, 480);
}

// A write that fails half-way (the file-size limit is hit while samples are written, as a full disk would):
// the old file is kept and the temporary file removed. Run in a child so the limit stays there.
TEST(FloatAudioWriter, AWriteFailingHalfWayKeepsTheOldFile) {
    TempDir dir;
    dir.write("out.wav", "old bytes");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        try {
            write_float_audio(dir / "out.wav", ramp(1 << 20), 1, 48000);
        } catch (const FloatAudioWriteError&) {
            ::_exit(0);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(4);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit, 3: another error, 4: no error";
    EXPECT_EQ(slurp(dir / "out.wav"), "old bytes");
    EXPECT_FALSE(has_part_file(dir));
}

// The file written piece by piece has the bytes of the one-call write; dropped before commit, it leaves the old
// file and no temporary file.
TEST(FloatAudioWriter, PieceByPieceEqualsOneCallAndUncommittedLeavesNothing) {
    TempDir dir;
    const std::vector<float> samples = ramp(2 * 10000);
    write_float_audio(dir / "whole.wav", samples, 2, 44100);
    {
        FloatAudioFile file(dir / "pieces.wav", 2, 44100);
        for (std::size_t at = 0; at < samples.size(); at += 2 * 3001) {
            const std::size_t n = std::min<std::size_t>(2 * 3001, samples.size() - at);
            file.write(std::span<const float>(samples.data() + at, n));
        }
        file.write({});
        file.commit();
        EXPECT_THROW(file.write(std::span<const float>(samples.data(), 2)), FloatAudioWriteError);
    }
    EXPECT_EQ(slurp(dir / "pieces.wav"), slurp(dir / "whole.wav"));
    {
        FloatAudioFile file(dir / "whole.wav", 1, 8000);
        file.write(std::span<const float>(samples.data(), 10));
    }
    EXPECT_EQ(recording_reader::read_recording(dir.file("whole.wav")).samples, samples);
    EXPECT_FALSE(has_part_file(dir));
}

}  // namespace
}  // namespace kvr::float_audio_writer

// The programs' one open of sound files: what a failed open says is its own, also while other threads open,
// read and write files (the library keeps a failed open's error in variables of the whole process).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/sound_files/sound_file_open.h"
#include "support/temp_dir.h"

namespace kvr::sound_file_open {
namespace {

// A 16-bit WAV header (RIFF, fmt, data) declaring `channels` channels and holding `frames` frames of silence.
std::string wav_bytes(std::uint16_t channels, std::uint32_t frames) {
    std::string out;
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    const std::uint32_t data = frames * channels * 2u;
    out += "RIFF";
    put(36 + data, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(48000, 4);
    put(48000u * channels * 2u, 4);
    put(channels * 2u, 2);
    put(16, 2);
    out += "data";
    put(data, 4);
    out.append(data, '\0');
    return out;
}

struct Refused {
    std::string path;
    std::string text;  // what the library says of it when nothing else opens a file
};

TEST(SoundFileOpen, AFailedOpenSaysItsOwnErrorWhileOtherThreadsOpenFiles) {
    test::TempDir dir;
    const std::string good = dir.write("good.wav", wav_bytes(2, 4800)).string();
    std::vector<Refused> refused = {
        {dir.file("missing.wav"), ""},
        {dir.write("text.wav", std::string(4000, 'z')).string(), ""},
        {dir.write("no_channels.wav", wav_bytes(0, 0)).string(), ""},
    };
    for (Refused& r : refused) {
        SF_INFO info{};
        const Opened alone = open(r.path.c_str(), SFM_READ, info);
        ASSERT_EQ(alone.file, nullptr) << r.path;
        EXPECT_NE(alone.error, SF_ERR_NO_ERROR) << r.path;
        r.text = alone.text;
    }
    EXPECT_NE(refused[0].text, refused[1].text);
    EXPECT_NE(refused[1].text, refused[2].text);

    constexpr int kRounds = 300;
    std::atomic<int> wrong{0};
    std::atomic<int> good_failed{0};
    std::vector<std::string> first_wrong(refused.size());
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < refused.size(); ++k) {
        threads.emplace_back([&, k] {
            for (int round = 0; round < kRounds; ++round) {
                SF_INFO info{};
                const Opened opened = open(refused[k].path.c_str(), SFM_READ, info);
                if (opened.file) sf_close(opened.file);
                if (opened.file || opened.text != refused[k].text) {
                    if (wrong.fetch_add(1) == 0) first_wrong[k] = opened.text;
                }
            }
        });
    }
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            const std::string written = dir.file("written" + std::to_string(t) + ".wav");
            std::vector<float> samples(std::size_t{2} * 480);
            for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.25f * std::sin(0.01f * float(i));
            for (int round = 0; round < kRounds; ++round) {
                SF_INFO read_info{};
                const Opened read = round % 2 ? open(good.c_str(), SFM_READ, read_info)
                                              : open_descriptor(::open(good.c_str(), O_RDONLY), SFM_READ, read_info);
                if (!read.file || read_info.frames != 4800) good_failed.fetch_add(1);
                if (read.file) sf_close(read.file);
                SF_INFO write_info{};
                write_info.samplerate = 48000;
                write_info.channels = 2;
                write_info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
                const Opened out = open(written.c_str(), SFM_WRITE, write_info);
                if (!out.file) {
                    good_failed.fetch_add(1);
                    continue;
                }
                sf_writef_float(out.file, samples.data(), 480);
                sf_close(out.file);
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0) << "a refused file was reported as: " << first_wrong[0] << first_wrong[1]
                               << first_wrong[2];
    EXPECT_EQ(good_failed.load(), 0);
}

TEST(SoundFileOpen, ADescriptorIsTheFilesAndClosedByAFailedOpen) {
    test::TempDir dir;
    const std::string text = dir.write("text.wav", std::string(4000, 'z')).string();
    const int fd = ::open(text.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    SF_INFO info{};
    const Opened opened = open_descriptor(fd, SFM_READ, info);
    EXPECT_EQ(opened.file, nullptr);
    EXPECT_EQ(opened.error, SF_ERR_UNRECOGNISED_FORMAT);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "closed";
}

// Every open of a sound file in the programs, their tests and benches is this one: a call of the library's own
// opens anywhere else would set its error variables beside the serialised ones. The neural engines' stand-ins are
// programs of their own in C (their process holds no other open).
TEST(SoundFileOpen, NoOtherSourceCallsTheLibrarysOpens) {
    namespace fs = std::filesystem;
    const fs::path root = KVR_TEST_SOURCE_DIR;
    const fs::path own = root / "src/common/sound_files";
    const fs::path standins = root / "tests/calibrator/standins";
    const std::regex call(std::string("\\bsf_") + "open(_fd|_virtual)?\\s*\\(");
    std::vector<std::string> callers;
    for (const char* folder : {"src", "tests", "bench", "fuzz"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || entry.path().parent_path() == own ||
                entry.path().parent_path() == standins ||
                (extension != ".cpp" && extension != ".h" && extension != ".c"))
                continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (std::regex_search(text, call)) callers.push_back(fs::relative(entry.path(), root).string());
        }
    }
    EXPECT_TRUE(callers.empty()) << "open sound files through sound_file_open.h: " << ::testing::PrintToString(callers);
}

}  // namespace
}  // namespace kvr::sound_file_open

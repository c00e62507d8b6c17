// The recording reader in chunks: the stream gives the same frames as the whole-file read, refuses a short
// file only once it has read what the file holds, reads a file of unknown length to its end, and tells an empty
// recording from a data chunk shorter than one frame; a declared length is trusted for streaming only when it
// holds, and a read capped for recordings of unknown length refuses one that holds more; 16-bit samples read
// as the library's own float read gives them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "common/sound_files/sound_file_open.h"
#include "pipeline/recording_reader.h"
#include "support/hostile_recordings.h"
#include "support/temp_dir.h"

namespace kvr::recording_reader {
namespace {

// Every frame through the stream, `chunk` frames per read; rethrows finish()'s refusal.
std::vector<float> read_in_chunks(RecordingStream& stream, std::int64_t chunk) {
    std::vector<float> all;
    std::vector<float> buf(static_cast<std::size_t>(chunk * stream.channels()));
    while (const std::int64_t got = stream.read(buf.data(), chunk))
        all.insert(all.end(), buf.begin(), buf.begin() + got * stream.channels());
    stream.finish();
    return all;
}

// The kind of `f`'s refusal, or none.
std::optional<ReadFailure> kind_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const RecordingReadError& e) {
        return e.kind();
    }
    return std::nullopt;
}

std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const RecordingReadError& e) {
        return e.what();
    }
    return "no error";
}

TEST(RecordingStream, ChunkedReadsEqualTheWholeFileRead) {
    test::TempDir dir;
    const std::vector<float> audio = test::noise_frames(3, 5000);
    test::write_audio(dir.file("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_24, 3, 16000, audio);
    test::write_bytes(
        dir.file("u.flac"),
        test::flac_claiming(test::encoded(dir.file("t"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 3, 16000, audio), 0));
    for (const char* name : {"a.wav", "u.flac"}) {
        SCOPED_TRACE(name);
        const Recording whole = read_recording(dir.file(name));
        RecordingStream stream(dir.file(name));
        EXPECT_EQ(stream.declared_frames().has_value(), std::string(name) == "a.wav");
        EXPECT_EQ(read_in_chunks(stream, 777), whole.samples);
        EXPECT_EQ(stream.frames_read(), 5000);
        EXPECT_EQ(whole.frames, 5000);
    }
}

TEST(RecordingStream, RefusalsAndEmptyRecordings) {
    test::TempDir dir;
    const std::vector<float> audio = test::noise_frames(2, 4800);
    const std::string wav = test::encoded(dir.file("t"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, audio);
    const std::string flac = test::encoded(dir.file("t"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, audio);
    std::string short_chunk = wav;
    test::put_le(short_chunk, short_chunk.find("data") + 4, 2, 4);
    // An RF64 file whose ds64 chunk declares more data than follows, its frame count left at 0 (as a writer
    // that counts no frames leaves it) or telling the truth: the same cut as a RIFF data chunk's.
    const std::string rf64 = test::encoded(dir.file("t"), SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 48000, audio);
    const auto rf64_claiming = [&](std::uint64_t data_bytes, std::uint64_t frames) {
        std::string bytes = rf64;
        test::put_le(bytes, bytes.find("ds64") + 16, data_bytes, 8);
        test::put_le(bytes, bytes.find("ds64") + 24, frames, 8);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;  // "" for an empty recording
    };
    const std::vector<Case> cases = {
        {"z.wav", test::encoded(dir.file("t"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, {}), ""},
        {"z.flac", test::flac_without_frames(flac), ""},
        {"short.wav", short_chunk,
         "the file is truncated (its data chunk holds 2 bytes, less than one frame of 4 bytes)"},
        {"cut.wav", wav.substr(0, wav.size() - 400),
         "the file is truncated (4700 frames present, more declared in its header)"},
        {"big.flac", test::flac_claiming(flac, 1u << 28),
         "the file is truncated (4800 of 268435456 frames could be read)"},
        {"head.wav", wav.substr(0, wav.find("data") + 6), "the file is truncated inside its headers"},
        {"size.rf64.wav", rf64_claiming(std::uint64_t{1} << 32, 0),
         "the file is truncated (4800 frames present, more declared in its header)"},
        {"size_count.rf64.wav", rf64_claiming(std::uint64_t{1} << 32, 4800),
         "the file is truncated (4800 frames present, more declared in its header)"},
        {"cut.rf64.wav", rf64.substr(0, rf64.size() - 400),
         "the file is truncated (4700 of 4800 frames could be read)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_bytes(dir.file(c.name), c.bytes);
        if (c.error.empty()) {
            const Recording r = read_recording(dir.file(c.name));
            EXPECT_EQ(r.frames, 0);
            EXPECT_TRUE(r.samples.empty());
            EXPECT_EQ(r.channels, 2);
            continue;
        }
        EXPECT_EQ(error_of([&] { read_recording(dir.file(c.name)); }), c.error);
        // In chunks: every read succeeds, the refusal comes with finish().
        RecordingStream stream(dir.file(c.name));
        std::vector<float> buf(2048);
        while (stream.read(buf.data(), 1024) > 0) {}
        EXPECT_EQ(error_of([&] { stream.finish(); }), c.error);
    }
}

// Each refusal carries its kind, for the sentence a window shows in its language.
TEST(RecordingStream, RefusalsCarryTheirKind) {
    test::TempDir dir;
    const std::vector<float> audio = test::noise_frames(2, 4800);
    const std::string wav = test::encoded(dir.file("t"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, audio);
    std::string no_channels = wav;
    test::put_le(no_channels, 22, 0, 2);
    std::string rate = wav;
    test::put_le(rate, 24, 9999991, 4);
    const std::pair<std::string, ReadFailure> cases[] = {
        {"not audio at all, just words", ReadFailure::NotRecognised},
        {wav.substr(0, wav.size() - 400), ReadFailure::Truncated},
        {no_channels, ReadFailure::NoChannels},
        {rate, ReadFailure::RateOutOfRange},
    };
    for (const auto& [bytes, kind] : cases) {
        test::write_bytes(dir.file("x.wav"), bytes);
        EXPECT_EQ(kind_of([&] { read_recording(dir.file("x.wav")); }), kind) << static_cast<int>(kind);
    }
    std::filesystem::create_directory(dir.file("folder.wav"));
    EXPECT_EQ(kind_of([&] { read_recording(dir.file("folder.wav")); }), ReadFailure::NotAFile);
}

// A file the library does not recognise keeps its reason while other threads open recordings at the same time
// (the library's error of a failed open is one variable of the process).
TEST(RecordingStream, ARefusalsReasonHoldsWhileOtherThreadsOpenRecordings) {
    test::TempDir dir;
    test::write_audio(dir.file("good.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, test::noise_frames(2, 480));
    test::write_bytes(dir.file("bad.wav"), "not audio at all, just words");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if ((i + t) % 2 == 0) {
                    RecordingStream good(dir.file("good.wav"));
                    continue;
                }
                try {
                    RecordingStream bad(dir.file("bad.wav"));
                    ++wrong;
                } catch (const RecordingReadError& e) {
                    if (e.kind() != ReadFailure::NotRecognised || std::string(e.what()) != "Format not recognised.")
                        ++wrong;
                }
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// A length that holds (WAV, RF64, FLAC) is trusted and the stream is back at the first frame, with the same
// frames as a whole read; a length that does not hold, none at all, or an empty recording is not trusted.
TEST(RecordingStream, DeclaredLengthIsTrustedOnlyWhenItHolds) {
    test::TempDir dir;
    const std::vector<float> audio = test::noise_frames(2, 4800);
    const std::string flac = test::encoded(dir.file("t"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, 48000, audio);
    const std::string wav = test::encoded(dir.file("t"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, audio);
    const std::string rf64 = test::encoded(dir.file("t"), SF_FORMAT_RF64 | SF_FORMAT_PCM_16, 2, 48000, audio);
    struct Case {
        const char* name;
        std::string bytes;
        bool trusted;
    };
    const std::vector<Case> cases = {
        {"a.wav", wav, true},
        {"a.rf64.wav", test::encoded(dir.file("t"), SF_FORMAT_RF64 | SF_FORMAT_PCM_24, 2, 48000, audio), true},
        {"a.flac", flac, true},
        {"big.flac", test::flac_claiming(flac, 1u << 28), false},
        {"unknown.flac", test::flac_claiming(flac, 0), false},
        {"cut.wav", wav.substr(0, wav.size() - 400), false},
        {"cut.rf64.wav", rf64.substr(0, rf64.size() - 400), false},
        {"z.wav", test::encoded(dir.file("t"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 48000, {}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::write_bytes(dir.file(c.name), c.bytes);
        RecordingStream stream(dir.file(c.name));
        ASSERT_EQ(stream.check_declared_length(), c.trusted);
        if (!c.trusted) continue;
        EXPECT_EQ(stream.declared_frames(), 4800);
        EXPECT_EQ(read_in_chunks(stream, 1000), read_recording(dir.file(c.name)).samples);
    }
}

// Paths that are not files are refused when opened, without waiting: a FIFO that no program writes to (opening
// it for reading would wait for a writer for ever), a folder, a device; a FIFO that a program writes to is read
// to its end like any stream.
TEST(RecordingStream, PathsThatAreNotFilesAreRefusedWithoutWaiting) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("idle.fifo").c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {dir.file("idle.fifo"), "it is a pipe (FIFO) that no program writes to"},
        {dir.path().string(), "it is a folder"},
        {"/dev/zero", "it is a device or a socket, not a file"},
        {dir.file("missing.wav"), "System error : No such file or directory."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(error_of([&] { RecordingStream stream(c.path); }), c.error);
        EXPECT_EQ(error_of([&] { read_info(c.path); }), c.error);
    }
    // A FIFO holding what a program wrote to it before it went: the reader takes it all.
    // A FLAC stream there too: the decoder needs to seek, so the stream is spooled first.
    for (const int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}) {
        const std::string bytes = test::encoded(dir.file("t"), format, 2, 8000, test::noise_frames(2, 800));
        ASSERT_LT(bytes.size(), 16384u);  // fits a pipe's buffer
        const std::string fifo = dir.file("fed" + std::to_string(format) + ".fifo");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const int writer = ::open(fifo.c_str(), O_RDWR);  // Linux opens this end without waiting
        ASSERT_GE(writer, 0);
        const int keeper = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // keeps the pipe's data
        ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(writer);
        Recording r;
        EXPECT_EQ(error_of([&] { r = read_recording(fifo); }), "no error") << format;
        ::close(keeper);
        EXPECT_EQ(r.frames, 800) << format;
    }
}

// 16-bit files give exactly the floats libsndfile's own float read gives, every sample value, in reads larger
// and smaller than the reader's pieces, in each container (the RIFF family is read as 16-bit samples).
TEST(RecordingStream, SixteenBitSamplesReadAsTheLibraryReadsThem) {
    test::TempDir dir;
    constexpr int channels = 3;
    constexpr sf_count_t frames = 100000;  // more than one piece of the reader at 3 channels
    std::vector<short> pcm(static_cast<std::size_t>(frames * channels));
    for (std::size_t k = 0; k < pcm.size(); ++k)
        pcm[k] = static_cast<short>(static_cast<int>(k * 7919 % 65536) - 32768);
    const struct Container {
        const char* name;
        int format;
    } containers[] = {{"wav.wav", SF_FORMAT_WAV},
                      {"wavex.wav", SF_FORMAT_WAVEX},
                      {"rf64.wav", SF_FORMAT_RF64},
                      {"w64.w64", SF_FORMAT_W64},
                      {"aiff.aiff", SF_FORMAT_AIFF}};
    for (const Container& c : containers) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = channels;
        info.format = c.format | SF_FORMAT_PCM_16;
        const kvr::sound_file_open::Opened opened = kvr::sound_file_open::open(path.c_str(), SFM_WRITE, info);
        SNDFILE* f = opened.file;
        ASSERT_NE(f, nullptr) << opened.text;
        ASSERT_EQ(sf_writef_short(f, pcm.data(), frames), frames);
        sf_close(f);
        std::vector<float> expected(pcm.size());
        f = kvr::sound_file_open::open(path.c_str(), SFM_READ, info).file;
        ASSERT_EQ(sf_readf_float(f, expected.data(), frames), frames);
        sf_close(f);
        for (const std::int64_t chunk : {std::int64_t{99999}, std::int64_t{777}, frames + 5}) {
            RecordingStream stream(path);
            const std::vector<float> got = read_in_chunks(stream, chunk);
            ASSERT_EQ(got.size(), expected.size()) << chunk;
            EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0) << chunk;
        }
    }
}

TEST(RecordingStream, CappedReadRefusesARecordingHoldingMore) {
    test::TempDir dir;
    test::write_audio(dir.file("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 16000, test::noise_frames(3, 5000));
    {
        RecordingStream stream(dir.file("a.wav"));
        EXPECT_EQ(read_to_end(stream, dir.file("a.wav"), 15000).frames, 5000);
    }
    RecordingStream stream(dir.file("a.wav"));
    EXPECT_EQ(error_of([&] { read_to_end(stream, dir.file("a.wav"), 14999); }),
              "the recording's length is unknown and it holds more than 14999 samples");
}

}  // namespace
}  // namespace kvr::recording_reader

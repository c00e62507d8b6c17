// The AVI writer: header bytes and offsets, index and pad bytes, PCM conversion, finishing and its failures,
// and playback of a written file through OpenCV.
#include "audio/avi_writer.h"
#include "audio/avi_writer_internal.h"
#include "common/diagnostics.h"

#include "audio/riff_bytes.h"
#include "support/diagnostic_lines.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kvr::avi_writer {
namespace {

using test::read_i16;
using test::read_i32;
using test::read_u32;

cv::Mat noise_frame(int width, int height, unsigned seed) {
    cv::Mat frame(height, width, CV_8UC3);
    cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(255));
    frame.at<cv::Vec3b>(0, 0)[0] = static_cast<unsigned char>(seed);
    return frame;
}

std::size_t movi_at(bool audio) { return audio ? 322 : 220; }

TEST(AviWriter, EmptyFileHasTheHeaderListAnEmptyMovieAndAnEmptyIndex) {
    test::TempDir dir;
    for (const bool audio : {false, true}) {
        const auto path = dir / (audio ? "a/b/with_audio.avi" : "plain.avi");
        AviWriter writer(path, {320, 240}, 30.0, {.audio_channels = audio ? 1 : 0});
        writer.close();
        EXPECT_TRUE(writer.finished());
        const std::string bytes = test::slurp(path);
        ASSERT_EQ(bytes.size(), movi_at(audio) + 4 + 8);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(read_u32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(bytes.substr(8, 16), std::string("AVI LIST") + test::u32le(audio ? 294 : 192) + "hdrl");
        EXPECT_EQ(bytes.substr(24, 4), "avih");
        const std::size_t avih = 32;
        EXPECT_EQ(read_u32(bytes, avih + 0), 33333U);
        EXPECT_EQ(read_u32(bytes, avih + 4), 0U);
        EXPECT_EQ(read_u32(bytes, avih + 12), 16U);
        EXPECT_EQ(read_u32(bytes, avih + 16), 0U);
        EXPECT_EQ(read_u32(bytes, avih + 24), audio ? 2U : 1U);
        EXPECT_EQ(read_u32(bytes, avih + 28), 0U);
        EXPECT_EQ(read_u32(bytes, avih + 32), 320U);
        EXPECT_EQ(read_u32(bytes, avih + 36), 240U);
        EXPECT_EQ(bytes.substr(88, 12), "LIST" + test::u32le(116) + "strl");
        EXPECT_EQ(bytes.substr(100, 16), "strh" + test::u32le(56) + "vidsMJPG");
        EXPECT_EQ(read_u32(bytes, 108 + 20), 1000U);
        EXPECT_EQ(read_u32(bytes, 108 + 24), 30000U);
        EXPECT_EQ(read_i32(bytes, 108 + 40), -1);
        EXPECT_EQ(read_i16(bytes, 108 + 52), 320);
        EXPECT_EQ(read_i16(bytes, 108 + 54), 240);
        EXPECT_EQ(bytes.substr(164, 8), "strf" + test::u32le(40));
        EXPECT_EQ(bytes.substr(172 + 16, 4), "MJPG");
        EXPECT_EQ(read_u32(bytes, 172 + 20), 320U * 240U * 3U);
        if (audio) {
            EXPECT_EQ(bytes.substr(212, 12), "LIST" + test::u32le(94) + "strl");
            EXPECT_EQ(bytes.substr(224, 12), "strh" + test::u32le(56) + "auds");
            EXPECT_EQ(bytes.substr(236, 4), std::string(4, '\0'));
            EXPECT_EQ(read_u32(bytes, 232 + 20), 2U);      // scale = block_align
            EXPECT_EQ(read_u32(bytes, 232 + 24), 96000U);  // rate x block_align
            EXPECT_EQ(read_u32(bytes, 232 + 44), 2U);      // sample size
            EXPECT_EQ(bytes.substr(288, 8), "strf" + test::u32le(18));
            EXPECT_EQ(bytes.substr(296, 18), std::string("\x01\x00\x01\x00", 4) + test::u32le(48000) +
                                                 test::u32le(96000) + std::string("\x02\x00\x10\x00\x00\x00", 6));
        }
        EXPECT_EQ(bytes.substr(movi_at(audio) - 8, 12), "LIST" + test::u32le(4) + "movi");
        EXPECT_EQ(bytes.substr(movi_at(audio) + 4), "idx1" + test::u32le(0));
    }
}

TEST(AviWriter, FrameRateFallsBackTo30AndRoundsTiesToEven) {
    struct Case {
        std::optional<double> fps;
        std::uint32_t usec, rate;
    };
    const std::vector<Case> cases = {
        {0.0, 33333, 30000},   {-1.0, 33333, 30000},  {std::nullopt, 33333, 30000}, {std::nan(""), 33333, 30000},
        {29.97, 33367, 29970}, {18.25, 54795, 18250}, {0.0625, 16000000, 62},       {1600000.0, 1, 1600000000}};
    test::TempDir dir;
    for (const Case& c : cases) {
        AviWriter writer(dir / "r.avi", {8, 8}, c.fps);
        writer.close();
        const std::string bytes = test::slurp(dir / "r.avi");
        EXPECT_EQ(read_u32(bytes, 32), c.usec) << c.fps.value_or(-99);
        EXPECT_EQ(read_u32(bytes, 132), c.rate) << c.fps.value_or(-99);
    }
}

TEST(AviWriter, HeaderValuesThatDoNotFitAreRefusedBeforeAnyFileExists) {
    test::TempDir dir;
    const auto refused = [&](std::pair<int, int> size, std::optional<double> fps, AviOptions options) {
        const auto path = dir / "refused.avi";
        const std::string error = test::error_of([&] { AviWriter(path, size, fps, options); });
        EXPECT_FALSE(std::filesystem::exists(path)) << error;
        return error;
    };
    EXPECT_NE(refused({32768, 10}, 30.0, {}), "");
    EXPECT_NE(refused({10, -1}, 30.0, {}), "");
    EXPECT_NE(refused({10, 10}, 1e-9, {}), "");
    EXPECT_NE(refused({10, 10}, 1e12, {}), "");
    EXPECT_NE(refused({10, 10}, std::numeric_limits<double>::infinity(), {}), "");
    EXPECT_NE(refused({10, 10}, 30.0, {.audio_channels = 70000}), "");
    EXPECT_NE(refused({10, 10}, 30.0, {.audio_channels = 2, .audio_rate = 2000000000}), "");
    // The largest frame size and audio values given to a writer without audio are accepted.
    AviWriter largest(dir / "largest.avi", {32767, 0}, 30.0, {.audio_channels = 0, .audio_rate = -5});
    EXPECT_TRUE(std::filesystem::exists(dir / "largest.avi"));
}

TEST(AviWriter, ChunksInterleaveWithPadBytesAndTheirIndex) {
    test::TempDir dir;
    const auto path = dir / "odd.avi";
    // Find a frame whose JPEG payload has an odd length.
    cv::Mat odd;
    std::size_t odd_length = 0;
    for (unsigned seed = 0; seed < 64 && odd.empty(); ++seed) {
        cv::Mat frame = noise_frame(16, 16, seed);
        std::vector<unsigned char> jpeg;
        cv::imencode(".jpg", frame, jpeg, {cv::IMWRITE_JPEG_QUALITY, 90});
        if (jpeg.size() % 2 == 1) {
            odd = frame;
            odd_length = jpeg.size();
        }
    }
    ASSERT_FALSE(odd.empty());
    AviWriter writer(path, {16, 16}, 30.0, {.audio_channels = 1});
    const std::vector<float> audio = {0.5f, -0.5f, 0.25f};
    writer.add_frame(odd, dsp::AudioView::mono(audio));
    writer.add_frame(odd);  // no audio chunk
    writer.add_frame(odd, dsp::AudioView::mono(std::span<const float>()));
    const auto& index = AviWriterInternals::index(writer);
    ASSERT_EQ(index.size(), 4U);
    EXPECT_EQ(std::string(index[0].ckid.data(), 4), "00dc");
    EXPECT_EQ(index[0].flags, 16U);
    EXPECT_EQ(index[0].offset, 4U);
    EXPECT_EQ(index[0].length, odd_length);
    EXPECT_EQ(std::string(index[1].ckid.data(), 4), "01wb");
    EXPECT_EQ(index[1].flags, 0U);
    EXPECT_EQ(index[1].offset, 4 + 8 + odd_length + 1);
    EXPECT_EQ(index[1].length, 6U);
    EXPECT_EQ(index[2].offset, index[1].offset + 8 + 6);
    EXPECT_EQ(index[3].offset, index[2].offset + 8 + odd_length + 1);
    writer.close();
    const std::string bytes = test::slurp(path);
    const std::size_t movi = 322;
    EXPECT_EQ(bytes[movi + index[0].offset + 8 + odd_length], '\0');
    EXPECT_EQ(bytes.substr(movi + index[1].offset, 4), "01wb");
    const std::size_t movie_end = movi + index[3].offset + 8 + odd_length + 1;
    EXPECT_EQ(read_u32(bytes, 318), movie_end - movi);
    EXPECT_EQ(bytes.substr(movie_end, 8), "idx1" + test::u32le(64));
    EXPECT_EQ(bytes.substr(movie_end + 8 + 16, 16),
              "01wb" + test::u32le(0) + test::u32le(static_cast<std::uint32_t>(index[1].offset)) + test::u32le(6));
    EXPECT_EQ(read_u32(bytes, 32 + 16), 3U);          // total frames
    EXPECT_EQ(read_u32(bytes, 32 + 28), odd_length);  // suggested buffer size
    EXPECT_EQ(read_u32(bytes, 232 + 32), 3U);         // audio length in sample frames
    EXPECT_EQ(read_u32(bytes, 4), bytes.size() - 8);
}

TEST(AviWriter, FinishedHeaderOfThe300FrameExample) {
    test::TempDir dir;
    const auto path = dir / "example.avi";
    AviWriter writer(path, {32, 24}, 30.0, {.audio_channels = 1});
    const std::vector<float> samples(1600, 0.1f);
    for (int i = 0; i < 300; ++i)
        writer.add_frame(noise_frame(32, 24, static_cast<unsigned>(i)), dsp::AudioView::mono(samples));
    writer.close();
    EXPECT_EQ(writer.n_audio_bytes, 960000U);
    const std::string bytes = test::slurp(path);
    EXPECT_EQ(read_u32(bytes, 32 + 4), static_cast<std::uint32_t>(writer.max_frame_bytes * 30 + 96000));
    EXPECT_EQ(read_u32(bytes, 32 + 16), 300U);
    EXPECT_EQ(read_u32(bytes, 108 + 32), 300U);
    EXPECT_EQ(read_u32(bytes, 108 + 36), writer.max_frame_bytes);
    EXPECT_EQ(read_u32(bytes, 232 + 32), 480000U);
    EXPECT_EQ(read_u32(bytes, 232 + 36), 0U);  // the audio suggested buffer size is not patched
}

TEST(AviWriter, PcmScalingClipsSaturatesAndSilencesNan) {
    const std::vector<float> in = {0.5f, 1.0f, -1.0f, 2.0f, -3.0f, 0.0f, std::nanf(""), -0.5f};
    const std::vector<std::int32_t> want16 = {16383, 32767, -32767, 32767, -32767, 0, 0, -16383};
    const std::vector<std::int64_t> want32 = {1073741824, 2147483647, -2147483648LL, 2147483647, -2147483648LL,
                                              0,          0,          -1073741824};
    const Bytes pcm16 = _pcm_bytes(dsp::AudioView::mono(in), 1, 16);
    const Bytes pcm32 = _pcm_bytes(dsp::AudioView::mono(in), 1, 32);
    const std::string s16(pcm16.begin(), pcm16.end());
    const std::string s32(pcm32.begin(), pcm32.end());
    ASSERT_EQ(s16.size(), 16U);
    ASSERT_EQ(s32.size(), 32U);
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(read_i16(s16, 2 * i), want16[i]) << i;
        EXPECT_EQ(read_i32(s32, 4 * i), want32[i]) << i;
    }
    // Two channels are interleaved frame by frame.
    const std::vector<float> stereo = {0.5f, -0.5f, 1.0f, 0.0f};
    const Bytes two = _pcm_bytes(dsp::AudioView::interleaved(stereo, 2), 2, 16);
    const std::string t(two.begin(), two.end());
    EXPECT_EQ(read_i16(t, 0), 16383);
    EXPECT_EQ(read_i16(t, 2), -16383);
    EXPECT_EQ(read_i16(t, 4), 32767);
    EXPECT_EQ(test::error_of([&] { _pcm_bytes(dsp::AudioView::mono(in), 2, 16); }),
              "audio has 1 channel(s), stream declares 2");
    EXPECT_EQ(test::error_of([&] { _pcm_bytes(dsp::AudioView::mono(in), 1, 24); }), "unsupported audio_bits 24");
}

TEST(AviWriter, AudioFailuresComeAfterTheFrameIsWritten) {
    test::TempDir dir;
    const std::vector<float> mono = {0.1f, 0.2f};
    AviWriter bits24(dir / "b24.avi", {8, 8}, 30.0, {.audio_channels = 1, .audio_bits = 24});
    EXPECT_EQ(bits24.block_align, 3);
    EXPECT_EQ(test::error_of([&] { bits24.add_frame(noise_frame(8, 8, 1), dsp::AudioView::mono(mono)); }),
              "unsupported audio_bits 24");
    EXPECT_EQ(bits24.n_frames, 1U);
    EXPECT_EQ(AviWriterInternals::index(bits24).size(), 1U);
    EXPECT_EQ(bits24.n_audio_bytes, 0U);

    AviWriter stereo(dir / "st.avi", {8, 8}, 30.0, {.audio_channels = 2});
    EXPECT_EQ(test::error_of([&] { stereo.add_frame(noise_frame(8, 8, 1), dsp::AudioView::mono(mono)); }),
              "audio has 1 channel(s), stream declares 2");
    EXPECT_EQ(stereo.n_frames, 1U);

    AviWriter silent(dir / "silent.avi", {8, 8}, 30.0);
    silent.add_frame(noise_frame(8, 8, 1), dsp::AudioView::mono(mono));
    EXPECT_EQ(AviWriterInternals::index(silent).size(), 1U);
    EXPECT_EQ(silent.n_audio_bytes, 0U);
    EXPECT_EQ(test::error_of([&] { silent.add_frame(cv::Mat(4, 4, CV_8UC(5), cv::Scalar::all(1))); }) != "", true);
    EXPECT_EQ(silent.n_frames, 1U);
}

TEST(AviWriter, CloseIsIdempotentAndTheWriterRefusesFramesAfterIt) {
    test::TempDir dir;
    test::DiagnosticLines lines;
    const auto path = dir / "twice.avi";
    {
        AviWriter writer(path, {8, 8}, 25.0);
        writer.add_frame(noise_frame(8, 8, 3));
        writer.close();
        const std::string first = test::slurp(path);
        writer.close();
        EXPECT_EQ(test::slurp(path), first);
        EXPECT_THROW(writer.add_frame(noise_frame(8, 8, 3)), std::runtime_error);
        EXPECT_EQ(test::slurp(path), first);
    }
    EXPECT_TRUE(lines.lines().empty());
    // Leaving the scope finishes the file.
    {
        AviWriter scoped(dir / "scoped.avi", {8, 8}, 25.0);
        scoped.add_frame(noise_frame(8, 8, 3));
    }
    const std::string scoped = test::slurp(dir / "scoped.avi");
    EXPECT_EQ(read_u32(scoped, 4), scoped.size() - 8);
    EXPECT_EQ(read_u32(scoped, 32 + 16), 1U);
}

TEST(AviWriter, ChunksPastTheSizeLimitAreRefusedAndAFailedFinishIsReported) {
    test::TempDir dir;
    test::DiagnosticLines lines;
    const auto path = dir / "limit.avi";
    AviWriter writer(path, {8, 8}, 30.0);
    writer.add_frame(noise_frame(8, 8, 1));
    const std::uint64_t size_after_one = AviWriterInternals::position(writer);
    AviWriterInternals::set_size_limit(writer, size_after_one + 40);
    EXPECT_THAT(test::error_of([&] { writer.add_frame(noise_frame(8, 8, 2)); }),
                testing::HasSubstr("32-bit size limit"));
    EXPECT_EQ(writer.n_frames, 1U);
    EXPECT_EQ(AviWriterInternals::index(writer).size(), 1U);
    writer.close();
    EXPECT_TRUE(writer.finished());
    EXPECT_TRUE(lines.lines().empty());

    AviWriter failing(dir / "fail.avi", {8, 8}, 30.0);
    failing.add_frame(noise_frame(8, 8, 1));
    AviWriterInternals::set_size_limit(failing, 100);
    failing.close();
    EXPECT_FALSE(failing.finished());
    ASSERT_EQ(lines.lines().size(), 1U);
    EXPECT_EQ(lines.lines()[0], "[avi] finalize failed: overflow_error: movie size exceeds 4294967295");
}

TEST(AviWriter, OpenCvPlaysTheVideoAndTheAudioReadsBack) {
    test::TempDir dir;
    const auto path = dir / "play.avi";
    std::vector<float> soundtrack(30 * 1600);
    for (std::size_t i = 0; i < soundtrack.size(); ++i) soundtrack[i] = 0.6f * std::sin(0.01f * static_cast<float>(i));
    std::vector<double> starts;
    for (int i = 0; i < 30; ++i) starts.push_back(1600.0 * i);
    {
        AviWriter writer(path, {64, 48}, 30.0, {.audio_channels = 1});
        const auto slices = audio_slices_for_frames(dsp::AudioView::mono(soundtrack), starts);
        for (int i = 0; i < 30; ++i)
            writer.add_frame(noise_frame(64, 48, static_cast<unsigned>(i)), slices[static_cast<std::size_t>(i)]);
    }
    cv::VideoCapture capture(path.string());
    ASSERT_TRUE(capture.isOpened());
    EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_COUNT), 30.0);
    EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_WIDTH), 64.0);
    EXPECT_EQ(capture.get(cv::CAP_PROP_FRAME_HEIGHT), 48.0);
    int decoded = 0;
    cv::Mat frame;
    while (capture.read(frame)) {
        EXPECT_EQ(frame.size(), cv::Size(64, 48));
        ++decoded;
    }
    EXPECT_EQ(decoded, 30);

    const std::string bytes = test::slurp(path);
    std::vector<std::int16_t> back;
    for (const auto& c : test::walk_chunks(bytes, 326, 322 + read_u32(bytes, 318))) {
        if (c.id != "01wb") continue;
        for (std::size_t at = 0; at < c.size; at += 2) back.push_back(read_i16(bytes, c.payload_at + at));
    }
    ASSERT_EQ(back.size(), soundtrack.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        ASSERT_EQ(back[i], static_cast<std::int16_t>(soundtrack[i] * 32767.0f)) << i;
    }
}

TEST(AviWriter, AudioSlicesRunFromEachFrameStartToTheNext) {
    const std::vector<float> audio(300, 0.0f);
    const dsp::AudioView view = dsp::AudioView::mono(audio);
    const auto lengths = [&](const std::vector<double>& starts) {
        std::vector<std::pair<std::size_t, std::size_t>> out;
        for (const auto& slice : audio_slices_for_frames(view, starts))
            out.emplace_back(static_cast<std::size_t>(slice.data - audio.data()), slice.frames);
        return out;
    };
    using P = std::vector<std::pair<std::size_t, std::size_t>>;
    EXPECT_EQ(lengths({0, 100, 250}), (P{{0, 100}, {100, 150}, {250, 50}}));
    EXPECT_EQ(lengths({}), P{});
    EXPECT_EQ(lengths({0, 400}), (P{{0, 300}, {300, 0}}));
    EXPECT_EQ(lengths({200, 100}), (P{{200, 0}, {100, 200}}));
    EXPECT_EQ(lengths({0.9, 10.7, -5}), (P{{0, 10}, {10, 0}, {0, 300}}));
}

}  // namespace
}  // namespace kvr::avi_writer

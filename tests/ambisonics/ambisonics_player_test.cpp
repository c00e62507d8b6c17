#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "ambisonics/ambisonics_player.h"
#include "ambisonics/ambisonics_player_internal.h"
#include "audio/fake_audio_backend.h"
#include "audio/portaudio_backend.h"
#include "plane_wave.h"

namespace kvr::ambisonics {
namespace {

using audio::FakeAudioBackend;
using audio::FakeDevice;
using audio::FakeStream;
using internal::PlayerAccess;

constexpr int INPUT = 0;   // six channels
constexpr int OUTPUT = 1;  // headphones
constexpr int OTHER = 2;   // a second output
constexpr int BROKEN = 3;  // an output that refuses to open

FakeDevice device(int index, int inputs, int outputs) {
    FakeDevice d;
    d.info.index = index;
    d.info.name = "device " + std::to_string(index);
    d.info.max_input_channels = inputs;
    d.info.max_output_channels = outputs;
    d.info.default_low_input_latency = 0.004 + index * 0.001;
    d.info.default_high_input_latency = 0.04;
    d.info.default_low_output_latency = 0.01;
    d.info.default_high_output_latency = 0.1 + index * 0.01;
    d.info.default_sample_rate = 48000;
    return d;
}

std::vector<FakeDevice> devices() {
    FakeDevice broken = device(BROKEN, 0, 2);
    broken.fail_open = true;
    return {device(INPUT, 6, 0), device(OUTPUT, 0, 2), device(OTHER, 0, 2), broken};
}

// Rows whose samples tell their row and column apart: row r, column c holds (r + 1) * 1e-5 + c * 1e-6.
CapsuleArray<float> numbered(std::size_t rows) {
    CapsuleArray<float> a{std::vector<float>(rows * 4), 4};
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < 4; ++c) a.values[r * 4 + c] = float((r + 1) * 1e-5 + c * 1e-6);
    return a;
}

// Records the blocks the output callback renders (rows x 4) and the orientations it renders them with.
struct Recorder {
    std::mutex m;
    std::vector<std::vector<float>> blocks;
    std::vector<HeadMatrix> heads;
    bool fail = false;
    static void hook(void* self, const HeadMatrix& head, std::span<const float> block) {
        auto* r = static_cast<Recorder*>(self);
        {
            std::lock_guard g(r->m);
            r->blocks.emplace_back(block.begin(), block.end());
            r->heads.push_back(head);
        }
        if (r->fail) throw std::runtime_error("forced render failure");
    }
    std::vector<float> last() {
        std::lock_guard g(m);
        return blocks.back();
    }
};

class AmbisonicsPlayerTest : public ::testing::Test {
protected:
    AmbisonicsPlayerTest() : backend(devices()) { PlayerAccess::set_render_hook(player, &Recorder::hook, &rec); }

    FakeStream& out() { return *backend.last_output_stream(); }
    FakeStream& in() { return *backend.last_input_stream(); }
    std::vector<float> pull() { return out().pull_output(HOP); }
    // Pumps one input block of `rows` rows x 6 channels; channel ch of row r holds (base + r) + ch / 10.
    void pump(std::size_t rows, float base = 0.0f) {
        std::vector<float> x(rows * 6);
        for (std::size_t r = 0; r < rows; ++r)
            for (std::size_t ch = 0; ch < 6; ++ch) x[r * 6 + ch] = base + float(r) + float(ch) / 10.0f;
        ASSERT_EQ(in().pump_input(x), 1);
    }
    InputChoice choice(std::array<int, 4> cols = {5, 0, 3, 1}) { return {"kit", INPUT, 6, cols}; }

    FakeAudioBackend backend;
    AmbisonicsPlayer player{backend};
    Recorder rec;
};

double rms(const std::vector<float>& stereo, std::size_t channel) {
    double s = 0.0;
    for (std::size_t k = channel; k < stereo.size(); k += 2) s += double(stereo[k]) * stereo[k];
    return std::sqrt(s / double(stereo.size() / 2));
}

TEST_F(AmbisonicsPlayerTest, NothingLoaded) {
    EXPECT_EQ(player.length(), 0);
    EXPECT_EQ(player.position(), 0);
    EXPECT_FALSE(player.finished());
    EXPECT_FALSE(player.start_live(choice({0, 1, 2, 6})));
    const std::optional<std::string> refused = player.error();
    ASSERT_TRUE(refused);
    EXPECT_FALSE(player.play());
    EXPECT_EQ(player.error(), refused);  // untouched
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(backend.streams_opened(), 0);
    player.seek(100);  // nothing loaded: nothing happens
    EXPECT_EQ(player.position(), 0);
}

TEST_F(AmbisonicsPlayerTest, PlaysTheArrayInBuffersThenSilence) {
    const CapsuleArray<float> a = numbered(2500);
    player.load(a);
    EXPECT_EQ(player.length(), 2500);
    ASSERT_TRUE(player.play());
    EXPECT_FALSE(player.error());
    const audio::StreamParameters& p = out().parameters();
    EXPECT_EQ(p.device, OUTPUT);  // the default output
    EXPECT_EQ(p.channel_count, 2);
    EXPECT_EQ(p.sample_format, audio::SampleFormat::Float32);
    EXPECT_DOUBLE_EQ(p.suggested_latency, 0.11);  // the device's high default latency
    EXPECT_EQ(out().frames_per_buffer(), static_cast<unsigned long>(HOP));
    EXPECT_EQ(out().sample_rate(), SAMPLE_RATE);

    struct Step {
        long long position;
        std::size_t rows_from_array;
        bool finished;
    };
    std::size_t from = 0;
    for (const Step& s :
         {Step{1024, 1024, false}, Step{2048, 1024, false}, Step{2500, 452, true}, Step{2500, 0, true}}) {
        EXPECT_EQ(pull().size(), std::size_t(HOP) * 2);
        EXPECT_EQ(player.position(), s.position);
        EXPECT_EQ(player.finished(), s.finished);
        const std::vector<float> b = rec.last();
        ASSERT_EQ(b.size(), std::size_t(HOP) * 4);
        EXPECT_TRUE(std::equal(b.begin(), b.begin() + s.rows_from_array * 4, a.values.begin() + from * 4));
        EXPECT_TRUE(std::all_of(b.begin() + s.rows_from_array * 4, b.end(), [](float v) { return v == 0.0f; }))
            << "zero rows after row " << s.rows_from_array;
        from += s.rows_from_array;
    }
    EXPECT_TRUE(player.is_playing());  // running past the end does not stop the stream
}

TEST_F(AmbisonicsPlayerTest, SeekLimitsToTheArrayAndClearsFinished) {
    player.load(numbered(2500));
    struct Case {
        long long to, expected;
    };
    for (const Case& c : {Case{-5, 0}, Case{2600, 2500}, Case{1200, 1200}, Case{2500, 2500}}) {
        player.seek(c.to);
        EXPECT_EQ(player.position(), c.expected) << c.to;
        EXPECT_FALSE(player.finished());
    }
    ASSERT_TRUE(player.play());  // at the end: rewinds
    EXPECT_EQ(player.position(), 0);
    player.seek(2600);
    EXPECT_FALSE(player.finished());
    pull();  // only zero rows, and finished again
    EXPECT_TRUE(player.finished());
    EXPECT_EQ(player.position(), 2500);
}

TEST_F(AmbisonicsPlayerTest, PlayRewindsAtTheEndAndResumesMidArray) {
    player.load(numbered(2500));
    ASSERT_TRUE(player.play());
    pull();
    player.pause();
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(backend.streams_open(), 0);
    EXPECT_EQ(player.position(), 1024);  // pause keeps the position
    const int resets = PlayerAccess::resets(player);
    ASSERT_TRUE(player.play());  // mid-array: no reset
    EXPECT_EQ(player.position(), 1024);
    EXPECT_EQ(PlayerAccess::resets(player), resets);
    pull(), pull();
    EXPECT_TRUE(player.finished());
    player.pause();
    EXPECT_TRUE(player.finished());
    ASSERT_TRUE(player.play());  // at the end: rewind and reset
    EXPECT_EQ(player.position(), 0);
    EXPECT_FALSE(player.finished());
    EXPECT_EQ(PlayerAccess::resets(player), resets + 1);
    EXPECT_EQ(backend.streams_opened(), 3);  // each play opens a new stream
    player.close();
    EXPECT_EQ(backend.streams_open(), 0);
}

TEST_F(AmbisonicsPlayerTest, GainThenClipping) {
    const std::vector<double> s = test::band_signal(2 * HOP, 3, 0.12);  // peaks near full scale
    player.load(test::plane_wave<float>(s, 0.0));
    ASSERT_TRUE(player.play());
    const std::vector<float> plain = pull();
    player.seek(0);
    player.set_gain_db(6.0);
    EXPECT_NEAR(player.gain(), 1.9953, 1e-4);
    const std::vector<float> loud = pull();
    double peak = 0.0;
    int clipped = 0;
    for (std::size_t k = 0; k < plain.size(); ++k) {
        peak = std::max(peak, std::abs(double(plain[k])));
        EXPECT_LE(std::abs(loud[k]), 1.0f);
        EXPECT_GE(loud[k] * plain[k], 0.0f) << "wrapped at " << k;
        if (std::abs(loud[k]) == 1.0f)
            ++clipped;
        else
            EXPECT_NEAR(loud[k], plain[k] * 1.9953, 1e-4);
    }
    EXPECT_GT(peak, 0.51);
    EXPECT_GT(clipped, 0);
    player.set_gain_db(0.0);
    EXPECT_EQ(player.gain(), 1.0);
}

TEST_F(AmbisonicsPlayerTest, ModeChangesLandOnTheNextBuffer) {
    try {
        player.set_render_mode("xyz");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unknown rendering mode 'xyz'");
    }
    EXPECT_EQ(player.renderer().mode.load(), RenderMode::beam);
    player.load(test::plane_wave<float>(test::band_signal(8 * HOP, 4), M_PI / 2));  // from the left
    ASSERT_TRUE(player.play());
    pull(), pull();
    const std::vector<float> beam = pull();
    for (std::size_t k = 0; k < beam.size(); k += 2) ASSERT_EQ(beam[k], beam[k + 1]);  // one signal to both ears
    player.set_render_mode("stereo");
    const std::vector<float> stereo = pull();
    EXPECT_GT(rms(stereo, 0), 3.0 * rms(stereo, 1));  // the left ear's cardioid faces the source
}

TEST_F(AmbisonicsPlayerTest, OutputDeviceChanges) {
    player.load(numbered(5000));
    player.set_output_device(OTHER);  // stopped: only recorded
    EXPECT_EQ(backend.streams_opened(), 0);
    EXPECT_EQ(player.output_device(), OTHER);
    ASSERT_TRUE(player.play());
    EXPECT_EQ(out().parameters().device, OTHER);
    EXPECT_DOUBLE_EQ(out().parameters().suggested_latency, 0.12);
    pull();
    player.set_output_device(OUTPUT);  // playing: reopened there
    EXPECT_TRUE(player.is_playing());
    EXPECT_EQ(out().parameters().device, OUTPUT);
    EXPECT_EQ(backend.streams_open(), 1);
    EXPECT_EQ(player.position(), 1024);
    player.set_output_device(BROKEN);
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(backend.streams_open(), 0);
    ASSERT_TRUE(player.error());
    EXPECT_EQ(player.error()->rfind("AudioBackendError: ", 0), 0u) << *player.error();
    EXPECT_GT(player.error()->size(), std::string("AudioBackendError: ").size());
    EXPECT_FALSE(player.play());
    EXPECT_EQ(backend.streams_open(), 0);
    player.set_output_device(std::nullopt);
    EXPECT_TRUE(player.play());
    EXPECT_FALSE(player.error());  // cleared by a successful open
}

TEST(AmbisonicsPlayerCalibration, UseZOnlyForALiveZWithTheFourByFourTable) {
    FakeAudioBackend backend(devices());
    const std::vector<double> s = test::band_signal(4096, 5);
    const CapsuleArray<float> with_z = test::plane_wave<float>(s, 0.3, 0.4);
    CapsuleArray<float> silent_z = with_z;
    for (std::size_t r = 0; r < silent_z.rows(); ++r) silent_z.values[r * 4 + 3] = 0.0f;
    AmbisonicsPlayer full(backend);
    ASSERT_TRUE(full.renderer().has_z_calibration());
    full.load(with_z);
    EXPECT_TRUE(full.renderer().use_z);
    full.load(silent_z);
    EXPECT_FALSE(full.renderer().use_z);
    AmbisonicsPlayer flat(backend, std::make_unique<ViewRenderer>(std::nullopt, SAMPLE_RATE, RENDER_BEAM, std::nullopt,
                                                                  std::filesystem::path("/nonexistent/table.nc")));
    ASSERT_FALSE(flat.renderer().has_z_calibration());
    flat.load(with_z);
    EXPECT_FALSE(flat.renderer().use_z);
    EXPECT_TRUE(flat.start_live({"kit", INPUT, 6, {0, 1, 2, 3}}));
    EXPECT_FALSE(flat.renderer().use_z);
    EXPECT_TRUE(full.start_live({"kit", INPUT, 6, {0, 1, 2, 3}}));
    EXPECT_TRUE(full.renderer().use_z);  // live Z is not tested for silence
}

TEST_F(AmbisonicsPlayerTest, FrontOffsetTurnsTheField) {
    // A source at +30 degrees, the front offset +30 degrees, the view at yaw 0: straight ahead, both ears equal.
    player.load(test::plane_wave<float>(test::band_signal(6 * HOP, 6), M_PI / 6));
    player.set_render_mode("stereo");
    player.set_front_offset(M_PI / 6);
    ASSERT_TRUE(player.play());
    pull(), pull();
    const std::vector<float> ahead = pull();
    EXPECT_NEAR(rms(ahead, 0) / rms(ahead, 1), 1.0, 0.02);
    player.set_front_offset(0.0);  // the source back at +30: the left ear louder
    pull();
    const std::vector<float> left = pull();
    EXPECT_GT(rms(left, 0), 1.3 * rms(left, 1));
}

TEST_F(AmbisonicsPlayerTest, LivePrimesAtTwoBuffers) {
    ASSERT_TRUE(player.start_live(choice()));
    EXPECT_TRUE(player.is_live());
    EXPECT_TRUE(player.is_playing());
    const audio::StreamParameters& p = in().parameters();
    EXPECT_EQ(p.device, INPUT);
    EXPECT_EQ(p.channel_count, 6);
    EXPECT_DOUBLE_EQ(p.suggested_latency, 0.004);  // the input's low default latency
    EXPECT_EQ(in().frames_per_buffer(), 0ul);      // host-chosen
    pump(2047);
    pull();
    std::vector<float> b = rec.last();
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(PlayerAccess::ring_n(player), 2047u);
    EXPECT_FALSE(PlayerAccess::primed(player));
    pump(1, 2047.0f);
    pull();
    EXPECT_TRUE(PlayerAccess::primed(player));
    EXPECT_EQ(PlayerAccess::ring_n(player), 1024u);
    b = rec.last();
    // Row r holds the channels 5, 0, 3, 1 of input row r.
    for (std::size_t r : {0u, 1023u}) {
        EXPECT_FLOAT_EQ(b[r * 4 + 0], float(r) + 0.5f);
        EXPECT_FLOAT_EQ(b[r * 4 + 1], float(r));
        EXPECT_FLOAT_EQ(b[r * 4 + 2], float(r) + 0.3f);
        EXPECT_FLOAT_EQ(b[r * 4 + 3], float(r) + 0.1f);
    }
}

TEST_F(AmbisonicsPlayerTest, LiveTakesAcrossBlocks) {
    ASSERT_TRUE(player.start_live(choice()));
    for (int i = 0; i < 5; ++i) pump(480, 1000.0f * float(i));
    pull();
    const std::vector<float> b = rec.last();
    EXPECT_FLOAT_EQ(b[479 * 4 + 1], 479.0f);    // end of the first block
    EXPECT_FLOAT_EQ(b[480 * 4 + 1], 1000.0f);   // the second
    EXPECT_FLOAT_EQ(b[1023 * 4 + 1], 2063.0f);  // the third's 64th row
    EXPECT_EQ(PlayerAccess::ring_n(player), 1376u);
    EXPECT_EQ(PlayerAccess::ring_blocks(player), 3u);
    pull();
    EXPECT_FLOAT_EQ(rec.last()[1 * 4 + 1], 2065.0f);  // the rest of the third block comes first
}

TEST_F(AmbisonicsPlayerTest, LiveUnderrunPadsAndUnprimes) {
    ASSERT_TRUE(player.start_live(choice()));
    pump(2524);
    pull();  // primed: 1500 left
    ASSERT_EQ(PlayerAccess::ring_n(player), 1500u);
    pull();
    EXPECT_EQ(PlayerAccess::ring_n(player), 476u);
    pull();
    std::vector<float> b = rec.last();
    EXPECT_FLOAT_EQ(b[475 * 4 + 1], 2523.0f);
    EXPECT_TRUE(std::all_of(b.begin() + 476 * 4, b.end(), [](float v) { return v == 0.0f; }));
    EXPECT_FALSE(PlayerAccess::primed(player));
    EXPECT_EQ(PlayerAccess::ring_n(player), 0u);
    pump(2047, 5000.0f);
    pull();
    b = rec.last();
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](float v) { return v == 0.0f; }));
    pump(1);
    pull();
    EXPECT_FLOAT_EQ(rec.last()[1], 5000.0f);
}

TEST_F(AmbisonicsPlayerTest, LiveBacklogDropsWholeOldestBlocks) {
    ASSERT_TRUE(player.start_live(choice()));
    for (int i = 0; i < 12; ++i) pump(1024, 1000.0f * float(i));
    EXPECT_EQ(PlayerAccess::ring_n(player), 12288u);  // at the limit: nothing dropped
    EXPECT_EQ(PlayerAccess::ring_blocks(player), 12u);
    pump(1, 99000.0f);
    EXPECT_EQ(PlayerAccess::ring_n(player), 11265u);  // the oldest block went
    EXPECT_EQ(PlayerAccess::ring_blocks(player), 12u);
    pull();
    EXPECT_FLOAT_EQ(rec.last()[1], 1000.0f);   // the second block is now the oldest
    ASSERT_TRUE(player.start_live(choice()));  // a fresh queue
    EXPECT_EQ(PlayerAccess::ring_n(player), 0u);
    pump(20000);
    EXPECT_EQ(PlayerAccess::ring_n(player), 20000u);  // one block alone stays
    pump(300, 50000.0f);
    EXPECT_EQ(PlayerAccess::ring_n(player), 300u);
    pump(40000);  // longer than the queue: its newest rows
    EXPECT_EQ(PlayerAccess::ring_n(player), std::size_t(AmbisonicsPlayer::LIVE_BLOCK_LIMIT));
    pull();
    EXPECT_FLOAT_EQ(rec.last()[1], float(40000 - AmbisonicsPlayer::LIVE_BLOCK_LIMIT));
}

TEST_F(AmbisonicsPlayerTest, LiveStreamsThatWillNotOpen) {
    FakeDevice in_broken = device(INPUT, 6, 0);
    in_broken.fail_open = true;
    backend.set_devices({in_broken, device(OUTPUT, 0, 2)});
    EXPECT_FALSE(player.start_live(choice()));
    ASSERT_TRUE(player.error());
    EXPECT_EQ(player.error()->rfind("AudioBackendError: ", 0), 0u) << *player.error();
    EXPECT_FALSE(player.is_live());
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(backend.streams_opened(), 0);

    backend.set_devices(devices());
    player.set_output_device(BROKEN);
    EXPECT_FALSE(player.start_live(choice()));
    ASSERT_TRUE(player.error());
    EXPECT_EQ(player.error()->rfind("AudioBackendError: ", 0), 0u);
    EXPECT_EQ(backend.streams_opened(), 1);  // the input opened, and was closed again
    EXPECT_EQ(backend.streams_open(), 0);    // closed and released
    EXPECT_FALSE(player.is_live());
    EXPECT_FALSE(player.is_playing());
}

TEST_F(AmbisonicsPlayerTest, LiveRefusesAColumnOutsideTheInput) {
    struct Case {
        std::array<int, 4> cols;
        const char* error;
    };
    for (const Case& c :
         {Case{{0, 1, 2, 6}, "InvalidValueError: capsule column 6 is outside the 6 channels of the input"},
          Case{{-1, 1, 2, 3}, "InvalidValueError: capsule column -1 is outside the 6 channels of the input"}}) {
        EXPECT_FALSE(player.start_live(choice(c.cols)));
        EXPECT_EQ(player.error(), c.error);
        EXPECT_FALSE(player.is_live());
    }
    EXPECT_EQ(backend.streams_opened(), 0);
}

TEST_F(AmbisonicsPlayerTest, LiveDuringPlaybackKeepsThePosition) {
    player.load(numbered(5000));
    ASSERT_TRUE(player.play());
    pull();
    ASSERT_TRUE(player.start_live(choice()));
    EXPECT_EQ(backend.streams_open(), 2);
    EXPECT_EQ(player.position(), 1024);
    pump(3000);
    pull();
    EXPECT_EQ(player.position(), 1024);  // the live branch leaves the array alone
    ASSERT_TRUE(player.play());          // ends monitoring, resumes the array
    EXPECT_FALSE(player.is_live());
    EXPECT_EQ(backend.streams_open(), 1);
    pull();
    EXPECT_EQ(player.position(), 2048);
    EXPECT_FLOAT_EQ(rec.last()[0], numbered(5000).values[1024 * 4]);
    player.close();
    EXPECT_EQ(backend.streams_open(), 0);
}

TEST_F(AmbisonicsPlayerTest, ARenderFailureGivesSilenceAndTheStreamGoesOn) {
    player.load(test::plane_wave<float>(test::band_signal(4 * HOP, 7), 0.0));
    ASSERT_TRUE(player.play());
    EXPECT_FALSE(player.callback_error());
    rec.fail = true;
    const std::vector<float> silent = out().pull_output(HOP, 2);
    EXPECT_EQ(silent.size(), std::size_t(HOP) * 4);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(player.callback_error(), "runtime_error: forced render failure");
    EXPECT_TRUE(out().is_active());
    rec.fail = false;
    const std::vector<float> again = pull();
    EXPECT_GT(rms(again, 0), 0.0);
    EXPECT_EQ(out().callbacks_run(), 3);
    player.pause();
    ASSERT_TRUE(player.play());
    EXPECT_FALSE(player.callback_error());  // a new stream starts clean
}

// Orientations whose nine entries all derive from one number, so a torn matrix shows.
HeadMatrix tagged(int k) {
    HeadMatrix h{};
    for (int i = 0; i < 9; ++i) h[i / 3][i % 3] = k * 16.0 + i;
    return h;
}

bool is_tagged(const HeadMatrix& h) {
    const double k = std::floor(h[0][0] / 16.0);
    for (int i = 0; i < 9; ++i)
        if (h[i / 3][i % 3] != k * 16.0 + i) return false;
    return true;
}

TEST_F(AmbisonicsPlayerTest, ControlThreadHammersWhileCallbacksRun) {
    const CapsuleArray<float> a = test::plane_wave<float>(test::band_signal(3 * HOP, 8), 1.0);
    player.load(a);
    ASSERT_TRUE(player.play());
    std::atomic<bool> stop = false;
    std::atomic<int> pulled = 0;
    FakeStream& stream = out();
    std::thread pulls([&] {
        while (!stop) stream.pull_output(HOP), ++pulled;
    });
    // Hammer until many callbacks ran meanwhile (a generous deadline, not a timing).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto busy = [&](int k, int k0) {
        return (k < k0 + 3000 || pulled < 200) && std::chrono::steady_clock::now() < deadline;
    };
    const char* modes[] = {"beam", "stereo", "binaural"};
    int k = 0;
    for (; busy(k, 0); ++k) {
        player.set_orientation(tagged(k));
        player.set_gain_db(-(k % 12));
        player.set_front_offset(k % 2 ? 0.0 : -0.0);
        player.set_render_mode(modes[k % 3]);
        if (k % 50 == 0) player.seek(k);
        if (k % 500 == 0) player.load(a);
        (void)player.position(), (void)player.finished();
    }
    stop = true;
    pulls.join();
    player.pause();
    // Live: input pumped on the input stream's thread while the output pulls.
    ASSERT_TRUE(player.start_live(choice()));
    stop = false;
    pulled = 0;
    FakeStream& input = in();
    FakeStream& output = out();
    std::thread pumps([&] {
        const std::vector<float> block(480 * 6, 0.01f);
        while (!stop) input.pump_input(block);
    });
    std::thread live_pulls([&] {
        while (!stop) output.pull_output(HOP), ++pulled;
    });
    for (const int k0 = ++k; busy(k, k0); ++k) {
        player.set_orientation(tagged(k));
        player.set_gain_db(-(k % 12));
    }
    stop = true;
    pumps.join();
    live_pulls.join();
    player.close();
    std::lock_guard g(rec.m);
    EXPECT_GE(rec.heads.size(), 400u);
    int torn = 0;
    for (const HeadMatrix& h : rec.heads)
        if (h != yaw_matrix(0.0) && !is_tagged(h)) ++torn;
    EXPECT_EQ(torn, 0);
}

TEST(AmbisonicsPlayerPortAudio, NoDeviceMeansFalseWithAnError) {
    audio::PortAudioBackend& pa = audio::portaudio_backend();
    pa.initialize();
    {
        AmbisonicsPlayer player(pa);
        player.load(CapsuleArray<float>{std::vector<float>(4 * 100, 0.0f), 4});
        EXPECT_FALSE(player.play());
        ASSERT_TRUE(player.error());
        EXPECT_NE(player.error()->find(": "), std::string::npos) << *player.error();
        EXPECT_FALSE(player.start_live({"kit", 0, 4, {0, 1, 2, 3}}));
        ASSERT_TRUE(player.error());
        EXPECT_FALSE(player.is_live());
        EXPECT_FALSE(player.is_playing());
    }
    pa.terminate();
}

}  // namespace
}  // namespace kvr::ambisonics

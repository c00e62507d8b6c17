// The Pellavine DoA estimator streams: readings of a talker through the shipped module, the light stream's
// shaping over scripted engine answers, the export sequences of both engines as the call-recording build of
// the module logs them, the refusals, and streams running side by side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "doa_engine_test_support.h"
#include "pipeline/pellavine_internal.h"
#include "pipeline/streaming.h"
#include "scene.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

namespace kvr::doa_test {
namespace {

namespace ks = kvr::kit_scene;
using kvr::doa_estimator::PellavineReading;
using kvr::streaming::PellavineDoaLightStream;
using kvr::streaming::PellavineDoaStream;
using kvr::test::error_of;
using Lines = std::vector<std::string>;
using Columns = std::vector<std::vector<float>>;
constexpr double kFs = 48000.0;

double az_error(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// W, X, Y, Z of a speech-like talker at (az, el_up) (Pellavine frame) over independent noise 10 dB down.
Columns pellavine_scene(double az, double el_up, double seconds, std::uint32_t seed,
                        std::vector<std::uint8_t>* active = nullptr) {
    const std::vector<float> talk = ks::speech_like(kFs, seconds, seed, 0.05, active);
    auto ch = ks::render(ks::pellavine_capsules(), {{talk, ks::pellavine_direction(az, el_up), 1.0}}, kFs, talk.size());
    const double noise_rms = 0.05 / std::sqrt(10.0);
    for (std::size_t c = 0; c < 4; ++c)
        ch[c] = ks::add(ch[c], ks::white_noise(kFs, seconds, seed * 10 + static_cast<std::uint32_t>(c),
                                               c == 0 ? noise_rms : noise_rms / std::sqrt(3.0)));
    return ch;
}

dsp::AudioView mono(const std::vector<float>& v, std::size_t from = 0, std::size_t n = 0) {
    return {v.data() + from, n ? n : v.size() - from, 1, true};
}

PellavineReading feed(doa_estimator::DoaEstimatorStream& s, const Columns& ch, std::size_t from, std::size_t n) {
    return s.chunk(mono(ch[0], from, n), mono(ch[1], from, n), mono(ch[2], from, n),
                   ch.size() > 3 ? std::optional(mono(ch[3], from, n)) : std::nullopt);
}

std::vector<PellavineReading> feed_all(doa_estimator::DoaEstimatorStream& s, const Columns& ch, std::size_t chunk) {
    std::vector<PellavineReading> out;
    for (std::size_t f = 0; f + chunk <= ch[0].size(); f += chunk) out.push_back(feed(s, ch, f, chunk));
    return out;
}

Columns zeros(std::size_t channels, std::size_t n) { return Columns(channels, std::vector<float>(n, 0.0f)); }

std::unique_ptr<streaming::detail::EngineInstance> logged(LoggedInstance& log) {
    return std::make_unique<streaming::detail::EngineInstance>(log.opener()());
}

void script(const LoggedInstance& log, float az, float el, float v) {
    using wasm_engine::Val;
    log.exports->func("kvlog_script_reading").call({Val::f32(az), Val::f32(el), Val::f32(v)});
}
TEST(PellavineStreams, ReadingsFollowATalkerThroughTheShippedModule) {
    std::vector<std::uint8_t> active;
    const Columns ch = pellavine_scene(60.0, 10.0, 6.0, 5, &active);  // elevation -10: ten degrees up
    PellavineDoaStream full;
    PellavineDoaStream flat(false);
    PellavineDoaLightStream light;
    const auto readings = feed_all(full, ch, 480);
    const auto flat_readings = feed_all(flat, ch, 480);
    const auto light_readings = feed_all(light, ch, 480);
    double speech_level = 0.0, pause_level = 0.0;
    int speech_chunks = 0, pause_chunks = 0;
    for (std::size_t k = 0; k < readings.size(); ++k) {
        EXPECT_EQ(flat_readings[k].elevation_deg, 0.0);
        const std::size_t f = k * 480;
        int speaking = 0;
        for (std::size_t i = f; i < f + 480; ++i) speaking += active[i];
        if (f < kFs / 2) continue;  // the engines settle first
        if (speaking == 480) {
            ++speech_chunks;
            speech_level += readings[k].intensity;
            EXPECT_LE(az_error(readings[k].azimuth_deg, 60.0), 10.0) << k;
            EXPECT_NEAR(readings[k].elevation_deg, -10.0, 10.0) << k;
            // The light stream smooths over silence too, from wherever its first reading was: judged once settled.
            if (f >= 3 * kFs) {
                EXPECT_LE(az_error(light_readings[k].azimuth_deg, 60.0), 10.0) << k;
            }
        } else if (speaking == 0) {
            ++pause_chunks;
            pause_level += readings[k].intensity;
        }
    }
    ASSERT_GT(speech_chunks, 10);
    ASSERT_GT(pause_chunks, 5);
    EXPECT_GE(speech_level / speech_chunks, 0.5);
    EXPECT_LT(pause_level / pause_chunks, speech_level / speech_chunks);
}

class Scripted : public ::testing::Test {
protected:
    ModuleFolder folder{call_log_dir()};
    LoggedInstance log;
};

TEST_F(Scripted, LightStreamGatesVoiceActivityBySmoothstep) {
    struct Gate {
        float vad;
        double intensity;
    };
    for (const Gate& g : {Gate{0.6f, 0.0}, Gate{0.7f, 0.5}, Gate{0.8f, 1.0}, Gate{0.5f, 0.0}, Gate{1.4f, 1.0},
                          Gate{-0.3f, 0.0}, Gate{std::numeric_limits<float>::quiet_NaN(), 0.0}}) {
        SCOPED_TRACE(g.vad);
        LoggedInstance one;
        PellavineDoaLightStream light(false, logged(one));
        script(one, 10.0f, 0.0f, g.vad);
        EXPECT_NEAR(feed(light, zeros(3, 480), 0, 480).intensity, g.intensity, 1e-6);
    }
}

TEST_F(Scripted, LightStreamReleasesByChunkLengthAndSmoothsOnTheCircle) {
    PellavineDoaLightStream light(false, logged(log));
    script(log, 0.0f, 0.0f, 1.0f);
    PellavineReading r = feed(light, zeros(3, 1440), 0, 1440);
    EXPECT_EQ(r.intensity, 1.0);
    EXPECT_EQ(r.azimuth_deg, 0.0);
    script(log, 90.0f, 0.0f, 0.0f);
    r = feed(light, zeros(3, 1440), 0, 1440);
    EXPECT_NEAR(r.intensity, std::exp(-1440.0 / 16800.0), 1e-12);
    EXPECT_NEAR(r.intensity, 0.9179, 1e-4);
    EXPECT_NEAR(r.azimuth_deg, 6.0, 0.05);
    const double level = r.intensity;
    r = feed(light, zeros(3, 16800), 0, 16800);
    EXPECT_NEAR(r.intensity, level * std::exp(-1.0), 1e-12);
    // A chunk of no samples: coefficients 0, so nothing moves (the attack rule alone could raise it).
    const PellavineReading before = r;
    r = light.chunk(dsp::AudioView::mono({}), dsp::AudioView::mono({}), dsp::AudioView::mono({}));
    EXPECT_EQ(r, before);
}

TEST_F(Scripted, LightStreamFirstReadingWrapsTheEngineAzimuth) {
    struct Case {
        float raw;
        double azimuth;
    };
    for (const Case& c :
         {Case{-90.0f, 270.0}, Case{-180.0f, 180.0}, Case{360.0f, 360.0}, Case{0.0f, 0.0}, Case{45.0f, 45.0}}) {
        SCOPED_TRACE(c.raw);
        LoggedInstance one;
        PellavineDoaLightStream light(false, logged(one));
        script(one, c.raw, 0.0f, 0.0f);
        const PellavineReading r = feed(light, zeros(3, 480), 0, 480);
        EXPECT_NEAR(r.azimuth_deg, c.azimuth, 1e-9);
        if (c.raw == 360.0f) {
            EXPECT_EQ(r.azimuth_deg, 360.0);
        }
        if (c.raw == 0.0f) {
            EXPECT_FALSE(std::signbit(r.azimuth_deg));
        }
        EXPECT_EQ(feed(light, zeros(3, 480), 0, 480).azimuth_deg, r.azimuth_deg);  // constant in, constant out
    }
}

TEST_F(Scripted, FourCapsuleClampsIntensityAndZeroesElevationWithout3D) {
    struct Case {
        float raw;
        double intensity;
    };
    for (bool three_d : {true, false}) {
        LoggedInstance one;
        PellavineDoaStream stream(three_d, logged(one));
        for (const Case& c : {Case{-0.2f, 0.0}, Case{0.5f, 0.5}, Case{1.3f, 1.0}}) {
            script(one, 123.0f, -17.0f, c.raw);
            const PellavineReading r = feed(stream, zeros(4, 480), 0, 480);
            EXPECT_EQ(r.intensity, c.intensity);
            EXPECT_EQ(r.azimuth_deg, 123.0);
            EXPECT_EQ(r.elevation_deg, three_d ? -17.0 : 0.0);
        }
    }
}

TEST_F(Scripted, FailedCreatesGiveBackTheStateBlock) {
    LoggedInstance four;
    four.setup = [](const plugin_wasm::WasmLibrary& lib) {
        lib.call("kvlog_gorvith_create_rc", {wasm_engine::Val::i32(-1)});
    };
    EXPECT_EQ(error_of([&] { PellavineDoaStream s(true, logged(four)); }),
              "kvblock_rnnoise_heavy_4ch_gorvith_create failed (-1)");
    EXPECT_EQ(four.calls(), (Lines{"kvblock_rnnoise_heavy_4ch_gorvith_struct_size() -> " +
                                       four.calls()[0].substr(four.calls()[0].rfind(' ') + 1),
                                   four.calls()[1], "kvblock_rnnoise_heavy_4ch_gorvith_create(@1, 2) -> -1",
                                   "kvblock_rnnoise_heavy_4ch_gorvith_destroy(@1)", "kvblock_free(@1)"}));
    EXPECT_EQ(four.live_blocks(), 0);

    LoggedInstance light;
    light.setup = [](const plugin_wasm::WasmLibrary& lib) {
        lib.call("kvlog_light_create_rc", {wasm_engine::Val::i32(-3)});
    };
    EXPECT_EQ(error_of([&] { PellavineDoaLightStream s(false, logged(light)); }),
              "kvblock_vantrel_kits_doa_light_create failed (-3)");
    const Lines calls = light.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2], "kvblock_vantrel_kits_doa_light_create(@1) -> -3");
    EXPECT_EQ(calls[3], "kvblock_free(@1)");
    EXPECT_EQ(light.live_blocks(), 0);
}

TEST_F(Scripted, FourCapsuleCallSequenceAndBuffersGrowToTheLongestBlock) {
    {
        PellavineDoaStream stream(false, logged(log));
        const Lines opening = log.calls();
        ASSERT_EQ(opening.size(), 10u);
        EXPECT_EQ(opening[0].substr(0, opening[0].find(" -> ")), "kvblock_rnnoise_heavy_4ch_gorvith_struct_size()");
        EXPECT_EQ(opening[1].substr(0, opening[1].find('(')), "kvblock_malloc");
        const Lines rest(opening.begin() + 2, opening.end());
        EXPECT_EQ(rest, (Lines{"kvblock_rnnoise_heavy_4ch_gorvith_create(@1, 2) -> 0",
                               "kvblock_rnnoise_heavy_4ch_gorvith_init_parameters(@1)",
                               "kvblock_rnnoise_heavy_4ch_gorvith_set_agc_off(@1)",
                               "kvblock_rnnoise_heavy_4ch_gorvith_set_denoising_off(@1)",
                               "kvblock_rnnoise_heavy_4ch_gorvith_set_wide_mode(@1)",
                               "kvblock_rnnoise_heavy_4ch_gorvith_set_hifi_adaptive_algorithm_off(@1)",
                               "kvblock_vantrel_kits_doa_configure(@1, 2, 1, 1, 0, 3, 0, 1, 0)",
                               "kvblock_malloc(12) -> @2"}));
        const std::size_t before = log.calls().size();
        feed(stream, zeros(4, 0), 0, 0);  // nothing allocated, zero addresses, count 0
        feed(stream, zeros(4, 480), 0, 480);
        feed(stream, zeros(4, 240), 0, 240);
        feed(stream, zeros(4, 960), 0, 960);
        const Lines all = log.calls();
        const Lines chunks(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        EXPECT_EQ(chunks,
                  (Lines{"kvblock_vantrel_kits_doa_process_batch_no_output(@1, 0, 0, 0, 0, 0, 40, 10)",
                         "kvblock_vantrel_kits_doa_get_doa(@1, @2, " + chunks[1].substr(chunks[1].find("@2, ") + 4),
                         "kvblock_malloc(1920) -> @3",
                         "kvblock_malloc(1920) -> @4",
                         "kvblock_malloc(1920) -> @5",
                         "kvblock_malloc(1920) -> @6",
                         "kvblock_vantrel_kits_doa_process_batch_no_output(@1, @3, @4, @5, @6, 480, 40, 10)",
                         chunks[7],
                         "kvblock_vantrel_kits_doa_process_batch_no_output(@1, @3, @4, @5, @6, 240, 40, 10)",
                         chunks[9],
                         "kvblock_free(@3)",
                         "kvblock_free(@4)",
                         "kvblock_free(@5)",
                         "kvblock_free(@6)",
                         "kvblock_malloc(3840) -> @7",
                         "kvblock_malloc(3840) -> @8",
                         "kvblock_malloc(3840) -> @9",
                         "kvblock_malloc(3840) -> @10",
                         "kvblock_vantrel_kits_doa_process_batch_no_output(@1, @7, @8, @9, @10, 960, 40, 10)",
                         chunks[19]}));
        stream.close();
        const Lines closed = log.calls();
        EXPECT_EQ(Lines(closed.end() - 7, closed.end()),
                  (Lines{"kvblock_rnnoise_heavy_4ch_gorvith_destroy(@1)", "kvblock_free(@1)", "kvblock_free(@7)",
                         "kvblock_free(@8)", "kvblock_free(@9)", "kvblock_free(@10)", "kvblock_free(@2)"}));
        const std::size_t after = closed.size();
        stream.close();
        EXPECT_EQ(log.calls().size(), after);
    }
    EXPECT_EQ(log.live_blocks(), 0);
}

TEST_F(Scripted, LightCallSequenceAndBuffersOfOneThousandTwoThousandFifteenHundred) {
    PellavineDoaLightStream light(false, logged(log));
    Lines calls = log.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2], "kvblock_vantrel_kits_doa_light_create(@1) -> 0");
    EXPECT_EQ(calls[3].substr(0, calls[3].find(" -> ")), "kvblock_malloc(12)");
    const Columns z = zeros(4, 2000);
    feed(light, z, 0, 1000);
    feed(light, z, 0, 2000);
    feed(light, {z[0], z[1], z[2]}, 0, 1500);
    calls = log.calls();
    const Lines chunks(calls.begin() + 4, calls.end());
    EXPECT_EQ(chunks,
              (Lines{"kvblock_malloc(4000) -> @3", "kvblock_malloc(4000) -> @4", "kvblock_malloc(4000) -> @5",
                     "kvblock_vantrel_kits_doa_light_process_batch_no_output(@1, @3, @4, @5, 1000, 10)", chunks[4],
                     "kvblock_free(@3)", "kvblock_free(@4)", "kvblock_free(@5)", "kvblock_malloc(8000) -> @6",
                     "kvblock_malloc(8000) -> @7", "kvblock_malloc(8000) -> @8",
                     "kvblock_vantrel_kits_doa_light_process_batch_no_output(@1, @6, @7, @8, 2000, 10)", chunks[12],
                     "kvblock_vantrel_kits_doa_light_process_batch_no_output(@1, @6, @7, @8, 1500, 10)", chunks[14]}));
    EXPECT_EQ(chunks[4].rfind("kvblock_vantrel_kits_doa_light_get_doa(@1, @2, ", 0), 0u);
    light.close();
    calls = log.calls();
    EXPECT_EQ(Lines(calls.end() - 5, calls.end()), (Lines{"kvblock_free(@1)", "kvblock_free(@6)", "kvblock_free(@7)",
                                                          "kvblock_free(@8)", "kvblock_free(@2)"}));
    EXPECT_EQ(log.live_blocks(), 0);
}

TEST_F(Scripted, RefusedAllocationsCloseTheStreamAndNameTheSize) {
    LoggedInstance four;
    four.setup = [](const plugin_wasm::WasmLibrary& lib) {
        lib.call("kvlog_fail_malloc", {wasm_engine::Val::u32(12)});
    };
    EXPECT_EQ(error_of([&] { PellavineDoaStream s(true, logged(four)); }),
              "kvblock_malloc(12) returned 0: the Pellavine DoA engine's instance is out of memory.");
    EXPECT_EQ(four.live_blocks(), 0);
    LoggedInstance light;
    light.setup = [](const plugin_wasm::WasmLibrary& lib) {
        lib.call("kvlog_fail_malloc", {wasm_engine::Val::u32(1920)});
    };
    PellavineDoaLightStream stream(false, logged(light));
    EXPECT_EQ(error_of([&] { feed(stream, zeros(3, 480), 0, 480); }),
              "kvblock_malloc(1920) returned 0: the Pellavine DoA engine's instance is out of memory.");
    EXPECT_EQ(light.live_blocks(), 0);
    EXPECT_EQ(error_of([&] { feed(stream, zeros(3, 480), 0, 480); }), "PellavineDoaLightStream is closed");
}

TEST(PellavineStreams, RefusalsComeBeforeTheEngineAndLeaveItsStateAlone) {
    const Columns ch = pellavine_scene(200.0, 0.0, 1.0, 8);
    const std::vector<float> grid(480 * 2, 0.1f), short_y(479, 0.1f);
    const dsp::AudioView two_d = dsp::AudioView::interleaved(grid, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Stream {
        std::unique_ptr<doa_estimator::DoaEstimatorStream> refused, clean;
        std::string algo, same_length;
    };
    std::vector<Stream> streams;
    streams.push_back({std::make_unique<PellavineDoaStream>(), std::make_unique<PellavineDoaStream>(), "Pellavine DOA",
                       "Pellavine DOA: W, X, Y, Z must be the same length."});
    streams.push_back({std::make_unique<PellavineDoaLightStream>(), std::make_unique<PellavineDoaLightStream>(),
                       "Pellavine DOA 2D", "Pellavine DOA 2D: W, X, Y must be the same length."});
    for (Stream& s : streams) {
        SCOPED_TRACE(s.algo);
        for (std::size_t f = 0, k = 0; f + 480 <= ch[0].size(); f += 480, ++k) {
            if (k == 30) {
                const dsp::AudioView ok = mono(ch[0], f, 480);
                EXPECT_EQ(error_of([&] { s.refused->chunk(two_d, ok, ok, ok); }), s.algo + ": W must be 1-D; got 2-D.");
                EXPECT_EQ(error_of([&] { s.refused->chunk(ok, ok, mono(short_y), ok); }), s.same_length);
                std::vector<float> poisoned(ch[1].begin() + f, ch[1].begin() + f + 480);
                poisoned[17] = nan;
                EXPECT_EQ(error_of([&] { s.refused->chunk(ok, mono(poisoned), ok, ok); }),
                          s.algo + ": X holds NaN or infinite samples.");
            }
            EXPECT_EQ(feed(*s.refused, ch, f, 480), feed(*s.clean, ch, f, 480)) << k;
        }
        s.refused->close();
        const std::string closed =
            s.algo == "Pellavine DOA" ? "PellavineDoaStream is closed" : "PellavineDoaLightStream is closed";
        EXPECT_EQ(error_of([&] { s.refused->chunk(two_d, two_d, two_d, two_d); }), closed);
        EXPECT_NO_THROW(s.refused->close());
    }
    // Numbers of another type are converted by value.
    PellavineDoaStream ints;
    const std::vector<std::int16_t> thousand(480, 1000);
    const std::span<const std::int16_t> t(thousand);
    EXPECT_NO_THROW(ints.chunk(t, t, t, std::optional(t)));
}

TEST(PellavineStreams, LightStreamRefuses3DBeforeOpeningAnything) {
    kvr::test::TempDir empty;
    ModuleFolder nothing(empty.path());
    EXPECT_EQ(error_of([] { PellavineDoaLightStream s(true); }),
              "PellavineDoaLightStream is a planar (2D) estimator and has no elevation output; use PellavineDoaStream "
              "for 3D.");
    EXPECT_EQ(error_of([] { PellavineDoaLightStream s; }), "kvblock_vantrel_kits.kvp2 not found");
    EXPECT_EQ(error_of([] { PellavineDoaStream s; }), "kvblock_vantrel_kits.kvp2 not found");
}

TEST(PellavineStreams, ScopedUseClosesAndPassesTheFailureOn) {
    PellavineDoaStream stream;
    EXPECT_EQ(error_of([&] {
                  doa_estimator::ScopedStream scoped(stream);
                  throw std::runtime_error("inside");
              }),
              "inside");
    EXPECT_EQ(error_of([&] { feed(stream, zeros(4, 10), 0, 10); }), "PellavineDoaStream is closed");
}

TEST(PellavineStreams, StreamsAndATrackerOnTheirOwnThreadsMatchTheSameRunsInTurn) {
    const Columns ch = pellavine_scene(120.0, 20.0, 1.0, 31);
    const Recording& r = two_talker_recording();
    const dsp::AudioView first_second = r.view().rows(0, 48000);
    using Runs = std::vector<std::vector<PellavineReading>>;
    const auto run_stream = [&](int kind) {
        std::unique_ptr<doa_estimator::DoaEstimatorStream> s;
        if (kind == 0)
            s = std::make_unique<PellavineDoaStream>();
        else
            s = std::make_unique<PellavineDoaLightStream>();
        return feed_all(*s, ch, 480);
    };
    Runs alone;
    for (int kind : {0, 0, 1, 1}) alone.push_back(run_stream(kind));
    const de::Timeline tracker_alone = de::track_timeline(first_second);
    Runs together(4);
    de::Timeline tracker_together;
    std::exception_ptr failures[5];
    {
        std::vector<std::jthread> threads;
        const int kinds[] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k)
            threads.emplace_back([&, k] {
                try {
                    together[k] = run_stream(kinds[k]);
                } catch (...) {
                    failures[k] = std::current_exception();
                }
            });
        threads.emplace_back([&] {
            try {
                tracker_together = de::track_timeline(first_second);
            } catch (...) {
                failures[4] = std::current_exception();
            }
        });
    }
    for (const auto& f : failures) ASSERT_FALSE(f);
    EXPECT_EQ(together, alone);
    EXPECT_EQ(alone[0], alone[1]);
    EXPECT_EQ(tracker_together, tracker_alone);
}

}  // namespace
}  // namespace kvr::doa_test

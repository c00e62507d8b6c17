// The offline Apply DoA pass over an Ostrel take: end to end through the real tracker (both searches, then
// each alone), the refusals with nothing written, libsndfile's own errors, the gain choice, the run-settings
// map, the labels beside the take, and cancels during the sweeps and before the 1D video.
#include "common/sound_files/sound_file_open.h"
#include "doa/offline/apply_doa.h"
#include "doa/offline/apply_doa_internal.h"
#include "doa/offline/doa_postprocess_internal.h"

#include "apply_doa_fixture.h"
#include "common/text_forms.h"
#include "doa/doa_projection.h"
#include "doa/takes/take_fixtures.h"
#include "support/diagnostic_lines.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <opencv2/videoio.hpp>
#include <sndfile.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>

namespace kvr::doa_postprocess {
namespace {

namespace fs = std::filesystem;
namespace de = doa_engine;
using apply_doa_test::write_take_folder;
using testing::ElementsAre;
using Json = nlohmann::ordered_json;
using apply_doa_test::lines_of;
using Settings = std::vector<std::pair<std::string, std::string>>;

ApplyDoaOptions camera_options() {
    ApplyDoaOptions o;
    o.mtx = cv::Matx33d(120, 0, 80, 0, 120, 60, 0, 0, 1);
    o.dist = cv::Vec4d(0, 0, 0, 0);
    o.calib_size = {apply_doa_test::FRAME_W, apply_doa_test::FRAME_H};
    return o;
}

// The "# key<pad> : value" lines of a values file's settings block, in order.
Settings settings_of(const fs::path& values) {
    Settings out;
    bool inside = false;
    for (const std::string& line : lines_of(values)) {
        if (line == "# --- settings this run used ---") {
            inside = true;
        } else if (inside && line == "#") {
            break;
        } else if (inside) {
            const std::size_t at = line.find(" : ");
            std::string key = line.substr(2, at - 2);
            key.erase(key.find_last_not_of(' ') + 1);
            out.emplace_back(key, line.substr(at + 3));
        }
    }
    return out;
}

std::string setting(const fs::path& values, const std::string& key) {
    for (const auto& [k, v] : settings_of(values))
        if (k == key) return v;
    return "<absent>";
}

int data_rows(const fs::path& values) {
    int rows = 0;
    for (const std::string& line : lines_of(values)) rows += !line.empty() && line[0] != '#' && line[0] != 't';
    return rows;
}

// Whether an AVI declares an audio stream and carries audio chunks, and opens for decoding.
bool video_with_audio(const fs::path& path) {
    const std::string bytes = test::slurp(path);
    cv::VideoCapture capture(path.string());
    return capture.isOpened() && bytes.find("auds") != std::string::npos && bytes.find("01wb") != std::string::npos;
}

// A sweep that answers at once: every hop of the first `hops` holds talker 1 in slot 0 (on the ring for the 1D
// grid), the other slots empty; `after` runs once the timeline is made (a cancel flag, ...).
TrackTimelineFn scripted_sweep(std::int64_t hops = 1000000, std::function<void()> after = {}) {
    return [hops, after](const dsp::AudioView& audio, const de::SweepOptions& options) {
        const double a = apply_doa_test::TALKER_1_AZ * M_PI / 180.0;
        const float y = options.spec->search_grid() == "ring" ? 0.0f : 0.05f;
        de::Timeline timeline;
        for (std::int64_t h = 0; h < std::min<std::int64_t>(hops, audio.frames / de::HOP_SIZE); ++h) {
            de::TimelineEntry e{h * de::HOP_SIZE, {}};
            e.tracks.push_back({static_cast<float>(0.8 * std::sin(a)), y, static_cast<float>(0.8 * std::cos(a)), 0.8f});
            e.tracks.push_back({});
            e.tracks.push_back({});
            timeline.push_back(e);
        }
        if (options.progress) options.progress(static_cast<std::int64_t>(timeline.size()), audio.frames / de::HOP_SIZE);
        if (after) after();
        return timeline;
    };
}

// The real seams, counting takes loaded and recordings read.
struct Spy {
    std::atomic<int> takes{0}, reads{0}, sweeps{0};
    ApplyDoaSeams seams(TrackTimelineFn sweep = de::track_timeline) {
        ApplyDoaSeams real = default_apply_doa_seams();
        return {[this, real](const fs::path& a) {
                    ++takes;
                    return real.load_take(a);
                },
                [this, real](const fs::path& a, const fs::path& v) {
                    ++takes;
                    return real.infer_take(a, v);
                },
                [this, real](const std::string& p) {
                    ++reads;
                    return real.read_recording(p);
                },
                [this, sweep](const dsp::AudioView& a, const de::SweepOptions& o) {
                    ++sweeps;
                    return sweep(a, o);
                }};
    }
};

struct Report {
    std::string stage;
    std::int64_t done, total;
};
struct Progress {
    std::mutex mutex;
    std::vector<Report> reports;
    PassProgress callable() {
        return [this](std::string_view stage, std::int64_t done, std::int64_t total) {
            std::lock_guard lock(mutex);
            reports.push_back({std::string(stage), done, total});
        };
    }
    std::vector<Report> of(const std::string& stage) {
        std::vector<Report> out;
        for (const Report& r : reports)
            if (r.stage == stage) out.push_back(r);
        return out;
    }
};

const std::vector<std::string> SUMMARY_KEYS{"audio",      "video_in", "search",    "values_out",       "az_values_out",
                                            "az_score",   "az_error", "video_out", "az_video_out",     "updates",
                                            "locked",     "rows",     "frames",    "inferred_timing",  "has_soundtrack",
                                            "duration_s", "score",    "score_out", "unreadable_labels"};

TEST(ApplyDoa, BothSearchesEndToEndOnAnOstrelTake) {
    test::TempDir dir;
    const fs::path wav = write_take_folder(dir);
    Progress progress;
    ApplyDoaOptions options = camera_options();
    options.progress = progress.callable();
    test::DiagnosticLines diagnostics;
    const ApplyDoaSummary s = apply_doa(dir / "take.avi", options);  // the video half leads to the audio

    EXPECT_EQ(dir.listing(),
              (std::vector<std::string>{"take.avi", "take.doatake.json", "take.txt", "take.wav", "take_doa.avi",
                                        "take_doa.txt", "take_doa_1d.avi", "take_doa_1d.txt", "take_score.png"}));
    const Json json = summary_json(s);
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, SUMMARY_KEYS);
    EXPECT_EQ(json["audio"], wav.string());
    EXPECT_EQ(json["video_in"], (dir / "take.avi").string());
    EXPECT_TRUE(json["search"].is_null());
    EXPECT_EQ(json["az_values_out"], (dir / "take_doa_1d.txt").string());
    EXPECT_EQ(json["az_video_out"], (dir / "take_doa_1d.avi").string());
    EXPECT_EQ(json["az_error"], "");
    EXPECT_TRUE(json["unreadable_labels"].is_null());
    EXPECT_EQ(json["score_out"], (dir / "take_score.png").string());
    EXPECT_EQ(json["score"]["score_out"], json["score_out"]);
    EXPECT_EQ(json["az_score"]["azimuth_only"], true);
    EXPECT_EQ(s.duration_s, 3.5);
    EXPECT_FALSE(s.inferred_timing);
    EXPECT_TRUE(s.has_soundtrack);
    EXPECT_GT(s.locked, 0);
    EXPECT_LE(s.locked, s.updates);
    EXPECT_EQ(s.rows, data_rows(s.values_out));
    EXPECT_EQ(s.frames, 35);

    ASSERT_TRUE(s.score && s.az_score);
    EXPECT_LT(s.score->mean_error_deg, 10.0);
    EXPECT_GT(s.score->detection_pct, 50.0);
    EXPECT_FALSE(s.score->azimuth_only);
    EXPECT_TRUE(video_with_audio(dir / "take_doa.avi"));
    EXPECT_TRUE(video_with_audio(dir / "take_doa_1d.avi"));
    EXPECT_EQ(setting(s.values_out, "search_grid"), "2D -- azimuth + elevation (half-sphere)");
    EXPECT_EQ(setting(dir / "take_doa_1d.txt", "search_grid"), "1D -- azimuth only (horizon ring)");
    Settings without_grid = settings_of(s.values_out), az_without_grid = settings_of(dir / "take_doa_1d.txt");
    without_grid.pop_back();
    az_without_grid.pop_back();
    EXPECT_EQ(without_grid, az_without_grid);

    const std::vector<std::string> post = diagnostics.starting("[doa-post] take.wav:");
    ASSERT_EQ(post.size(), 1u);
    EXPECT_EQ(post[0], "[doa-post] take.wav: " + std::to_string(s.updates) + " updates (" + std::to_string(s.locked) +
                           " locked), " + std::to_string(s.rows) +
                           " rows -> take_doa.txt, 35 frames -> take_doa.avi + "
                           "take_doa_1d.avi");
    const std::int64_t n_hops = static_cast<std::int64_t>(apply_doa_test::ostrel_take().frames()) / de::HOP_SIZE;
    const auto analyze = progress.of("analyze"), render = progress.of("render");
    ASSERT_FALSE(analyze.empty());
    ASSERT_FALSE(render.empty());
    EXPECT_EQ(analyze.front().total, 2 * n_hops);
    EXPECT_EQ(analyze.back().done, 2 * n_hops);
    EXPECT_EQ(render.back().done, 70);
    EXPECT_EQ(render.back().total, 70);
}

TEST(ApplyDoa, OneSearchWritesOnlyItsOwnFiles) {
    for (const std::string search : {"2D", "1D"}) {
        SCOPED_TRACE(search);
        test::TempDir dir;
        const fs::path wav = write_take_folder(dir);
        Progress progress;
        ApplyDoaOptions options = camera_options();
        options.search = search;
        options.progress = progress.callable();
        const ApplyDoaSummary s = apply_doa(wav, options);
        const std::string stem = search == "2D" ? "take_doa" : "take_doa_1d";
        EXPECT_EQ(dir.listing(), (std::vector<std::string>{"take.avi", "take.doatake.json", "take.txt", "take.wav",
                                                           stem + ".avi", stem + ".txt", "take_score.png"}));
        EXPECT_EQ(s.values_out, dir / (stem + ".txt"));
        EXPECT_EQ(s.video_out, dir / (stem + ".avi"));
        EXPECT_EQ(s.search, search);
        EXPECT_FALSE(s.az_values_out || s.az_video_out || s.az_score);
        EXPECT_EQ(s.az_error, "");
        ASSERT_TRUE(s.score);
        EXPECT_EQ(s.score->azimuth_only, search == "1D");
        EXPECT_LT(s.score->mean_error_deg, 10.0);
        EXPECT_EQ(setting(s.values_out, "search_grid"),
                  search == "2D" ? "2D -- azimuth + elevation (half-sphere)" : "1D -- azimuth only (horizon ring)");
        EXPECT_EQ(progress.of("render").back().total, 35);
        EXPECT_TRUE(video_with_audio(*s.video_out));
    }
}

struct Refusal {
    const char* what;
    std::function<fs::path(const test::TempDir&)> make;  // the path given to the pass
    std::optional<std::string> search;
    std::string message;
    int takes, reads;
};

TEST(ApplyDoa, RefusalsComeInOrderWithTheirTextsAndWriteNothing) {
    const auto wav_with_video = [](const test::TempDir& d, const std::string& stem, int channels, int rate) {
        apply_doa_test::write_float_wav(d / (stem + ".wav"), std::vector<float>(4800 * channels, 0.01f), channels,
                                        rate);
        test::write_video(d / (stem + ".avi"), 5, 10.0);
        return d / (stem + ".wav");
    };
    const Refusal cases[] = {
        {"44.1 kHz", [&](const test::TempDir& d) { return wav_with_video(d, "take", 8, 44100); }, std::nullopt,
         "take.wav is 44100 Hz; the direction-of-arrival (DoA) tracker runs at 48000 Hz.", 0, 0},
        {"too few channels", [&](const test::TempDir& d) { return wav_with_video(d, "take", 4, 48000); }, std::nullopt,
         "take.wav has 4 channel(s); this recording's direction-of-arrival (DoA) tracker needs at least 8.", 1, 0},
        {"3D", [](const test::TempDir& d) { return write_take_folder(d); }, "3D",
         "search must be '2D', '1D' or None, not '3D'", 1, 1},
        {"no partner",
         [](const test::TempDir& d) {
             apply_doa_test::write_float_wav(d / "take.wav", std::vector<float>(8 * 480, 0.0f), 8);
             return d / "take.wav";
         },
         std::nullopt, "No video found next to take.wav.\n\nExpected take.avi in the same folder.", 0, 0},
        {"unreadable video",
         [](const test::TempDir& d) {
             apply_doa_test::write_float_wav(d / "x.wav", std::vector<float>(8 * 480, 0.0f), 8);
             d.write("x.avi", "not a video at all");
             return d / "x.wav";
         },
         std::nullopt, "Couldn't read the video x.avi.", 2, 0},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path path = c.make(dir);
        const std::vector<std::string> before = dir.listing();
        Spy spy;
        ApplyDoaOptions options = camera_options();
        options.search = c.search;
        EXPECT_EQ(test::error_of([&] { _apply_doa(path, options, spy.seams()); }), c.message);
        EXPECT_EQ(spy.takes, c.takes);
        EXPECT_EQ(spy.reads, c.reads);
        EXPECT_EQ(spy.sweeps, 0);
        EXPECT_EQ(dir.listing(), before);
    }
}

TEST(ApplyDoa, AudioLibsndfileCannotReadFailsWithItsOwnText) {
    test::TempDir dir;
    dir.write("take.wav", std::string(2000, 'z'));
    test::write_video(dir / "take.avi", 5, 10.0);
    SF_INFO info{};
    const kvr::sound_file_open::Opened opened = kvr::sound_file_open::open((dir / "take.wav").c_str(), SFM_READ, info);
    ASSERT_EQ(opened.file, nullptr);
    const std::string library_text = opened.text;
    try {
        apply_doa(dir / "take.wav", camera_options());
        FAIL() << "no error";
    } catch (const recording_reader::RecordingReadError& e) {
        EXPECT_EQ(std::string(e.what()), library_text);
    }
}

TEST(ApplyDoa, GainIsTheFirstGivenAndNonZero) {
    struct Case {
        std::optional<double> caller;
        double take, spec, expected;
    } cases[] = {{5.0, 3.0, 10.0, 5.0},           {std::nullopt, 3.0, 10.0, 3.0}, {0.0, 3.0, 10.0, 3.0},
                 {std::nullopt, 0.0, 12.5, 12.5}, {0.0, 0.0, 0.0, 0.0},           {-2.0, 3.0, 10.0, -2.0}};
    for (const Case& c : cases) EXPECT_EQ(_choose_gain(c.caller, c.take, c.spec), c.expected);
}

// One pass with the scripted sweep; gives the main values file's settings.
Settings settings_for(const test::TempDir& dir, const ApplyDoaOptions& options) {
    Spy spy;
    const ApplyDoaSummary s = _apply_doa(dir / "take.wav", options, spy.seams(scripted_sweep()));
    return settings_of(s.values_out);
}

TEST(ApplyDoa, RunSettingsHeadTheValuesFile) {
    test::TempDir dir;
    write_take_folder(dir, {.labels = false});
    EXPECT_EQ(settings_for(dir, camera_options()),
              (Settings{{"kit", "Ostrel"},
                        {"abi_group", "Camera Vantrel (Halvek)"},
                        {"array", "vantrel_cardioid"},
                        {"rnnoise_model", "mini"},
                        {"mic_spacing_mm", "48 x 48"},
                        {"cardioid_columns", "0-7 (8-channel W/Y feed)"},
                        {"input_gain", "10"},
                        {"vad", "on"},
                        {"speakers", "1"},
                        {"hold_latency", "off"},
                        {"trim_deg", "azimuth +0.00, elevation +0.00"},
                        {"calibration_measured_at", "160x120"},
                        {"frame_size", "160x120"},
                        {"frame_timing", "measured"},
                        {"search_grid", "2D -- azimuth + elevation (half-sphere)"}}));
    struct Case {
        const char* what;
        std::function<void(ApplyDoaOptions&)> edit;
        std::string key, value;
    } cases[] = {
        {"hold 5", [](ApplyDoaOptions& o) { o.hold_latency_s = 5.0; }, "hold_latency", "1 s"},
        {"hold 0", [](ApplyDoaOptions& o) { o.hold_latency_s = 0.0; }, "hold_latency", "off"},
        {"hold 0.25", [](ApplyDoaOptions& o) { o.hold_latency_s = 0.25; }, "hold_latency", "0.25 s"},
        {"gain", [](ApplyDoaOptions& o) { o.input_gain = 2.5; }, "input_gain", "2.5"},
        {"vad", [](ApplyDoaOptions& o) { o.vad = false; }, "vad", "off"},
        {"speakers", [](ApplyDoaOptions& o) { o.n_speakers = 2; }, "speakers", "2"},
        {"calibration",
         [](ApplyDoaOptions& o) {
             o.calib_size = {1280, 720};
         },
         "calibration_measured_at", "1280x720"},
        {"trim", [](ApplyDoaOptions& o) { o.trim_rot = doa_projection::angle_trim_rotation(5.0, -2.0); }, "trim_deg",
         "azimuth +5.00, elevation -2.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApplyDoaOptions options = camera_options();
        c.edit(options);
        const Settings got = settings_for(dir, options);
        EXPECT_EQ(got.size(), 15u);
        EXPECT_EQ(setting(dir / "take_doa.txt", c.key), c.value);
    }
}

TEST(ApplyDoa, TheNoteMergesInPlaceAndThePassSetsTheSearchGrid) {
    test::TempDir dir;
    write_take_folder(dir, {.labels = false});
    ApplyDoaOptions options = camera_options();
    options.search = "1D";
    options.settings_note = Json{{"kit", "Ostrel (bench)"},
                                 {"settings_from", "camera window"},
                                 {"search_grid", "mine"},
                                 {"calibration", "shipped"}};
    const Settings got = settings_for(dir, options);
    ASSERT_EQ(got.size(), 17u);
    EXPECT_EQ(got[0], (std::pair<std::string, std::string>{"kit", "Ostrel (bench)"}));
    EXPECT_EQ(got[13].first, "frame_timing");
    EXPECT_EQ(got[14], (std::pair<std::string, std::string>{"settings_from", "camera window"}));
    // A note entry named search_grid keeps its place in the map and takes the pass's own value.
    EXPECT_EQ(got[15], (std::pair<std::string, std::string>{"search_grid", "1D -- azimuth only (horizon ring)"}));
    EXPECT_EQ(got[16], (std::pair<std::string, std::string>{"calibration", "shipped"}));
    // The key column is as wide as the longest key.
    EXPECT_THAT(lines_of(dir / "take_doa_1d.txt"), testing::Contains("# kit                     : Ostrel (bench)"));
}

TEST(ApplyDoa, ABarePairRunsOnAnInferredTake) {
    test::TempDir dir;
    write_take_folder(dir, {.sidecar = false, .labels = false});
    Spy spy;
    const ApplyDoaSummary s = _apply_doa(dir / "take.wav", camera_options(), spy.seams(scripted_sweep()));
    EXPECT_TRUE(s.inferred_timing);
    EXPECT_EQ(setting(s.values_out, "frame_timing"), "inferred (no sidecar)");
    EXPECT_EQ(setting(s.values_out, "kit"), "(unrecorded)");
    EXPECT_EQ(setting(s.values_out, "abi_group"), "(unrecorded)");
    // No group: the soundtrack is the beam of any "(Halvek)" group.
    EXPECT_TRUE(s.has_soundtrack);
}

TEST(ApplyDoa, NoOrUnreadableLabelsGiveNoScore) {
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable);
        test::TempDir dir;
        write_take_folder(dir, {.labels = false});
        if (unreadable) dir.write("take.txt", "1\t2\tnothing here\n");
        Spy spy;
        const ApplyDoaSummary s = _apply_doa(dir / "take.wav", camera_options(), spy.seams(scripted_sweep()));
        EXPECT_FALSE(s.score || s.az_score || s.score_out);
        EXPECT_EQ(s.unreadable_labels, unreadable ? std::optional(dir / "take.txt") : std::nullopt);
        EXPECT_FALSE(fs::exists(dir / "take_score.png"));
        const Json json = summary_json(s);
        EXPECT_EQ(json["score"], Json::object());
        EXPECT_EQ(json["az_score"], Json::object());
        EXPECT_TRUE(json["score_out"].is_null());
    }
}

TEST(ApplyDoa, ACancelDuringTheSweepsKeepsThePartial2DOutputsOnly) {
    test::TempDir dir;
    write_take_folder(dir);
    std::atomic<bool> stop{false};
    ApplyDoaOptions options = camera_options();
    options.cancel = [&] { return stop.load(); };
    Spy spy;
    test::DiagnosticLines diagnostics;
    const ApplyDoaSummary s =
        _apply_doa(dir / "take.wav", options, spy.seams(scripted_sweep(40, [&] { stop = true; })));
    EXPECT_EQ(spy.sweeps, 2);
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"take.avi", "take.doatake.json", "take.txt", "take.wav",
                                                       "take_doa.avi", "take_doa.txt"}));
    EXPECT_EQ(s.updates, 40);
    EXPECT_EQ(s.rows, 40);
    EXPECT_EQ(data_rows(dir / "take_doa.txt"), 40);
    EXPECT_EQ(s.frames, 0);  // stopped at the renderer's first check
    EXPECT_FALSE(s.az_values_out || s.az_video_out || s.score || s.az_score || s.score_out);
    EXPECT_TRUE(s.has_soundtrack);
    EXPECT_THAT(
        diagnostics.starting("[doa-post] take.wav:"),
        ElementsAre("[doa-post] take.wav: 40 updates (40 locked), 40 rows -> take_doa.txt, 0 frames -> take_doa.avi"));
}

TEST(ApplyDoa, ACancelBeforeThe1DVideoLeavesItOut) {
    test::TempDir dir;
    write_take_folder(dir);
    std::atomic<bool> stop{false};
    ApplyDoaOptions options = camera_options();
    options.cancel = [&] { return stop.load(); };
    // The main video fills the first half of the render stage; its last report comes after its last frame.
    options.progress = [&](std::string_view stage, std::int64_t done, std::int64_t total) {
        if (stage == "render" && 2 * done >= total) stop = true;
    };
    Spy spy;
    const ApplyDoaSummary s = _apply_doa(dir / "take.wav", options, spy.seams(scripted_sweep()));
    EXPECT_EQ(s.frames, 35);
    EXPECT_TRUE(s.az_values_out && fs::exists(*s.az_values_out));
    EXPECT_TRUE(s.score && s.az_score);
    EXPECT_FALSE(s.az_video_out);
    EXPECT_FALSE(fs::exists(dir / "take_doa_1d.avi"));
}

TEST(ApplyDoa, TheTrimIsFoldedIntoTheValuesOnce) {
    test::TempDir dir;
    write_take_folder(dir, {.labels = false});
    ApplyDoaOptions options = camera_options();
    options.search = "2D";
    options.trim_rot = doa_projection::angle_trim_rotation(10.0, 0.0);
    Spy spy;
    const ApplyDoaSummary s = _apply_doa(dir / "take.wav", options, spy.seams(scripted_sweep(1)));
    const std::string row = lines_of(s.values_out).back();
    const double a = apply_doa_test::TALKER_1_AZ * M_PI / 180.0;
    const de::DoaTrack track{static_cast<float>(0.8 * std::sin(a)), 0.05f, static_cast<float>(0.8 * std::cos(a)), 0.8f};
    const cv::Vec3d turned = doa_projection::trimmed_direction(track.x, track.y, track.z, options.trim_rot);
    std::vector<std::string> fields;
    std::stringstream in(row);
    for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 8u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(fields[2 + k], text_forms::format_fixed(static_cast<float>(turned[k]), 4, true)) << k;
    }
    EXPECT_NE(fields[2], text_forms::format_fixed(track.x, 4, true));  // a trim of 10 degrees moves it
    EXPECT_EQ(fields[5], "0.80000");
}

TEST(ApplyDoa, AFailing1DSweepIsLoggedAndLeftOutAFailing2DSweepFailsThePass) {
    test::TempDir dir;
    write_take_folder(dir, {.labels = false});
    const auto failing_on = [](const std::string& grid) -> TrackTimelineFn {
        return [grid](const dsp::AudioView& audio, const de::SweepOptions& options) {
            if (options.spec->search_grid() == grid) throw std::runtime_error("no " + grid + " today");
            return scripted_sweep()(audio, options);
        };
    };
    Spy spy;
    test::DiagnosticLines diagnostics;
    const ApplyDoaSummary s = _apply_doa(dir / "take.wav", camera_options(), spy.seams(failing_on("ring")));
    EXPECT_EQ(s.az_error, "runtime_error: no ring today");
    EXPECT_THAT(diagnostics.starting("[doa-post] 1D search skipped: "),
                ElementsAre("[doa-post] 1D search skipped: runtime_error: no ring today"));
    EXPECT_FALSE(s.az_values_out || s.az_video_out);
    EXPECT_EQ(dir.listing(),
              (std::vector<std::string>{"take.avi", "take.doatake.json", "take.wav", "take_doa.avi", "take_doa.txt"}));
    EXPECT_EQ(s.updates, 1312);

    test::TempDir other;
    write_take_folder(other, {.labels = false});
    EXPECT_EQ(
        test::error_of([&] { _apply_doa(other / "take.wav", camera_options(), spy.seams(failing_on("halfsphere"))); }),
        "no halfsphere today");
    EXPECT_EQ(other.listing(), (std::vector<std::string>{"take.avi", "take.doatake.json", "take.wav"}));
}

}  // namespace
}  // namespace kvr::doa_postprocess

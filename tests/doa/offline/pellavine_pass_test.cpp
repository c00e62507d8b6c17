// The Pellavine Apply DoA pass: readings turned into tracks (negative zeros kept), the estimators through the
// shipped module on a talker, the settings block, the hop grid, the refusals, a failing estimator in the
// call-recording module, cancel and labels.
#include "doa/offline/apply_doa.h"
#include "doa/offline/apply_doa_internal.h"
#include "doa/offline/doa_postprocess_internal.h"

#include "apply_doa_fixture.h"
#include "common/text_forms.h"
#include "doa/doa_engine_test_support.h"
#include "pipeline/pellavine.h"
#include "pipeline/pellavine_internal.h"
#include "support/diagnostic_lines.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace kvr::doa_postprocess {
namespace {

namespace fs = std::filesystem;
using apply_doa_test::write_float_wav;
using doa_estimator::PellavineReading;
using testing::ElementsAre;
using text_forms::format_fixed;
using Json = nlohmann::ordered_json;
using apply_doa_test::lines_of;

std::vector<std::vector<std::string>> rows_of(const fs::path& values) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines_of(values)) {
        if (line.empty() || line[0] == '#' || line.starts_with("time_s")) continue;
        std::vector<std::string> fields;
        std::stringstream in(line);
        for (std::string f; std::getline(in, f, '\t');) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

// What the scripted estimators were asked.
struct EstimatorLog {
    std::vector<std::pair<std::string, bool>> opened;  // (algorithm, three_d)
    std::vector<std::array<float, 4>> first_samples;   // W, X, Y, Z of each chunk
    std::vector<std::size_t> lengths;
    int closes = 0;
};

class ScriptedEstimator final : public doa_estimator::DoaEstimatorStream {
public:
    ScriptedEstimator(EstimatorLog& log, PellavineReading reading) : log_(log), reading_(reading) {}
    using doa_estimator::DoaEstimatorStream::chunk;
    PellavineReading chunk(const dsp::AudioView& w, const dsp::AudioView& x, const dsp::AudioView& y,
                           const std::optional<dsp::AudioView>& z) override {
        log_.first_samples.push_back({w.data[0], x.data[0], y.data[0], z ? z->data[0] : NAN});
        log_.lengths.push_back(w.frames);
        return reading_;
    }
    void close() override { ++log_.closes; }

private:
    EstimatorLog& log_;
    PellavineReading reading_;
};

EstimatorFactory scripted(EstimatorLog& log, PellavineReading reading = {10.0, 0.0, 0.9}) {
    return [&log, reading](const std::string& algorithm, bool three_d) {
        log.opened.emplace_back(algorithm, three_d);
        return std::make_unique<ScriptedEstimator>(log, reading);
    };
}

// A 4-channel 48 kHz float WAV of `frames` frames whose channel c holds c + 1.
fs::path constant_channels(const test::TempDir& dir, std::size_t frames, int channels = 4, int rate = 48000) {
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % channels + 1);
    write_float_wav(dir / "rec.wav", samples, channels, rate);
    return dir / "rec.wav";
}

std::vector<std::string> as_text(const doa_engine::DoaTrack& t) {
    const auto [az, el] = _as_angles(t.x, t.y, t.z);
    return {format_fixed(t.x, 4, true), format_fixed(t.y, 4, true), format_fixed(t.z, 4, true),
            format_fixed(t.energy, 5),  format_fixed(az, 2, true),  format_fixed(el, 2, true)};
}

TEST(PellavinePass, ReadingsBecomeTracksOfTheValuesFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double az, el, intensity;
        std::vector<std::string> text;
    } cases[] = {
        {0, 0, 1, {"-0.0000", "-0.0000", "+1.0000", "1.00000", "-0.00", "-0.00"}},
        {90, 0, 1, {"-1.0000", "-0.0000", "+0.0000", "1.00000", "-90.00", "-0.00"}},
        {340, -9, 0.8, {"+0.2702", "+0.1251", "+0.7425", "0.80000", "+20.00", "+9.00"}},
        {134, 0, 0.5, {"-0.3597", "-0.0000", "-0.3473", "0.50000", "-134.00", "-0.00"}},
        {0, 0, 1.7, {"-0.0000", "-0.0000", "+1.0000", "1.00000", "-0.00", "-0.00"}},
        // A zero vector has azimuth 0 by definition.
        {0, 0, -0.3, {"-0.0000", "-0.0000", "+0.0000", "0.00000", "+0.00", "-0.00"}},
        {0, 0, nan, {"-0.0000", "-0.0000", "+0.0000", "0.00000", "+0.00", "-0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.az << " " << c.el << " " << c.intensity);
        EXPECT_EQ(as_text(pellavine_direction(c.az, c.el, c.intensity)), c.text);
    }
}

TEST(PellavinePass, TheStandardEstimatorFindsATalkerInBothSearches) {
    test::TempDir dir;
    // Reading azimuth 60 (to the left), elevation -10 (ten degrees up), three seconds.
    write_float_wav(dir / "rec.wav", apply_doa_test::pellavine_recording(60.0, -10.0, 3.0), 4);
    const double a = -60.0 * M_PI / 180.0, e = 10.0 * M_PI / 180.0;
    std::ostringstream label;
    label << "0.5\t3.0\t(" << std::sin(a) * std::cos(e) << ", " << std::sin(e) << ", " << std::cos(a) * std::cos(e)
          << ")\n";
    dir.write("rec.txt", label.str());

    const ApplyDoaSummary s2 = apply_doa_pellavine(dir / "rec.wav", {.search = "2D"});
    EXPECT_EQ(s2.values_out, dir / "rec_doa.txt");
    EXPECT_EQ(s2.updates, 300);
    std::vector<double> az, el;
    for (const auto& row : rows_of(s2.values_out)) {
        if (std::stod(row[0]) < 0.5 || std::stod(row[5]) < 0.5) continue;
        az.push_back(std::stod(row[6]));
        el.push_back(std::stod(row[7]));
    }
    ASSERT_GT(az.size(), 20u);
    std::sort(az.begin(), az.end());
    std::sort(el.begin(), el.end());
    EXPECT_NEAR(az[az.size() / 2], -60.0, 10.0);
    EXPECT_NEAR(el[el.size() / 2], 10.0, 10.0);
    ASSERT_TRUE(s2.score);
    EXPECT_FALSE(s2.score->azimuth_only);
    EXPECT_LT(s2.score->mean_error_deg, 15.0);
    EXPECT_EQ(s2.score_out, dir / "rec_score.png");

    const ApplyDoaSummary s1 =
        apply_doa_pellavine(dir / "rec.wav", {.settings_note = Json{{"settings_from", "sphere window"}}});
    EXPECT_EQ(s1.values_out, dir / "rec_doa_1d.txt");
    EXPECT_EQ(s1.search, "1D");
    ASSERT_TRUE(s1.score);
    EXPECT_TRUE(s1.score->azimuth_only);
    const auto rows = rows_of(s1.values_out);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        EXPECT_EQ(row[3], "-0.0000") << row[0];
        EXPECT_EQ(row[7], "-0.00") << row[0];
    }
    EXPECT_TRUE(fs::exists(dir / "rec_doa.txt"));  // the 2D file of the first pass is left alone
    const std::vector<std::string> lines = lines_of(s1.values_out);
    const auto first = std::find(lines.begin(), lines.end(), "# --- settings this run used ---");
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(std::vector<std::string>(first + 1, first + 11),
              (std::vector<std::string>{
                  "# kit           : Pellavine",
                  "# abi_group     : XYZ + Omni Vantrel (Pellavine)",
                  "# algorithm     : Standard (4-mic W/X/Y/Z)",
                  "# input_columns : [0, 1, 2, 3] (W, X, Y, Z)",
                  "# update_every  : 480 samples (10 ms)",
                  "# speech_only   : on (the estimator localizes speech only)",
                  "# front         : the Pellavine's azimuth 0",
                  "# readout       : azimuth_deg = -HORIZ and elevation_deg = ELEV of the DoA window's readout",
                  "# settings_from : sphere window",
                  "# search_grid   : 1D -- azimuth only (horizon ring)",
              }));
    EXPECT_EQ(first[11], "#");
}

// The shipped 48 kHz demonstration take: a talker 60 degrees to the left and 20 degrees up.
TEST(PellavinePass, TheShippedDemonstrationTakeFindsItsTalker) {
    test::TempDir dir;
    const fs::path take = dir / "pellavine_xyz_omni_48k.flac";
    fs::copy_file(fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/pellavine_xyz_omni_48k.flac", take);
    const ApplyDoaSummary s = apply_doa_pellavine(take, {.search = "2D"});
    std::vector<double> az, el;
    for (const auto& row : rows_of(s.values_out)) {
        if (std::stod(row[5]) < 0.5) continue;
        az.push_back(std::stod(row[6]));
        el.push_back(std::stod(row[7]));
    }
    ASSERT_GT(az.size(), 20u);
    std::sort(az.begin(), az.end());
    std::sort(el.begin(), el.end());
    EXPECT_NEAR(az[az.size() / 2], -60.0, 10.0);  // the values file counts azimuth to the right
    EXPECT_NEAR(el[el.size() / 2], 20.0, 10.0);   // and elevation up
}

TEST(PellavinePass, TheAlgorithmAndSearchChooseTheEstimatorAndTheFile) {
    struct Case {
        std::string algorithm, search;
        bool three_d;
        std::string file, grid, name;
    } cases[] = {
        {"standard", "2D", true, "rec_doa.txt", "2D -- azimuth + elevation (sphere)", "Standard (4-mic W/X/Y/Z)"},
        {"standard", "1D", false, "rec_doa_1d.txt", "1D -- azimuth only (horizon ring)", "Standard (4-mic W/X/Y/Z)"},
        {"light", "2D", false, "rec_doa_1d.txt", "1D -- azimuth only (horizon ring)", "Light (3-mic W/X/Y)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.algorithm + " " + c.search);
        test::TempDir dir;
        constant_channels(dir, 4800);
        EstimatorLog log;
        test::DiagnosticLines diagnostics;
        const ApplyDoaSummary s =
            _apply_doa_pellavine(dir / "rec.wav", {.algorithm = c.algorithm, .search = c.search}, scripted(log));
        EXPECT_THAT(log.opened, ElementsAre(std::pair(c.algorithm, c.three_d)));
        EXPECT_EQ(s.values_out, dir / c.file);
        EXPECT_EQ(s.search, c.three_d ? "2D" : "1D");
        EXPECT_EQ(dir.listing(), (std::vector<std::string>{"rec.wav", c.file}));
        const std::vector<std::string> lines = lines_of(s.values_out);
        EXPECT_THAT(lines, testing::Contains("# search_grid   : " + c.grid));
        EXPECT_THAT(lines, testing::Contains("# algorithm     : " + c.name));
        EXPECT_THAT(diagnostics.starting("[doa-post]"),
                    ElementsAre("[doa-post] rec.wav (Pellavine, " + c.algorithm + ", " + *s.search +
                                "): 10 updates (10 with energy), 10 rows -> " + c.file));
        const Json json = summary_json(s);
        for (const char* key :
             {"video_in", "az_values_out", "video_out", "az_video_out", "score_out", "unreadable_labels"}) {
            EXPECT_TRUE(json[key].is_null()) << key;
        }
        EXPECT_EQ(json["az_score"], Json::object());
        EXPECT_EQ(json["frames"], 0);
        EXPECT_EQ(json["has_soundtrack"], false);
        EXPECT_EQ(json["inferred_timing"], false);
        EXPECT_EQ(json["duration_s"], 0.1);
    }
}

TEST(PellavinePass, OneEntryPerWholeHopAndProgressAtTheEnd) {
    struct Case {
        std::size_t frames;
        std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> progress;
    } cases[] = {
        {1, {{"analyze", 0, 1}}},
        {479, {{"analyze", 0, 1}}},
        {480 * 3 + 7, {{"analyze", 0, 3}, {"analyze", 3, 3}}},
        {480 * 501, {{"analyze", 0, 501}, {"analyze", 500, 501}, {"analyze", 501, 501}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        test::TempDir dir;
        constant_channels(dir, c.frames);
        EstimatorLog log;
        std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> progress;
        PellavineOptions options;
        options.progress = [&](std::string_view stage, std::int64_t done, std::int64_t total) {
            progress.emplace_back(std::string(stage), done, total);
        };
        const ApplyDoaSummary s = _apply_doa_pellavine(dir / "rec.wav", options, scripted(log));
        const std::size_t hops = c.frames / 480;
        EXPECT_EQ(s.updates, static_cast<std::int64_t>(hops));
        EXPECT_EQ(s.rows, static_cast<std::int64_t>(hops));
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(log.closes, 1);
        EXPECT_EQ(log.lengths, std::vector<std::size_t>(hops, 480));
        const auto rows = rows_of(s.values_out);
        ASSERT_EQ(rows.size(), hops);
        if (hops > 1) {
            EXPECT_EQ(rows[1][0], "0.0100");
        }
        EXPECT_TRUE(fs::exists(s.values_out));
    }
}

TEST(PellavinePass, ColumnsPickTheCapsulesAndAreChecked) {
    test::TempDir dir;
    const fs::path wav = constant_channels(dir, 960, 5);
    EstimatorLog log;
    const ApplyDoaSummary s = _apply_doa_pellavine(wav, {.columns = {4, 2, 1, 0, 3}}, scripted(log));
    ASSERT_EQ(log.first_samples.size(), 2u);
    EXPECT_EQ(log.first_samples[0], (std::array<float, 4>{5, 3, 2, 1}));
    EXPECT_THAT(lines_of(s.values_out), testing::Contains("# input_columns : [4, 2, 1, 0] (W, X, Y, Z)"));

    const std::string refused =
        "rec.wav has 5 channel(s); the Pellavine's direction-of-arrival (DoA) needs its W, X, Y "
        "and Z columns.";
    for (const std::vector<long long>& columns : {std::vector<long long>{0, 1, 2, 5}, {-1, 0, 1, 2}, {0, 1, 2}, {}}) {
        SCOPED_TRACE(testing::PrintToString(columns));
        EstimatorLog none;
        EXPECT_EQ(test::error_of([&] { _apply_doa_pellavine(wav, {.columns = columns}, scripted(none)); }), refused);
        EXPECT_TRUE(none.opened.empty());
    }
}

TEST(PellavinePass, RefusalsWriteNothing) {
    test::TempDir dir;
    constant_channels(dir, 960);
    write_float_wav(dir / "slow.wav", std::vector<float>(4 * 441, 0.0f), 4, 44100);
    struct Case {
        fs::path path;
        PellavineOptions options;
        std::string message;
    } cases[] = {
        {dir / "gone.wav", {}, "gone.wav doesn't exist."},
        {dir / "rec.wav", {.algorithm = "fast"}, "algorithm must be one of ['light', 'standard'], not 'fast'"},
        {dir / "rec.wav", {.search = std::nullopt}, "search must be '2D' or '1D', not None"},
        {dir / "rec.wav", {.search = "3D"}, "search must be '2D' or '1D', not '3D'"},
        {dir / "slow.wav", {}, "slow.wav is 44100 Hz; the Pellavine's direction-of-arrival (DoA) runs at 48000 Hz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EstimatorLog log;
        EXPECT_EQ(test::error_of([&] { _apply_doa_pellavine(c.path, c.options, scripted(log)); }), c.message);
        EXPECT_TRUE(log.opened.empty());
        EXPECT_EQ(dir.listing(), (std::vector<std::string>{"rec.wav", "slow.wav"}));
    }
}

TEST(PellavinePass, TheTimelineNeedsFourColumns) {
    const std::vector<float> three(3 * 480, 0.0f);
    const std::string message = "The Pellavine DoA needs four columns: W, X, Y, Z.";
    EXPECT_EQ(test::error_of([&] { pellavine_timeline(dsp::AudioView::interleaved(three, 3)); }), message);
    EXPECT_EQ(test::error_of([&] { pellavine_timeline(dsp::AudioView::mono(three)); }), message);
}

TEST(PellavinePass, AFailingEstimatorLeavesNoValuesFileAndAClosedStream) {
    doa_test::ModuleFolder folder(doa_test::call_log_dir());
    doa_test::LoggedInstance log;
    log.setup = [](const plugin_wasm::WasmLibrary& lib) {
        // The first chunk's sample buffers (480 float32 each) are refused.
        lib.call("kvlog_fail_malloc", {wasm_engine::Val::i32(480 * 4)});
    };
    const EstimatorFactory failing = [&](const std::string&, bool three_d) {
        return std::make_unique<streaming::PellavineDoaStream>(
            three_d, std::make_unique<streaming::detail::EngineInstance>(log.opener()()));
    };
    test::TempDir dir;
    const fs::path wav = constant_channels(dir, 4800);
    EXPECT_THAT(test::error_of([&] { _apply_doa_pellavine(wav, {}, failing); }), testing::HasSubstr("1920"));
    EXPECT_EQ(dir.listing(), std::vector<std::string>{"rec.wav"});
    EXPECT_EQ(log.live_blocks(), 0);
    EXPECT_THAT(log.calls(), testing::Contains(testing::StartsWith("kvblock_rnnoise_heavy_4ch_gorvith_destroy")));
}

TEST(PellavinePass, ACancelKeepsTheHopsDoneAndSkipsTheScore) {
    test::TempDir dir;
    const fs::path wav = constant_channels(dir, 4800);
    dir.write("rec.txt", "0.0\t0.1\t(0, 0, 1)\n");
    EstimatorLog log;
    PellavineOptions options;
    options.cancel = [&] { return log.first_samples.size() >= 4; };
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    options.progress = [&](std::string_view, std::int64_t done, std::int64_t total) {
        progress.emplace_back(done, total);
    };
    const ApplyDoaSummary s = _apply_doa_pellavine(wav, options, scripted(log));
    EXPECT_EQ(s.updates, 4);
    EXPECT_EQ(s.rows, 4);
    EXPECT_FALSE(s.score || s.score_out);
    EXPECT_FALSE(s.unreadable_labels);
    EXPECT_EQ(log.closes, 1);
    EXPECT_EQ(progress.back(), (std::pair<std::int64_t, std::int64_t>{10, 10}));
    EXPECT_EQ(dir.listing(), (std::vector<std::string>{"rec.txt", "rec.wav", "rec_doa_1d.txt"}));
}

TEST(PellavinePass, LabelsWithoutAUsableLineAreReportedUnreadable) {
    test::TempDir dir;
    const fs::path wav = constant_channels(dir, 4800);
    dir.write("rec.txt", "1\t2\tnothing here\n");
    EstimatorLog log;
    const ApplyDoaSummary s = _apply_doa_pellavine(wav, {}, scripted(log, {0.0, 0.0, 0.0}));
    EXPECT_EQ(s.unreadable_labels, dir / "rec.txt");
    EXPECT_FALSE(s.score);
    EXPECT_EQ(s.locked, 0);  // energy 0: no row, not locked
    EXPECT_EQ(s.rows, 0);
    EXPECT_EQ(s.updates, 10);
}

}  // namespace
}  // namespace kvr::doa_postprocess

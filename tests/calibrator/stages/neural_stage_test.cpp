// The neural stage with stand-in engines (test programs obeying the two engines' command lines): the cache
// and its key, the command lines, level handling, the failures and their messages, the temporary folders,
// and the gain measurement.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"
#include "calibrator/stages/neural_stage.h"
#include "calibrator/stages/neural_stage_internal.h"
#include "calibrator/stages/child_process_internal.h"
#include "scene.h"

namespace kvr::calibrator {
namespace {
namespace fs = std::filesystem;

std::vector<std::string> lines_of(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class NeuralStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = folder_.path();
        tmp_ = root_ / "tmp";
        fs::create_directories(tmp_);
        ::setenv("TMPDIR", tmp_.c_str(), 1);
        log_ = root_ / "runs.log";
        ::setenv("KVR_STANDIN_LOG", log_.c_str(), 1);
        ::unsetenv("KVR_STANDIN_MODE");
        settings_.DFN3_EXE = KVR_DFN3_STANDIN;
        settings_.RNN_EXE = KVR_RNNOISE_STANDIN;
        settings_.RNN_MODELS = root_ / "models";
        settings_.CACHE = root_ / "cache" / "ai";
        fs::create_directories(settings_.RNN_MODELS);
        std::ofstream(settings_.RNN_MODELS / "mini_48k.bin") << "model";
        const std::vector<float> talker = kit_scene::speech_like(48000.0, 0.5, 3, 0.1);
        x_ = NdArray<double>(Shape{static_cast<Index>(talker.size())},
                             std::vector<double>(talker.begin(), talker.end()));
    }
    void TearDown() override {
        ::unsetenv("KVR_STANDIN_MODE");
        ::unsetenv("KVR_STANDIN_LOG");
        ::unsetenv("TMPDIR");
    }
    std::size_t runs() const { return lines_of(log_).size(); }
    NdArray<double> scaled(double factor) const {
        NdArray<double> y = x_;
        for (Index i = 0; i < y.size(); ++i) y[i] *= factor;
        return y;
    }

    kvr::test::TempDir folder_;  // removed with the fixture
    fs::path root_, tmp_, log_;
    AiSettings settings_;
    NdArray<double> x_;
};

TEST_F(NeuralStageTest, SecondCallHitsTheCacheAndHalfTheLevelHalvesTheOutput) {
    // Samples on a coarse grid, so that halving the level leaves every normalised sample's 32-bit rounding
    // (and so the key) as it was; in general the key is the same only up to that rounding.
    for (Index i = 0; i < x_.size(); ++i) x_[i] = std::round(x_[i] * 256.0) / 256.0;
    const NdArray<double> first = run_dfn3_(settings_, x_, 48000, 8, true);
    ASSERT_EQ(first.shape(), x_.shape());
    EXPECT_EQ(runs(), 1u);
    double in = 0.0, out = 0.0;
    for (Index i = 0; i < x_.size(); ++i) {
        in += x_[i] * x_[i];
        out += first[i] * first[i];
    }
    EXPECT_GT(out, in * 0.25 * 0.25 * 0.9);  // the stand-in's band attenuation at the input's level
    EXPECT_LT(out, in * 0.5 * 0.5 * 1.1);

    const NdArray<double> again = run_dfn3_(settings_, x_, 48000, 8, true);
    EXPECT_EQ(runs(), 1u);
    EXPECT_EQ(again, first);

    const NdArray<double> half = run_dfn3_(settings_, scaled(0.5), 48000, 8, true);
    EXPECT_EQ(runs(), 1u);  // the same normalised input, so the same key
    for (Index i = 0; i < x_.size(); ++i) EXPECT_NEAR(half[i], 0.5 * first[i], 1e-12);
    const std::vector<std::string> entries = names_in(settings_.CACHE);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size(), 16u + std::string("_b8.npy").size());
    EXPECT_TRUE(entries[0].ends_with("_b8.npy"));
    EXPECT_TRUE(names_in(tmp_).empty());

    // Without the cache the engine runs every time and the result is the same.
    EXPECT_EQ(run_dfn3_(settings_, x_, 48000, 8, false), first);
    EXPECT_EQ(runs(), 2u);
}

TEST_F(NeuralStageTest, CommandLinesAndCacheNamesFollowTheOptions) {
    run_dfn3_(settings_, x_, 48000, 8, true);
    run_dfn3_(settings_, x_, 48000, 16, true);
    run_rnnoise_(settings_, x_, 48000, "mini", true);
    const std::vector<std::string> lines = lines_of(log_);
    ASSERT_EQ(lines.size(), 3u);
    const auto fields = [](const std::string& line) {
        std::vector<std::string> out;
        std::stringstream in(line);
        for (std::string f; std::getline(in, f, '\t');) out.push_back(f);
        return out;
    };
    const std::vector<std::string> dfn8 = fields(lines[0]), dfn16 = fields(lines[1]), rnn = fields(lines[2]);
    ASSERT_EQ(dfn8.size(), 3u);
    EXPECT_EQ(fs::path(dfn8[0]).filename(), "in.wav");
    EXPECT_TRUE(fs::path(dfn8[0]).parent_path().filename().string().starts_with("dfn3_"));
    EXPECT_EQ(dfn8[1], "-o");
    EXPECT_EQ(fs::path(dfn8[2]), fs::path(dfn8[0]).parent_path() / "out.wav");
    ASSERT_EQ(dfn16.size(), 5u);
    EXPECT_EQ(dfn16[3], "-b");
    EXPECT_EQ(dfn16[4], "16");
    ASSERT_EQ(rnn.size(), 3u);
    EXPECT_TRUE(fs::path(rnn[0]).parent_path().filename().string().starts_with("rnn_"));
    EXPECT_EQ(fs::path(rnn[1]), fs::path(rnn[0]).parent_path() / "out.wav");
    EXPECT_EQ(fs::path(rnn[2]), settings_.RNN_MODELS / "mini_48k.bin");
    const std::vector<std::string> entries = names_in(settings_.CACHE);
    ASSERT_EQ(entries.size(), 3u);
    const std::string stem = entries[0].substr(0, 16);
    EXPECT_EQ(entries, (std::vector<std::string>{stem + "_b16.npy", stem + "_b8.npy", stem + "_rnn_mini.npy"}));
    EXPECT_TRUE(names_in(tmp_).empty());
}

TEST_F(NeuralStageTest, FailuresRaiseTheirMessageCacheNothingAndLeaveNoFolder) {
    struct Case {
        const char* mode;
        bool timeout;
    };
    settings_.timeout_s = 1.0;
    for (const Case c : {Case{"no-output", false}, Case{"fail", false}, Case{"sleep", true}}) {
        SCOPED_TRACE(c.mode);
        ::setenv("KVR_STANDIN_MODE", c.mode, 1);
        for (const bool rnnoise : {false, true}) {
            try {
                if (rnnoise) {
                    run_rnnoise_(settings_, x_, 48000, "mini", true);
                } else {
                    run_dfn3_(settings_, x_, 48000, 8, true);
                }
                ADD_FAILURE() << "no error";
            } catch (const EngineTimeoutError& e) {
                EXPECT_TRUE(c.timeout) << e.what();
            } catch (const EngineFailedError& e) {
                EXPECT_FALSE(c.timeout);
                const std::string prefix = rnnoise ? "rnnoise failed: " : "DFN3 failed: ";
                const std::string msg = e.what();
                EXPECT_TRUE(msg.starts_with(prefix + "standin engine: processing ")) << msg;
                EXPECT_TRUE(msg.ends_with("in.wav\n standin engine: mode '" + std::string(c.mode) + "'\n")) << msg;
            }
            EXPECT_TRUE(names_in(settings_.CACHE).empty());
            EXPECT_TRUE(names_in(tmp_).empty());
        }
    }
}

TEST_F(NeuralStageTest, WrongRateAndMissingModelFailBeforeAnyFileIsTouched) {
    try {
        run_dfn3_(settings_, x_, 44100, 8, true);
        ADD_FAILURE();
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "DFN3 build expects 48 kHz");
    }
    try {
        run_rnnoise_(settings_, x_, 44100, "mini", true);
        ADD_FAILURE();
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "rnnoise_heavy build expects 48 kHz");
    }
    try {
        run_rnnoise_(settings_, x_, 48000, "big", true);
        ADD_FAILURE();
    } catch (const FileNotFoundError& e) {
        EXPECT_EQ(e.what(), (settings_.RNN_MODELS / "big_48k.bin").string());
    }
    EXPECT_FALSE(fs::exists(settings_.CACHE));
    EXPECT_FALSE(fs::exists(log_));
    EXPECT_TRUE(names_in(tmp_).empty());

    settings_.DFN3_EXE = root_ / "no_such_engine";
    EXPECT_THROW(run_dfn3_(settings_, x_, 48000, 8, false), EngineStartError);
    EXPECT_TRUE(names_in(tmp_).empty());
}

TEST_F(NeuralStageTest, DamagedOrForeignCacheEntriesAreRecomputed) {
    const NdArray<double> first = run_dfn3_(settings_, x_, 48000, 8, true);
    const fs::path entry = settings_.CACHE / names_in(settings_.CACHE).at(0);
    const auto size = fs::file_size(entry);
    fs::resize_file(entry, size - 1000);  // an entry cut short, as by a crash of an older writer
    EXPECT_EQ(run_dfn3_(settings_, x_, 48000, 8, true), first);
    EXPECT_EQ(runs(), 2u);
    EXPECT_EQ(fs::file_size(entry), size);
    std::ofstream(entry, std::ios::binary) << "not an array";
    EXPECT_EQ(run_dfn3_(settings_, x_, 48000, 8, true), first);
    EXPECT_EQ(runs(), 3u);
    EXPECT_EQ(run_dfn3_(settings_, x_, 48000, 8, true), first);
    EXPECT_EQ(runs(), 3u);
    EXPECT_EQ(names_in(settings_.CACHE).size(), 1u);  // no temporary names left behind
}

TEST_F(NeuralStageTest, OutputChannelsAndLengthsAreFittedToTheInput) {
    const NdArray<double> mono = run_rnnoise_(settings_, x_, 48000, "mini", false);
    ::setenv("KVR_STANDIN_MODE", "stereo", 1);
    EXPECT_EQ(run_rnnoise_(settings_, x_, 48000, "mini", false), mono);
    ::setenv("KVR_STANDIN_MODE", "long", 1);
    EXPECT_EQ(run_rnnoise_(settings_, x_, 48000, "mini", false), mono);
    ::setenv("KVR_STANDIN_MODE", "short", 1);
    const NdArray<double> shorter = run_rnnoise_(settings_, x_, 48000, "mini", false);
    ASSERT_EQ(shorter.shape(), x_.shape());
    const Index n = x_.size();
    for (Index i = 0; i < n; ++i) EXPECT_EQ(shorter[i], i < n - 100 ? mono[i] : 0.0) << i;
}

TEST_F(NeuralStageTest, SilenceComesBackAtTheInputsLevel) {
    const NdArray<double> zeros(Shape{4800});
    const NdArray<double> y = run_dfn3_(settings_, zeros, 48000, 8, true);
    for (Index i = 0; i < y.size(); ++i) EXPECT_EQ(y[i], 0.0);
}

TEST(NeuralStageSettingsTest, EnvironmentOverridesTheDefaults) {
    ::setenv("KVR_DFN3_EXE", "/opt/engines/dfn3", 1);
    ::setenv("KVR_AI_CACHE", "/tmp/some cache", 1);
    ::unsetenv("KVR_RNN_EXE");
    ::setenv("KVR_RNN_MODELS", "", 1);
    const AiSettings s = settings_from_environment();
    EXPECT_EQ(s.DFN3_EXE, "/opt/engines/dfn3");
    EXPECT_EQ(s.CACHE, "/tmp/some cache");
    EXPECT_EQ(s.RNN_EXE.filename(), "rnnoise_engine");
    EXPECT_EQ(s.RNN_MODELS.filename(), "rnnoise_models");
    EXPECT_EQ(s.RNN_EXE.parent_path(), s.RNN_MODELS.parent_path());
    EXPECT_EQ(s.timeout_s, 1800.0);
    ::unsetenv("KVR_DFN3_EXE");
    ::unsetenv("KVR_AI_CACHE");
    ::unsetenv("KVR_RNN_MODELS");
}

TEST(NeuralStageChildTest, TailsCountCharactersNotBytes) {
    EXPECT_EQ(tail_chars("abcdef", 3), "def");
    EXPECT_EQ(tail_chars("ab", 5), "ab");
    EXPECT_EQ(tail_chars("x\xC3\xA9\xE2\x82\xACy", 3), "\xC3\xA9\xE2\x82\xACy");
}

TEST(AiGainTest, IdenticalSignalsGiveOneExceptTheEdgeBins) {
    const std::vector<float> talker = kit_scene::speech_like(16000.0, 1.0, 9, 0.1);
    std::vector<double> values(talker.begin(), talker.end());
    for (double& v : values) v += 1e-3;  // no bin exactly zero
    const NdArray<double> dry(Shape{static_cast<Index>(values.size())}, values);
    const NdArray<double> G = ai_gain(dry, dry, 512, 256);
    ASSERT_EQ(G.dim(0), 257);
    for (Index t = 0; t < G.dim(1); ++t) {
        for (Index f = 0; f < G.dim(0); ++f) {
            EXPECT_DOUBLE_EQ(G(f, t), f == 0 || f == 256 ? 2.0 / 3.0 : 1.0) << f << "," << t;
        }
    }
    // A flat gain of gmin: the edges come out at two thirds of it; smooth_f = 1 returns the clipped ratio.
    const NdArray<double> silent(Shape{dry.size()});
    const NdArray<double> floor = ai_gain(dry, silent, 512, 256, 3, 0.01);
    EXPECT_DOUBLE_EQ(floor(0, 3), 0.01 * 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(floor(100, 3), 0.01);
    NdArray<double> louder = dry;
    for (Index i = 0; i < louder.size(); ++i) louder[i] *= 2.0;
    const NdArray<double> clipped = ai_gain(dry, louder, 512, 256, 1);
    EXPECT_EQ(clipped(0, 3), 1.0);
    // The frame count is the shorter signal's.
    const NdArray<double> shorter(Shape{4000}, std::vector<double>(values.begin(), values.begin() + 4000));
    EXPECT_EQ(ai_gain(dry, shorter, 512, 256).dim(1), 1 + (4000 + 256) / 256);
}

}  // namespace
}  // namespace kvr::calibrator

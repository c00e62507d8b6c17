// Generating a .ziz calibration from a generated 3QUEST take: the file end to end for every capsule count, its
// refusals in words before the long run, the record check, file names and destinations, no temporary folder
// left behind, and the same file byte for byte whatever the number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

#include "calibrator/product/ziz_calibrate.h"
#include "calibrator/product/ziz_calibrate_internal.h"
#include "common/parallel_for.h"
#include "plugins/ziz_calib.h"
#include "stream_fixtures.h"
#include "support/temp_dir.h"
#include "take_generator.h"

namespace kvr::calibrator {
namespace {
namespace fs = std::filesystem;
using ziz_calibrate_detail::write_calibration;

// The take description of each capsule count at 16 kHz: an omni with raw figure-eights (the +X one mounted
// reversed) for 3 and 4 capsules, W/G pairs for 2, 6 and 8 (with capsule hiss, so that the coincident pairs
// are not copies of each other).
test::TakeSpec take_spec(int capsules) {
    test::TakeSpec spec;
    spec.name = "take" + std::to_string(capsules);
    spec.seconds = 17.0;
    if (capsules == 3 || capsules == 4) {
        spec.capsules = test::omni_with_raw_figure8s(capsules - 1);
        spec.gains = {1.0, 1.0, -1.0, 1.0};
    } else {
        spec.capsules = test::wg_pairs(capsules / 2);
        spec.self_noise_rms = capsules > 2 ? 1e-4 : 0.0;
    }
    return spec;
}

// Runs each test with TMPDIR pointing at a fresh folder and checks that the folder is empty afterwards. Takes
// are generated in the ordinary temporary folder.
class ZizCalibrate : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("TMPDIR")) old_tmp_ = old;
        fs::create_directories(tmp_ / "sys");
        ::setenv("TMPDIR", (tmp_ / "sys").c_str(), 1);
    }
    void TearDown() override {
        EXPECT_TRUE(fs::is_empty(tmp_ / "sys")) << "a temporary folder was left behind";
        restore_tmp();
    }
    void restore_tmp() {
        if (old_tmp_) {
            ::setenv("TMPDIR", old_tmp_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    const test::GeneratedTake& take(int capsules) { return take(take_spec(capsules)); }
    const test::GeneratedTake& take(const test::TakeSpec& spec) {
        auto it = takes_.find(spec.name);
        if (it == takes_.end()) {
            restore_tmp();
            it = takes_.emplace(spec.name, test::generate_take(spec)).first;
            ::setenv("TMPDIR", (tmp_ / "sys").c_str(), 1);
        }
        return it->second;
    }
    static std::string message_of(const std::function<void()>& call) {
        try {
            call();
        } catch (const InvalidValueError& e) {
            return e.what();
        }
        return "no error";
    }
    kvr::test::TempDir tmp_;
    std::optional<std::string> old_tmp_;
    std::map<std::string, test::GeneratedTake> takes_;
};

// The real trace of each bin of a (F, M, M, 2) array.
std::vector<double> traces(const ziz_calib::FloatArray& phi) {
    const std::size_t F = static_cast<std::size_t>(phi.shape[0]), M = static_cast<std::size_t>(phi.shape[1]);
    std::vector<double> out(F, 0.0);
    for (std::size_t k = 0; k < F; ++k) {
        for (std::size_t m = 0; m < M; ++m) out[k] += phi.values[((k * M + m) * M + m) * 2];
    }
    return out;
}

TEST_F(ZizCalibrate, WritesTheCalibrationEndToEnd) {
    const test::GeneratedTake& four = take(4);
    const fs::path out = tmp_ / "out";
    const fs::path written = generate_calibration(four.folder, {0, 1, 2, 3}, "Lab Dev", out);
    EXPECT_EQ(written, out / "Lab Dev.ziz");
    const ziz_calib::Calibration cal = ziz_calib::read(written);
    EXPECT_EQ(cal.name, "Lab Dev");
    EXPECT_EQ(cal.channels, (std::vector<std::int64_t>{0, 1, 2, 3}));
    ASSERT_TRUE(cal.front.has_value());
    EXPECT_EQ(cal.front->omni_channel, 0);
    EXPECT_FALSE(cal.front->gradients.empty());
    for (std::size_t j = 0; j < cal.front->gradients.size(); ++j) {
        EXPECT_EQ(cal.front->sign.values[j] < 0, cal.front->gradients[j] == 2) << cal.front->gradients[j];
    }
    for (const char* level : {"talker_level_db", "speech_band_db"}) {
        ASSERT_TRUE(cal.tuning.count(level)) << level;
        EXPECT_TRUE(std::isfinite(cal.tuning.at(level))) << level;
    }
    ASSERT_TRUE(cal.phi_prior.has_value());
    ASSERT_EQ(cal.phi_prior->shape, (std::vector<std::size_t>{static_cast<std::size_t>(cal.nb_bins()), 4, 4, 2}));
    for (double trace : traces(*cal.phi_prior)) EXPECT_NEAR(trace, 1.0, 1e-5);
    ASSERT_TRUE(cal.description.has_value());
    EXPECT_NE(cal.description->find("author: custom\nsource: " + four.folder.filename().string()), std::string::npos)
        << *cal.description;
    EXPECT_EQ(cal.description->find("note: "), std::string::npos) << "no note without one";
}

// The labelled take shipped for trying Generate Generalized Beamformer Calibration: a W/G pair at 16 kHz.
TEST_F(ZizCalibrate, TheShippedDemonstrationTakeBecomesACalibration) {
    const fs::path folder = tmp_ / "pair_3quest_take";
    fs::copy(fs::path(KVR_TEST_SOURCE_DIR) / "assets/demo/pair_3quest_take", folder, fs::copy_options::recursive);
    const take::TakeFiles files = take_files(folder);
    ASSERT_TRUE(files.dut && files.reference && files.labels);
    const fs::path written = generate_calibration(folder, {0, 1}, "Demonstration Take", tmp_ / "out");
    const ziz_calib::Calibration cal = ziz_calib::read(written);
    EXPECT_EQ(cal.name, "Demonstration Take");
    EXPECT_EQ(cal.channels, (std::vector<std::int64_t>{0, 1}));
    ASSERT_TRUE(cal.phi_prior.has_value());
    for (double trace : traces(*cal.phi_prior)) EXPECT_NEAR(trace, 1.0, 1e-5);
    for (const char* level : {"talker_level_db", "speech_band_db"}) {
        ASSERT_TRUE(cal.tuning.count(level)) << level;
        EXPECT_TRUE(std::isfinite(cal.tuning.at(level))) << level;
    }
}

// The other capsule counts, each its own test: channels in any order, the note after the source.
class ZizCalibrateCounts : public ZizCalibrate, public ::testing::WithParamInterface<int> {};

TEST_P(ZizCalibrateCounts, WritesTheCalibration) {
    const int capsules = GetParam();
    std::vector<long long> channels;
    for (int m = capsules - 1; m >= 0; --m) channels.push_back(m);
    const fs::path file = tmp_ / "chosen" / "calibration";
    EXPECT_EQ(generate_calibration(take(capsules).folder, channels, "Count " + std::to_string(capsules), tmp_ / "out",
                                   "Lab", "", "bench", file),
              file);
    const ziz_calib::Calibration cal = ziz_calib::read(file);
    EXPECT_EQ(cal.name, "Count " + std::to_string(capsules));
    EXPECT_EQ(cal.channels, std::vector<std::int64_t>(channels.begin(), channels.end()));
    ASSERT_TRUE(cal.phi_prior.has_value());
    for (double trace : traces(*cal.phi_prior)) EXPECT_NEAR(trace, 1.0, 1e-5);
    EXPECT_TRUE(std::isfinite(cal.tuning.at("talker_level_db")));
    EXPECT_NE(
        cal.description->find("author: Lab\nsource: " + take(capsules).folder.filename().string() + "\nnote: bench"),
        std::string::npos)
        << *cal.description;
    EXPECT_FALSE(fs::exists(tmp_ / "out"));
}

INSTANTIATE_TEST_SUITE_P(Counts, ZizCalibrateCounts, ::testing::Values(2, 3, 6, 8));

// The per-bin and per-channel work spread over threads (alignment, dereverberation filters, the live
// dereverberation of the talker level): the file keeps every byte of the one-thread run but for the time of
// making it in its description.
TEST_F(ZizCalibrate, ThreadCountKeepsTheFileByteForByte) {
    const test::GeneratedTake& six = take(6);
    std::vector<std::string> texts;
    for (const unsigned threads : {1u, 3u, 16u}) {
        const parallel::ScopedThreadLimit limit(threads);
        const fs::path file = tmp_ / ("threads" + std::to_string(threads) + ".ziz");
        generate_calibration(six.folder, {0, 1, 2, 3, 4, 5}, "Threads", tmp_ / "out", "Lab", "", "", file);
        ziz_calib::Calibration cal = ziz_calib::read(file);
        ASSERT_TRUE(cal.description.has_value());
        ASSERT_NE(cal.description->find("created"), std::string::npos) << *cal.description;
        cal.description.reset();
        texts.push_back(ziz_calib::to_c(cal));
    }
    ASSERT_GT(texts[0].size(), 1000u);
    EXPECT_TRUE(texts[1] == texts[0]) << "3 threads";
    EXPECT_TRUE(texts[2] == texts[0]) << "16 threads";
}

TEST_F(ZizCalibrate, RefusesBadRequestsBeforeTheLongRun) {
    const fs::path nowhere = tmp_ / "no such folder";
    for (const std::vector<long long>& channels : std::vector<std::vector<long long>>{
             {}, {0}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6, 7, 8}}) {
        EXPECT_EQ(message_of([&] { generate_calibration(nowhere, channels, "X", tmp_ / "out"); }),
                  std::to_string(channels.size()) + " capsules: the Generalized Beamformer takes 2, 3, 4, 6, 8");
    }
    const test::GeneratedTake& four = take(4);
    EXPECT_EQ(message_of([&] {
                  generate_calibration(four.folder, {0, 1, 2, 4}, "X", tmp_ / "out");
              }),
              "the device recording has 4 channels");
    EXPECT_EQ(message_of([&] {
                  generate_calibration(four.folder, {9, 0}, "X", tmp_ / "out");
              }),
              "the device recording has 4 channels");
    const kvr::test::TempDir unlabelled;
    fs::copy(four.dut, unlabelled / four.dut.filename());
    fs::copy(four.reference, unlabelled / four.reference.filename());
    EXPECT_EQ(message_of([&] {
                  generate_calibration(unlabelled.path(), {0, 1}, "X", tmp_ / "out");
              }),
              "no *_labels.txt in " + unlabelled.path().string() +
                  ": the calibration needs the clean-prefix and noise-only spans of a standard 3QUEST take");
    EXPECT_FALSE(fs::exists(tmp_ / "out"));
}

TEST_F(ZizCalibrate, RefusesASilentPrefix) {
    test::TakeSpec spec = take_spec(2);
    spec.name = "silent";
    const test::GeneratedTake& silent = take(spec);
    std::vector<std::vector<float>> device = silent.device;
    for (auto& channel : device) std::fill(channel.begin(), channel.begin() + 7 * 16000 + 8000 + 480, 0.0f);
    test::write_float_wav(silent.dut, device, 16000);
    EXPECT_EQ(message_of([&] {
                  generate_calibration(silent.folder, {0, 1}, "X", tmp_ / "out");
              }),
              "the clean prefix holds no speech activity; the talker level cannot be measured");
    EXPECT_FALSE(fs::exists(tmp_ / "out"));
}

TEST_F(ZizCalibrate, TakeFilesAsTheReaderFindsThem) {
    const test::GeneratedTake& two = take(2);
    const take::TakeFiles files = take_files(two.folder);
    EXPECT_EQ(files.dut, two.dut);
    EXPECT_EQ(files.reference, two.reference);
    EXPECT_EQ(files.labels, two.labels);
    const take::TakeFiles none = take_files(tmp_ / "no such folder");
    EXPECT_FALSE(none.dut || none.reference || none.labels) << "a missing folder is no error";
}

// The file steps on records made by hand (nfft 64, hop 32).
CalFile hand_record() {
    CalFile cal = test::hand_calibration(2, 64, 32, 16000);
    cal.d = CalFile::ComplexArray(Shape{33, 2}, 1.0);
    cal.meta["talker_level_db"] = -30.0;
    cal.meta["speech_band_db"] = -10.0;
    return cal;
}

TEST_F(ZizCalibrate, FileNamesAndDestinations) {
    const CalFile cal = hand_record();
    const fs::path out = tmp_ / "out";
    const std::vector<std::pair<std::string, std::string>> names = {
        {"My: Device?", "My_ Device_.ziz"}, {"...", "calibration.ziz"}, {" .My.Device. ", "My.Device.ziz"}};
    for (const auto& [name, file] : names) {
        EXPECT_EQ(write_calibration(cal, "/takes/Room", name, out, "", "", std::nullopt), out / file) << name;
        EXPECT_EQ(ziz_calib::read(out / file).name, name);
    }
    EXPECT_EQ(write_calibration(cal, "/takes/Room/", "Empty", out, "", "", fs::path()), out / "Empty.ziz")
        << "an empty out_file falls back to out_dir";
    EXPECT_NE(ziz_calib::read(out / "Empty.ziz").description->find("source: Room"), std::string::npos);

    const fs::path bare = tmp_ / "a" / "b" / "device";
    EXPECT_EQ(write_calibration(cal, "Room", "Bare", out, "", "", bare), bare) << "no extension added";
    EXPECT_EQ(ziz_calib::read(bare).name, "Bare");
}

TEST_F(ZizCalibrate, ExistingDestinationReplacedOrKept) {
    const fs::path file = tmp_ / "dest.ziz";
    std::ofstream(file) << "old text";
    write_calibration(hand_record(), "Room", "New", tmp_.path(), "", "", file);
    EXPECT_EQ(ziz_calib::read(file).name, "New");
    const std::string written = kvr::test::slurp(file);

    CalFile not_finite = hand_record();
    (*not_finite.nb)[4] = std::nan("");
    EXPECT_EQ(message_of([&] { write_calibration(not_finite, "Room", "Bad", tmp_.path(), "", "", file); }),
              "the calibration's nb is not finite");
    CalFile no_weights = hand_record();
    no_weights.w.reset();
    EXPECT_EQ(message_of([&] { write_calibration(no_weights, "Room", "Bad", tmp_.path(), "", "", file); }),
              "a .ziz needs beam weights; this calibration has none");
    CalFile framing = hand_record();
    framing.hop = 16;
    EXPECT_EQ(message_of([&] { write_calibration(framing, "Room", "Bad", tmp_.path(), "", "", file); }),
              "unsupported framing");
    EXPECT_EQ(kvr::test::slurp(file), written) << "a refused record leaves the destination as it was";
}

TEST(ZizRecordCheck, NamesTheField) {
    CalFile cal(CalFile::ComplexArray(Shape{3, 2}, 0.5), CalFile::RealArray(Shape{3}, 1.0), {0, 1}, 0, 4, 2, 16000);
    EXPECT_NO_THROW(check_finite_record(cal));
    const auto message = [&] {
        try {
            check_finite_record(cal);
        } catch (const InvalidValueError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    cal.meta["speech_band_db"] = std::nan("");
    EXPECT_EQ(message(), "the calibration's speech_band_db is not finite");
    cal.meta["speech_band_db"] = 1.0;
    cal.meta["talker_level_db"] = -INFINITY;
    EXPECT_EQ(message(), "the calibration's talker_level_db is not finite");
    cal.meta["talker_level_db"] = 1.0;
    (*cal.w)[3] = {0.0, INFINITY};
    EXPECT_EQ(message(), "the calibration's w is not finite");
}

TEST(SafeFileName, Table) {
    const std::vector<std::pair<std::string, std::string>> cases = {{"My: Device?", "My_ Device_"},
                                                                    {"...", "calibration"},
                                                                    {"?", "_"},
                                                                    {"a\tb", "a_b"},
                                                                    {"\t", "_"},
                                                                    {"lab.ziz", "lab.ziz"},
                                                                    {" .x. ", "x"},
                                                                    {"", "calibration"},
                                                                    {"Ärger_1", "Ärger_1"},
                                                                    {"a/b\\c", "a_b_c"},
                                                                    {"<>:\"|*", "______"},
                                                                    {"a\x7f", "a\x7f"}};
    for (const auto& [name, safe] : cases) EXPECT_EQ(safe_file_name(name), safe) << name;
}

}  // namespace
}  // namespace kvr::calibrator

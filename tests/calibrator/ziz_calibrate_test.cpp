// Generating a .ziz calibration from a generated 3QUEST take: the file end to end, its refusals in words before
// the long run, the record check, file names and destinations, and no temporary folder left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "calibrator/ziz_calibrate.h"
#include "plugins/ziz_calib.h"
#include "support/temp_dir.h"
#include "take_generator.h"

namespace kvr::calibrator {
namespace {
namespace fs = std::filesystem;

// Takes at 16 kHz: an omni with three raw figure-eights, the +X one mounted reversed, or one W/G pair.
const test::GeneratedTake& generated_take(int capsules) {
    static const test::GeneratedTake four = [] {
        test::TakeSpec spec;
        spec.name = "labdev";
        spec.seconds = 17.0;
        spec.capsules = test::omni_with_raw_figure8s(3);
        spec.gains = {1.0, 1.0, -1.0, 1.0};
        return test::generate_take(spec);
    }();
    static const test::GeneratedTake two = [] {
        test::TakeSpec spec;
        spec.name = "pair";
        spec.seconds = 17.0;
        spec.capsules = test::wg_pairs(1);
        return test::generate_take(spec);
    }();
    return capsules == 4 ? four : two;
}

// Runs the body with TMPDIR pointing at a fresh folder and checks that the folder is empty afterwards.
class ZizCalibrate : public ::testing::Test {
protected:
    void SetUp() override {
        generated_take(4);  // the takes live in the ordinary temporary folder, made before TMPDIR changes
        generated_take(2);
        fs::create_directories(tmp_ / "sys");
        const char* old = std::getenv("TMPDIR");
        if (old != nullptr) old_tmp_ = old;
        ::setenv("TMPDIR", (tmp_ / "sys").c_str(), 1);
    }
    void TearDown() override {
        EXPECT_TRUE(fs::is_empty(tmp_ / "sys")) << "a temporary folder was left behind";
        if (old_tmp_) {
            ::setenv("TMPDIR", old_tmp_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    std::string message_of(const std::function<void()>& call) {
        try {
            call();
        } catch (const InvalidValueError& e) {
            return e.what();
        }
        return "no error";
    }
    kvr::test::TempDir tmp_;
    std::optional<std::string> old_tmp_;
};

TEST_F(ZizCalibrate, WritesTheCalibrationEndToEnd) {
    const test::GeneratedTake& take = generated_take(4);
    const fs::path out = tmp_ / "out";
    const fs::path written = generate_calibration(take.folder, {0, 1, 2, 3}, "Lab Dev", out);
    EXPECT_EQ(written, out / "Lab Dev.ziz");
    const ziz_calib::Calibration cal = ziz_calib::read(written);
    EXPECT_EQ(cal.name, "Lab Dev");
    EXPECT_EQ(cal.channels, (std::vector<std::int64_t>{0, 1, 2, 3}));
    ASSERT_TRUE(cal.front.has_value());
    EXPECT_EQ(cal.front->omni_channel, 0);
    for (std::size_t j = 0; j < cal.front->gradients.size(); ++j) {
        EXPECT_EQ(cal.front->sign.values[j] < 0, cal.front->gradients[j] == 2) << cal.front->gradients[j];
    }
    ASSERT_TRUE(cal.phi_prior.has_value());
    ASSERT_TRUE(cal.tuning.count("speech_band_db"));
    EXPECT_TRUE(std::isfinite(cal.tuning.at("speech_band_db")));
    ASSERT_TRUE(cal.description.has_value());
    EXPECT_NE(cal.description->find("author: custom"), std::string::npos) << *cal.description;
    EXPECT_NE(cal.description->find("source: " + take.folder.filename().string()), std::string::npos)
        << *cal.description;

    // Another take over an existing destination: the file is replaced, the parents are made.
    const fs::path chosen = tmp_ / "deep" / "er" / "pair_cal";
    fs::create_directories(chosen.parent_path());
    std::ofstream(chosen) << "old text";
    EXPECT_EQ(generate_calibration(generated_take(2).folder, {1, 0}, "Pair", out, "", "", "bench", chosen), chosen);
    const ziz_calib::Calibration pair = ziz_calib::read(chosen);
    EXPECT_EQ(pair.channels, (std::vector<std::int64_t>{1, 0}));
    EXPECT_NE(pair.description->find("note: bench"), std::string::npos);
}

TEST_F(ZizCalibrate, RefusesBadRequestsBeforeTheLongRun) {
    const fs::path nowhere = tmp_ / "no such folder";
    for (const std::vector<long long>& channels :
         std::vector<std::vector<long long>>{{}, {0}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6, 7, 8}}) {
        EXPECT_EQ(message_of([&] { generate_calibration(nowhere, channels, "X", tmp_ / "out"); }),
                  std::to_string(channels.size()) + " capsules: the Generalized Beamformer takes 2, 3, 4, 6, 8");
    }
    const fs::path folder = generated_take(4).folder;
    EXPECT_EQ(message_of([&] { generate_calibration(folder, {0, 1, 2, 4}, "X", tmp_ / "out"); }),
              "the device recording has 4 channels");
    const kvr::test::TempDir unlabelled;
    fs::copy(generated_take(4).dut, unlabelled / generated_take(4).dut.filename());
    fs::copy(generated_take(4).reference, unlabelled / generated_take(4).reference.filename());
    EXPECT_EQ(message_of([&] { generate_calibration(unlabelled.path(), {0, 1}, "X", tmp_ / "out"); }).rfind(
                  "no *_labels.txt in ", 0),
              0u);
    EXPECT_FALSE(fs::exists(tmp_ / "out"));
}

TEST_F(ZizCalibrate, RecordCheckNamesTheField) {
    CalFile cal(CalFile::ComplexArray(Shape{3, 2}, 0.5), CalFile::RealArray(Shape{3}, 1.0), {0, 1}, 0, 4, 2, 16000);
    EXPECT_NO_THROW(check_finite_record(cal));
    cal.meta["speech_band_db"] = std::nan("");
    EXPECT_EQ(message_of([&] { check_finite_record(cal); }), "the calibration's speech_band_db is not finite");
    cal.meta["speech_band_db"] = 1.0;
    (*cal.w)[3] = {0.0, INFINITY};
    EXPECT_EQ(message_of([&] { check_finite_record(cal); }), "the calibration's w is not finite");
}

TEST(SafeFileName, Table) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"My: Device?", "My_ Device_"}, {"...", "calibration"}, {"?", "_"},      {"a\tb", "a_b"},
        {"\t", "_"},                    {"lab.ziz", "lab.ziz"},  {" .x. ", "x"}, {"", "calibration"},
        {"Ärger_1", "Ärger_1"},         {"a/b\\c", "a_b_c"}};
    for (const auto& [name, safe] : cases) EXPECT_EQ(safe_file_name(name), safe) << name;
}

}  // namespace
}  // namespace kvr::calibrator

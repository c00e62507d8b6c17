// Loading a take: alignment of the device recording, the cut to the labelled stretch, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "calibrator/base/sound_file_internal.h"
#include "calibrator/takes/take_internal.h"
#include "take_generator.h"

namespace kvr::calibrator::take {
namespace {

namespace fs = std::filesystem;
using test::GeneratedTake;
using test::TakeSpec;

const char* const UNRELIABLE = "no channel correlates with the reference; alignment unreliable";

NdArray<double> column(const NdArray<double>& frames, Index c) {
    NdArray<double> out(Shape{frames.dim(0)});
    for (Index i = 0; i < frames.dim(0); ++i) out[i] = frames(i, c);
    return out;
}

NdArray<double> as_array(const std::vector<float>& x) {
    return NdArray<double>(Shape{static_cast<Index>(x.size())}, std::vector<double>(x.begin(), x.end()));
}

std::vector<float> delayed(const std::vector<float>& x, long long lag) {
    std::vector<float> out(x.size(), 0.0f);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const long long source = static_cast<long long>(i) - lag;
        if (source >= 0 && source < static_cast<long long>(x.size())) out[i] = x[static_cast<std::size_t>(source)];
    }
    return out;
}

// Checks every aligned frame against the device file shifted by `common`, from cut frame i0 on.
void expect_aligned(const Take& take, const fs::path& dut_file, long long common, Index i0) {
    const NdArray<double> file = read_sound_frames(dut_file, 1 << 30);
    for (Index c = 0; c < take.dut.dim(1); ++c) {
        for (Index i = 0; i < take.dut.dim(0); ++i) {
            const long long source = i0 + i + common;
            const double expected = source >= 0 && source < file.dim(0) ? file(static_cast<Index>(source), c) : 0.0;
            ASSERT_EQ(take.dut(i, c), expected) << "channel " << c << " frame " << i;
        }
    }
}

TEST(LoadTake, ADelayedFourChannelTakeAlignsOnEveryChannel) {
    TakeSpec spec;
    spec.capsules = test::wg_pairs(2);  // raw figure-eights' phase lead would move their peak by a few frames
    spec.lead_s = 1.0;
    spec.seconds = 21.0;
    const GeneratedTake generated = test::generate_take(spec);
    const Take take = load_take(generated.folder);

    EXPECT_EQ(take.sr, 16000);
    EXPECT_EQ(take.name, generated.folder.filename().string());
    ASSERT_EQ(take.dut.dim(1), 4);
    ASSERT_EQ(take.dut.dim(0), take.ref.size());
    const NdArray<double> file = read_sound_frames(generated.dut, 1 << 30);
    const NdArray<double> ref = as_array(generated.reference_signal);
    for (Index c = 0; c < 4; ++c) {
        EXPECT_EQ(xcorr_lag_(ref, column(file, c), 16000).first, 480) << "channel " << c;
        EXPECT_GE(take.channel_corr[static_cast<std::size_t>(c)], 0.02);
    }
    EXPECT_TRUE(take.notes.empty());
    // Cut from the earliest row (1 s) to the end of the recordings (the speech end plus the pad lies beyond it).
    const Index i0 = 16000;
    EXPECT_EQ(take.ref.size(), static_cast<Index>(generated.reference_signal.size()) - i0);
    for (Index i = 0; i < take.ref.size(); ++i)
        ASSERT_EQ(take.ref[i], generated.reference_signal[static_cast<std::size_t>(i0 + i)]);
    expect_aligned(take, generated.dut, 480, i0);
    for (Index c = 0; c < 4; ++c) {
        for (Index i = 0; i < take.ref.size() - 480; ++i) {
            ASSERT_EQ(take.dut(i, c), generated.capture[static_cast<std::size_t>(c)][static_cast<std::size_t>(i0 + i)]);
        }
    }
    EXPECT_EQ(take.spans,
              (std::map<std::string, std::pair<double, double>>{{"prefix", {0.0, 7.5}}, {"noise", {9.5, 15.5}}}));
}

TEST(LoadTake, AnEarlyDeviceGetsLeadingZeros) {
    TakeSpec spec;
    spec.delay = -480;
    spec.capsules = test::wg_pairs(2);
    spec.layout = test::LabelLayout::Older;
    spec.sr = 48000;
    const GeneratedTake generated = test::generate_take(spec);
    const Take take = load_take(generated.folder);
    expect_aligned(take, generated.dut, -480, 0);
    for (Index c = 0; c < 4; ++c) {
        for (Index i = 0; i < 480; ++i) ASSERT_EQ(take.dut(i, c), 0.0);
    }
}

TEST(LoadTake, ASilentOrConstantChannelShiftsWithTheOthers) {
    TakeSpec spec;
    spec.capsules = test::wg_pairs(2);
    GeneratedTake generated = test::generate_take(spec);
    std::vector<std::vector<float>> device = generated.device;
    device[1].assign(device[1].size(), 0.25f);  // constant: silent once its mean is removed
    device[3].assign(device[3].size(), 0.0f);
    test::write_float_wav(generated.dut, device, spec.sr);
    const Take take = load_take(generated.folder);
    EXPECT_EQ(take.channel_corr[1], 0.0);
    EXPECT_EQ(take.channel_corr[3], 0.0);
    EXPECT_EQ(xcorr_lag_(as_array(generated.reference_signal), as_array(device[1]), spec.sr),
              (std::pair<long long, double>{0, 0.0}));
    expect_aligned(take, generated.dut, 480, 0);
    const Index n = take.dut.dim(0);
    EXPECT_EQ(take.dut(n - 481, 1), 0.25);
    EXPECT_EQ(take.dut(n - 480, 1), 0.0);
}

TEST(LoadTake, AnAllZeroReferenceIsUnreliable) {
    TakeSpec spec;
    spec.capsules = test::wg_pairs(1);
    GeneratedTake generated = test::generate_take(spec);
    test::write_float_wav(generated.reference, {std::vector<float>(generated.reference_signal.size(), 0.0f)}, spec.sr);
    const Take take = load_take(generated.folder);
    EXPECT_EQ(take.notes, std::vector<std::string>{UNRELIABLE});
    EXPECT_EQ(take.channel_corr, (std::vector<double>{0.0, 0.0}));
    const auto [lag, corr] = xcorr_lag_(NdArray<double>(Shape{static_cast<Index>(generated.reference_signal.size())}),
                                        as_array(generated.device[0]), spec.sr);
    EXPECT_EQ(lag, 5 * spec.sr);  // the largest searched lag
    EXPECT_EQ(corr, 0.0);
    expect_aligned(take, generated.dut, 5 * spec.sr, 0);
}

TEST(LoadTake, TheCommonLagIsTheTruncatedMedianOfGoodChannels) {
    TakeSpec spec;
    spec.capsules = test::wg_pairs(1);
    spec.delay = 0;
    GeneratedTake generated = test::generate_take(spec);
    for (const auto& [lags, common] : {std::pair{std::pair{10, 13}, 11}, std::pair{std::pair{-10, -13}, -11}}) {
        const std::vector<std::vector<float>> device{delayed(generated.capture[0], lags.first),
                                                     delayed(generated.capture[0], lags.second)};
        test::write_float_wav(generated.dut, device, spec.sr);
        const Take take = load_take(generated.folder);
        expect_aligned(take, generated.dut, common, 0);
    }
}

TEST(TakeGenerator, RoomTailWindAndAnyCapsuleOrderStillAlign) {
    TakeSpec spec;
    spec.name = "rig";
    spec.capsules = test::wg_pairs(1);
    std::swap(spec.capsules[0], spec.capsules[1]);  // G before W
    spec.capsules.push_back(test::omni_with_raw_figure8s(1)[1]);
    spec.room_tail = true;
    spec.wind = {{16.0, 17.5}};
    spec.gains = {0.5, 2.0, 1.0};
    spec.delay = 200;
    const GeneratedTake generated = test::generate_take(spec);
    EXPECT_EQ(generated.dut.filename(), "rig_dut.wav");
    EXPECT_EQ(generated.reference.filename(), "rig_reference.wav");
    EXPECT_EQ(generated.labels.filename(), "rig_labels.txt");
    const Take take = load_take(generated.folder);
    ASSERT_EQ(take.dut.dim(1), 3);
    expect_aligned(take, generated.dut, 200, 0);
}

TEST(TakeGenerator, TheTemporaryFolderGoesWithItsLastOwner) {
    fs::path folder;
    {
        auto owner = test::temporary_folder("kvr_owner_");
        const auto copy = owner;
        folder = *owner;
        test::write_text(folder / "x.txt", "x");
        owner.reset();
        EXPECT_TRUE(fs::exists(folder / "x.txt"));
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST(XcorrLag, AnInvertedChannelNeverPicksItsNegativePeak) {
    const std::vector<float> talker = kit_scene::speech_like(16000, 6.0, 3);
    std::vector<float> inverted = delayed(talker, 480);
    for (float& v : inverted) v = -v;
    const auto [lag, corr] = xcorr_lag_(as_array(talker), as_array(inverted), 16000);
    EXPECT_NE(lag, 480);
    EXPECT_GT(corr, -0.01);
    const auto [true_lag, true_corr] = xcorr_lag_(as_array(talker), as_array(delayed(talker, 480)), 16000);
    EXPECT_EQ(true_lag, 480);
    EXPECT_GT(true_corr, 0.95);
    EXPECT_THROW(xcorr_lag_(NdArray<double>(Shape{0}), as_array(talker), 16000), InvalidValueError);
}

TEST(Shift, MovesLateChannelsForwardAndEarlyOnesBack) {
    const NdArray<double> x(Shape{4}, std::vector<double>{1, 2, 3, 4});
    EXPECT_EQ(shift_(x, 1, 4).values(), (std::vector<double>{2, 3, 4, 0}));
    EXPECT_EQ(shift_(x, -2, 5).values(), (std::vector<double>{0, 0, 1, 2, 3}));
    EXPECT_EQ(shift_(x, 0, 2).values(), (std::vector<double>{1, 2}));
}

// ---- Refusals ----

const std::string STD = STD_LABEL;
const std::string GOOD_LABELS = "0\t1\t" + STD + " clean prefix\n2\t3\t" + STD + " noise only\n3\t4\t" + STD + "\n";

struct RefusalCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // as small_folder takes them
    std::string message;                                     // "<folder>" stands for the folder's path
};

// A folder of small files: "wav:<rate>:<frames>" writes a WAV of constant samples, anything else is written as
// text.
std::shared_ptr<const fs::path> small_folder(const std::vector<std::pair<std::string, std::string>>& files) {
    auto folder = test::temporary_folder("kvr_small_take_");
    for (const auto& [name, content] : files) {
        if (content.rfind("wav:", 0) == 0) {
            const int rate = std::stoi(content.substr(4));
            const std::size_t frames = std::stoul(content.substr(content.rfind(':') + 1));
            test::write_float_wav(*folder / name, {std::vector<float>(frames, 0.1f)}, rate);
        } else {
            test::write_text(*folder / name, content);
        }
    }
    return folder;
}

TEST(LoadTake, CutEdges) {
    struct Case {
        const char* what;
        std::string labels;
        Index file_frames;
        Index frames;
        std::pair<double, double> prefix;
    };
    const Case cases[] = {
        {"a row before 0 s keeps its negative start",
         "-1\t0.5\t" + STD + " clean prefix\n0.5\t1\t" + STD + " noise only\n1\t2\t" + STD + "\n",
         1600,
         1600,
         {-1.0, 0.5}},
        {"a reference ending before t0 gives no frames",
         "2\t3\t" + STD + " clean prefix\n3\t4\t" + STD + " noise only\n4\t5\t" + STD + "\n",
         1600,
         0,
         {0.0, 1.0}},
        // (a negative cut end never counts from the end of the recording)
        {"a speech end far before 0 s gives no frames",
         "0\t1\t" + STD + " clean prefix\n0\t1\t" + STD + " noise only\n0\t-3\t" + STD + "\n",
         48000,
         0,
         {0.0, 1.0}},
    };
    for (const Case& c : cases) {
        const std::string wav = "wav:16000:" + std::to_string(c.file_frames);
        const auto folder = small_folder({{"t_reference.wav", wav}, {"t_dut.wav", wav}, {"t_labels.txt", c.labels}});
        const Take take = load_take(*folder);
        EXPECT_EQ(take.ref.size(), c.frames) << c.what;
        EXPECT_EQ(take.dut.dim(0), c.frames) << c.what;
        EXPECT_EQ(take.dut.dim(1), 1) << c.what;
        EXPECT_EQ(take.spans.at("prefix"), c.prefix) << c.what;
        EXPECT_EQ(take.channel_corr, std::vector<double>{0.0}) << c.what;
    }
}

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, NameTheProblemBeforeAnyAudioIsRead) {
    const RefusalCase& c = GetParam();
    const auto folder = small_folder(c.files);
    std::string expected = c.message;
    if (const auto at = expected.find("<folder>"); at != std::string::npos) expected.replace(at, 8, folder->string());
    try {
        load_take(folder->string() + "/");  // the path appears without its trailing separator
        FAIL() << c.what << ": no error";
    } catch (const InvalidValueError& error) {
        EXPECT_EQ(error.what(), expected) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    ::testing::Values(
        RefusalCase{"no reference",
                    {{"t_dut.wav", "garbage"}, {"t_labels.txt", GOOD_LABELS}},
                    "no *_reference.wav in <folder>"},
        RefusalCase{"no device recording",
                    {{"t_reference.wav", "garbage"}, {"t_labels.txt", GOOD_LABELS}},
                    "no device recording (*_dut.wav) in <folder>"},
        RefusalCase{"no labels",
                    {{"t_reference.wav", "garbage"}, {"t_dut.wav", "garbage"}},
                    "no *_labels.txt in <folder>: the calibration needs the clean-prefix and noise-only spans of a "
                    "standard 3QUEST take"},
        RefusalCase{"no prefix row",
                    {{"t_reference.wav", "garbage"},
                     {"t_dut.wav", "garbage"},
                     {"t_labels.txt", "2\t3\t" + STD + " noise only\n3\t4\t" + STD + "\n"}},
                    "t_labels.txt has no 'Standard 3Quest (SNR=26dB)' clean-prefix / noise-only rows"},
        RefusalCase{"no noise row",
                    {{"t_reference.wav", "garbage"},
                     {"t_dut.wav", "garbage"},
                     {"t_labels.txt", "0\t1\t" + STD + " clean prefix\n3\t4\t" + STD + "\n"}},
                    "t_labels.txt has no 'Standard 3Quest (SNR=26dB)' clean-prefix / noise-only rows"},
        RefusalCase{"no main row",
                    {{"t_reference.wav", "garbage"},
                     {"t_dut.wav", "garbage"},
                     {"t_labels.txt", "0\t1\t" + STD + " clean prefix\n"}},
                    "t_labels.txt has no 'Standard 3Quest (SNR=26dB)' clean-prefix / noise-only rows"},
        RefusalCase{
            "a row time that is not finite",
            {{"t_reference.wav", "garbage"},
             {"t_dut.wav", "garbage"},
             {"t_labels.txt", "nan\t1\t" + STD + " clean prefix\n" + GOOD_LABELS}},
            "t_labels.txt: the 'Standard 3Quest (SNR=26dB) clean prefix' row's times must be finite numbers of seconds"},
        RefusalCase{
            "rates differ",
            {{"t_reference.wav", "wav:48000:100"}, {"t_dut.wav", "wav:44100:100"}, {"t_labels.txt", GOOD_LABELS}},
            "t_dut.wav is 44100 Hz but the reference is 48000 Hz"},
        RefusalCase{"empty reference",
                    {{"t_reference.wav", "wav:16000:0"}, {"t_dut.wav", "wav:16000:100"}, {"t_labels.txt", GOOD_LABELS}},
                    "t_reference.wav holds no audio frames"},
        RefusalCase{"empty device recording",
                    {{"t_reference.wav", "wav:16000:100"}, {"t_dut.wav", "wav:16000:0"}, {"t_labels.txt", GOOD_LABELS}},
                    "t_dut.wav holds no audio frames"}));

TEST(RefusalsOfLibsndfile, AFileThatIsNotAudioGivesLibsndfilesMessage) {
    const auto folder = test::temporary_folder("kvr_refuse_");
    test::write_float_wav(*folder / "t_reference.wav", {std::vector<float>(100, 0.1f)}, 16000);
    test::write_text(*folder / "t_dut.wav", "this is not a WAV file at all");
    test::write_text(*folder / "t_labels.txt", GOOD_LABELS);
    try {
        load_take(*folder);
        FAIL() << "no error";
    } catch (const InvalidValueError& error) {
        FAIL() << "refused as invalid input: " << error.what();
    } catch (const SoundFileError& error) {
        const std::string prefix = "Error opening '" + (*folder / "t_dut.wav").string() + "': ";
        EXPECT_EQ(std::string(error.what()).rfind(prefix, 0), 0u) << error.what();
        EXPECT_GT(std::string(error.what()).size(), prefix.size());
    }
}

}  // namespace
}  // namespace kvr::calibrator::take

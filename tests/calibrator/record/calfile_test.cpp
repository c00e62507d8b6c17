// The calibration record: ref_channel, the EQ-only half and the one-line summary.
#include <gtest/gtest.h>

#include "calibrator/record/calfile.h"

namespace kvr::calibrator {
namespace {

CalFile four_mic_record() {
    CalFile cal(CalFile::ComplexArray(Shape{513, 4}, 1.0), CalFile::RealArray(Shape{513}, 1e-6), {0, 1, 2, 3}, 0, 1024,
                512, 48000);
    cal.eq = CalFile::RealArray(Shape{513}, 1.0);
    cal.d = CalFile::ComplexArray(Shape{513, 4}, 1.0);
    return cal;
}

TEST(CalFileTest, DescribeGivesTheThreeCases) {
    CalFile cal = four_mic_record();
    EXPECT_EQ(cal.describe(),
              "4 mics [0, 1, 2, 3], ref ch0, 1024/512 @ 48000 Hz, dereverb none, EQ stored, dynamic stages stored");
    cal.meta["device"] = "";
    cal.meta["preset"] = 0;
    cal.meta["source"] = nullptr;
    cal.meta["created"] = false;
    EXPECT_EQ(cal.describe(),
              "4 mics [0, 1, 2, 3], ref ch0, 1024/512 @ 48000 Hz, dereverb none, EQ stored, dynamic stages stored");
    cal.meta["created"] = "2026-01-02 03:04:05";
    cal.meta["device"] = "Vantrel board";
    cal.g_wpe = CalFile::ComplexArray(Shape{513, 40, 4});
    EXPECT_EQ(cal.describe(),
              "4 mics [0, 1, 2, 3], ref ch0, 1024/512 @ 48000 Hz, dereverb stored, EQ stored, dynamic stages stored, "
              "device=Vantrel board, created=2026-01-02 03:04:05");
    CalFile eq = four_mic_record();
    eq.w.reset();
    EXPECT_EQ(eq.describe(), "EQ only, 4 mics [0, 1, 2, 3], 1024/512 @ 48000 Hz");
    eq.meta["device"] = "kit";
    EXPECT_EQ(eq.describe(), "EQ only, 4 mics [0, 1, 2, 3], 1024/512 @ 48000 Hz, device=kit");
    eq.eq.reset();
    EXPECT_EQ(eq.describe(), "talker side only (?), 4 mics [0, 1, 2, 3], device=kit");
    eq.meta["lobe"] = 0.5;
    EXPECT_EQ(eq.describe(), "talker side only (0.5), 4 mics [0, 1, 2, 3], device=kit");
}

TEST(CalFileTest, RefChannelMapsOnlyIndicesInsideTheList) {
    CalFile cal(std::nullopt, std::nullopt, {2, 5, 7}, 1, 1024, 512, 48000);
    struct Case {
        long long ref, channel;
    };
    for (const Case c : {Case{1, 5}, Case{-1, -1}, Case{3, 3}, Case{0, 2}, Case{2, 7}}) {
        cal.ref = c.ref;
        EXPECT_EQ(cal.ref_channel(), c.channel) << c.ref;
    }
}

TEST(CalFileTest, EqOnlyKeepsTheCurveAndLeavesTheSourceAlone) {
    CalFile cal = four_mic_record();
    cal.gain_db = 3.0;
    cal.wpe_taps = 6;
    cal.phi_prior = CalFile::ComplexArray(Shape{513, 4, 4});
    cal.meta["source"] = "take";
    const CalFile half = cal.eq_only();
    EXPECT_TRUE(half.is_eq_only());
    EXPECT_FALSE(cal.is_eq_only());
    EXPECT_FALSE(half.w || half.nb || half.d || half.g_wpe || half.kappa || half.gate_thr || half.gain_db ||
                 half.phi_prior);
    EXPECT_EQ(half.eq, cal.eq);
    EXPECT_EQ(half.channels, cal.channels);
    EXPECT_EQ(half.wpe_taps, 10);
    EXPECT_EQ(half.wpe_delay, 3);
    EXPECT_EQ(half.meta.dump(), R"({"source":"take","eq_only":true})");
    EXPECT_FALSE(cal.meta.contains("eq_only"));
}

}  // namespace
}  // namespace kvr::calibrator

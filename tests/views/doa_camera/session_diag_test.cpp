// The session record's verdict, lines and summary block, and how a start's outcome is recorded.
#include <gtest/gtest.h>

#include "support/diagnostic_lines.h"
#include "views/doa_camera/doa_session_diag.h"
#include "window_access.h"

namespace {

using namespace kvr::views;

TEST(SessionDiag, VerdictsMostSpecificFirst) {
    const struct {
        const char* name;
        DoaSessionRecord d;
        std::string verdict;
    } cases[] = {
        {"device missing",
         {.start_ok = false, .start_error = "Mic stream failed: Kelvarinth Raw not detected."},
         "mic/engine failed to start: Mic stream failed: Kelvarinth Raw not detected."},
        {"empty reason", {.start_ok = false, .start_error = ""}, "mic/engine failed to start: unknown error"},
        {"re-opened, dot at 850.4",
         {.start_ok = true, .start_error = "old", .first_track_ms = 850.4},
         "OK: dot shown at 850 ms"},
        {"no chunk", {.cam_index = 1}, "NO DOT: mic never delivered audio (broker/device fired no chunk)"},
        {"energy",
         {.mic_first_chunk_ms = 12.0, .mic_cardioid_rms = std::vector<double>{1e-6}, .max_e_ever = 0.2},
         "NO DOT (yet): mic + engine energy present but no track locked in the session window"},
        {"near silence",
         {.mic_first_chunk_ms = 12.0, .mic_cardioid_rms = std::vector<double>{1e-05, 2e-05, 5e-06, 3e-05}},
         "NO DOT: near-silence on cardioid ch{1,3,5,7} (max rms 0.000030) -- wrong input device or dead mic"},
        {"no energy",
         {.mic_first_chunk_ms = 12.0, .mic_cardioid_rms = std::vector<double>{0.002, 0.003}},
         "NO DOT: engine produced no energy despite live mic audio"},
        {"no cardioids",
         {.mic_first_chunk_ms = 12.0, .mic_cardioid_rms = std::vector<double>{}},
         "NO DOT: engine produced no energy despite live mic audio"},
    };
    for (const auto& c : cases) EXPECT_EQ(doa_verdict(c.d), c.verdict) << c.name;
}

TEST(SessionDiag, LinesOfAFreshAndAFilledRecord) {
    EXPECT_EQ(diag_lines({}, std::nullopt),
              (std::vector<std::string>{"  camera: idx=None name=None via None; first_frame=NONE (never streamed)",
                                        "  mic:    first_chunk=NONE overall_rms=None cardioid_rms=None",
                                        "  engine: hops=0 qget=0 silence_gated=0 max_e_ever=0.0 first_track=NONE"}));
    const DoaSessionRecord d{.cam_index = 2,
                             .cam_source = "highest-index fallback",
                             .cam_name = "Studio's camera",
                             .mic_first_chunk_ms = 212.5,
                             .mic_rms_overall = 1e-05,
                             .mic_cardioid_rms = std::vector<double>{0.0012, 0.0031},
                             .first_track_ms = 850.4,
                             .first_track_energy = 0.25,
                             .hops = 350,
                             .qget = 350,
                             .silence_gated = 3,
                             .max_e_ever = 0.5};
    EXPECT_EQ(diag_lines(d, 1234.6),
              (std::vector<std::string>{
                  "  camera: idx=2 name=\"Studio's camera\" via highest-index fallback; first_frame=1235 ms",
                  "  mic:    first_chunk=212 ms overall_rms=1e-05 cardioid_rms=[0.0012, 0.0031]",
                  "  engine: hops=350 qget=350 silence_gated=3 max_e_ever=0.5 first_track=850 ms (energy=0.25)"}));
}

TEST(SessionDiag, SummaryBlockWithAttentionNoteOrNeither) {
    const DoaSessionRecord fallback{.cam_index = 0,
                                    .cam_source = "highest-index fallback",
                                    .cam_name = "Integrated Camera",
                                    .cam_is_vidpid = false};
    const std::string head =
        "[doa-cam] === DOA SESSION SUMMARY ===\n"
        "  camera: idx=0 name='Integrated Camera' via highest-index fallback; first_frame=NONE (never streamed)\n"
        "  mic:    first_chunk=NONE overall_rms=None cardioid_rms=None\n"
        "  engine: hops=0 qget=0 silence_gated=0 max_e_ever=0.0 first_track=NONE\n";
    const std::string tail =
        "  VERDICT: NO DOT: mic never delivered audio (broker/device fired no chunk)\n"
        "[doa-cam] === END SUMMARY ===";
    EXPECT_EQ(
        session_summary_block(fallback, std::nullopt, "VID_0C45&PID_64AB", [] { return true; }),
        head +
            "  ATTENTION: vantrel camera (VID_0C45&PID_64AB) is PRESENT but was NOT auto-selected (using "
            "'Integrated Camera' via highest-index fallback) -- name cross-reference likely failed on this machine\n" +
            tail);
    const std::string note = "  note: vantrel camera (VID_0C45&PID_64AB) not detected on this machine\n";
    EXPECT_EQ(session_summary_block(fallback, std::nullopt, "VID_0C45&PID_64AB", [] { return false; }),
              head + note + tail);
    EXPECT_EQ(session_summary_block(fallback, std::nullopt, "VID_0C45&PID_64AB",
                                    []() -> bool { throw std::runtime_error("no WMI"); }),
              head + note + tail);
    DoaSessionRecord selected = fallback;
    selected.cam_is_vidpid = true;
    selected.cam_source = "VID/PID match cached ('VID_0C45&PID_64AB')";
    const std::string block = session_summary_block(selected, std::nullopt, "VID_0C45&PID_64AB", [] { return true; });
    EXPECT_EQ(block.find("ATTENTION"), std::string::npos);
    EXPECT_EQ(block.find("note:"), std::string::npos);
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 5);  // six lines
    bool asked = false;
    EXPECT_EQ(session_summary_block(fallback, std::nullopt, "", [&] { return asked = true; }), head + tail);
    EXPECT_FALSE(asked);
}

TEST(SessionDiag, TheWindowRecordsStartsAndWritesOneBlock) {
    kvr::test::DiagnosticLines log;
    DoaCameraWindow w(
        nullptr, [] { return std::make_pair(std::optional<int>(), std::string()); }, {},
        DoaCameraWindowSeams{.ring_search_available = [] { return true; }, .hold_available = [] { return true; }});
    EXPECT_FALSE(DoaCameraWindowAccess::record_start(w, false));  // no record yet: nothing recorded
    DoaCameraWindowAccess::log_summary(w);
    EXPECT_TRUE(log.lines().empty());
    DoaCameraWindowAccess::fresh_diag(w);
    DoaCameraWindowAccess::status(w)->setText(QStringLiteral("Mic stream failed: Kelvarinth Raw not detected."));
    EXPECT_FALSE(DoaCameraWindowAccess::record_start(w, false));
    EXPECT_EQ(DoaCameraWindowAccess::verdict(w),
              "mic/engine failed to start: Mic stream failed: Kelvarinth Raw not detected.");
    EXPECT_TRUE(DoaCameraWindowAccess::record_start(w, true));
    DoaCameraWindowAccess::diag(w)->update([](DoaSessionRecord& d) { d.first_track_ms = 850.4; });
    const DoaSessionRecord r = DoaCameraWindowAccess::diag(w)->snapshot();
    EXPECT_EQ(r.start_ok, true);
    EXPECT_EQ(r.start_error, "Mic stream failed: Kelvarinth Raw not detected.");
    EXPECT_EQ(DoaCameraWindowAccess::verdict(w), "OK: dot shown at 850 ms");
    EXPECT_EQ(DoaCameraWindowAccess::lines(w).size(), 3u);
    DoaCameraWindowAccess::log_summary(w);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.lines()[0].starts_with("[doa-cam] === DOA SESSION SUMMARY ===\n"));
    EXPECT_TRUE(log.lines()[0].ends_with("\n  VERDICT: OK: dot shown at 850 ms\n[doa-cam] === END SUMMARY ==="));
}

}  // namespace

// Update runs on a worker over the scripted speech engine: the progress line, rows filling as texts land, Cancel,
// stale runs' messages dropped by id, the failure paths, the bounded programmatic close, the missing engine.
#include "window_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <cmath>

#include "run_helpers.h"
#include "support/child_process.h"
#include "support/diagnostic_lines.h"
#include "transcription/model_catalogue.h"
#include "transcription/model_loading.h"

namespace kvr::views::testing {
namespace {

namespace msg = run_message;
using tx::testing::DecodeScript;

nlohmann::json id(const char* key) { return nlohmann::json::array({key, 1}); }

class TranscriptionRunsTest : public WindowFixture {
protected:
    // Scripts by the track's marker sample: 0.25 speaks "alpha words", 0.5 "beta words"; other markers per the
    // table below. Tracks whose marker has a gate wait at it before their second segment.
    void SetUp() override {
        WindowFixture::SetUp();
        engine_->script_for_audio = [this](const std::string&, std::span<const float> audio) {
            const float marker = audio.empty() ? 0.0f : audio[0];
            const double seconds = static_cast<double>(audio.size()) / 16000.0;
            DecodeScript script;
            if (marker == 0.75f) return script;  // silence: no segment
            if (marker == 0.125f) {
                script.fail_at = 0;
                script.failure = "the decoder choked";
                return script;
            }
            const std::string word = marker == 0.25f ? " alpha" : " beta";
            script.segments = {{word, std::min(3.0, seconds)}, {" words", seconds}};
            if (std::shared_ptr<Gate> gate = gate_for(marker)) {
                script.before_segment = [gate](std::size_t i) {
                    if (i == 1) gate->pass();
                };
            }
            return script;
        };
    }
    std::shared_ptr<Gate> gate_for(float marker) {
        std::lock_guard lock(gates_mutex_);
        const auto it = gates_.find(marker);
        return it == gates_.end() ? nullptr : it->second;
    }
    std::shared_ptr<Gate> gate(float marker) {
        std::lock_guard lock(gates_mutex_);
        auto& g = gates_[marker];
        if (!g) g = std::make_shared<Gate>();
        return g;
    }
    TranscriptionWindow& clocked_window(TranscriptionWindowArgs args = {}) {
        TranscriptionWindow& w = make_window(std::move(args));
        inside(w).monotonic_ = [this] { return now_.load(); };
        return w;
    }
    static QString progress(TranscriptionWindow& w) { return inside(w).progress_label_->text(); }
    static bool idle(TranscriptionWindow& w) { return !inside(w).run_; }

    std::atomic<double> now_{1000.0};
    std::mutex gates_mutex_;
    std::map<float, std::shared_ptr<Gate>> gates_;  // guarded by gates_mutex_
};

TEST_F(TranscriptionRunsTest, TwoPendingTracksLoadThenTranscribeWithProgress) {
    auto load_gate = std::make_shared<Gate>();
    set_speech_engine(std::make_shared<GatedLoadEngine>(engine_, load_gate));
    auto omni_gate = gate(0.25f);
    tracks_ = {audio_track("Omni", id("a"), 0.25f, 10.0), audio_track("Beam", id("b"), 0.5f, 4.0)};
    TranscriptionWindow& w = clocked_window();
    inside(w).update_btn_->click();
    ASSERT_TRUE(inside(w).run_);
    EXPECT_EQ(inside(w).run_->id, 1);
    EXPECT_EQ(inside(w).update_btn_->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(inside(w).model_combo_->isEnabled());
    EXPECT_FALSE(inside(w).language_combo_->isEnabled());
    ASSERT_TRUE(test::pump_until(
        [&] { return inside(w).progress_prefix_ == QStringLiteral("loading the speech model\u2026"); }));
    EXPECT_TRUE(progress(w).startsWith(QStringLiteral("loading the speech model\u2026")));
    load_gate->open();
    ASSERT_TRUE(test::pump_until([&] { return inside(w).progress_detail_ == QStringLiteral("3 s of 10 s"); }));
    EXPECT_EQ(row_text(w, 0), QStringLiteral("transcribing\u2026"));
    now_.store(now_.load() + 2.4);
    ASSERT_TRUE(test::pump_until(
        [&] { return progress(w) == QStringLiteral("transcribing 1/2: Omni   3 s of 10 s   2 s elapsed"); }));
    EXPECT_EQ(inside(w).update_btn_->text(), QStringLiteral("Cancel"));
    omni_gate->open();
    ASSERT_TRUE(test::pump_until([&] { return idle(w); }));
    EXPECT_EQ(row_text(w, 0), QStringLiteral("alpha words"));
    EXPECT_EQ(row_text(w, 1), QStringLiteral("beta words"));
    EXPECT_EQ(inside(w).update_btn_->text(), QStringLiteral("Update"));
    EXPECT_TRUE(inside(w).model_combo_->isEnabled());
    EXPECT_TRUE(inside(w).language_combo_->isEnabled());
    EXPECT_TRUE(progress(w).isEmpty());
    EXPECT_EQ(inside(w).by_identity_.at(TranscriptionWindowInternals::identity_key("small", "en", id("b"))),
              "beta words");

    // A second Update finds nothing pending: no run, no failure, no decode.
    const std::size_t decodes = engine_->decodes.size();
    inside(w).update_btn_->click();
    EXPECT_FALSE(inside(w).run_);
    EXPECT_EQ(inside(w).run_seq_, 1);
    EXPECT_TRUE(inside(w).status_label_->isHidden());
    EXPECT_TRUE(progress(w).isEmpty());
    EXPECT_EQ(engine_->decodes.size(), decodes);
}

TEST_F(TranscriptionRunsTest, ProgressLineLeavesOutEmptyPartsAndRepaintsOncePerSecond) {
    TranscriptionWindow& w = clocked_window();
    inside(w).run_ = std::make_shared<TranscriptionRun>(1, "small", "en");
    inside(w).run_started_ = now_.load();
    inside(w).last_elapsed_ = -1;
    inside(w).progress_prefix_ = QStringLiteral("starting\u2026");
    inside(w).tick_progress();
    EXPECT_EQ(progress(w), QStringLiteral("starting\u2026   0 s elapsed"));
    inside(w).progress_label_->setText(QStringLiteral("bare"));
    now_.store(now_.load() + 0.99);
    inside(w).tick_progress();
    EXPECT_EQ(progress(w), QStringLiteral("bare")) << "the counter repaints only when its second changes";
    now_.store(now_.load() + 0.02);
    inside(w).progress_prefix_.clear();
    inside(w).progress_detail_ = QStringLiteral("2 s of 8 s");
    inside(w).tick_progress();
    EXPECT_EQ(progress(w), QStringLiteral("2 s of 8 s   1 s elapsed"));
    inside(w).run_.reset();
}

TEST_F(TranscriptionRunsTest, WithinRoundsSecondsHalfToEven) {
    tracks_ = {audio_track("Omni", id("a"))};
    TranscriptionWindow& w = clocked_window();
    inside(w).run_ = std::make_shared<TranscriptionRun>(3, "small", "en");
    inside(w).queue_->push(msg::Within{3, 2.5, 9.5});
    inside(w).drain();
    EXPECT_EQ(inside(w).progress_detail_, QStringLiteral("2 s of 10 s"));
    inside(w).run_.reset();
}

TEST_F(TranscriptionRunsTest, StaleAndIdleMessagesChangeNothing) {
    tracks_ = {audio_track("Omni", id("a")), audio_track("Beam", id("b"), 0.5f)};
    TranscriptionWindow& w = clocked_window();
    const auto stale_batch = [](int run) {
        return std::vector<RunMessage>{msg::Loading{run},
                                       msg::Progress{run, 0, 1, 2, "Omni"},
                                       msg::Within{run, 1, 2},
                                       msg::Text{run, 0, id("a"), "late text"},
                                       msg::Note{run, 1, "late note"},
                                       msg::Fail{run, "late failure"},
                                       msg::Done{run}};
    };
    for (RunMessage& m : stale_batch(1)) inside(w).queue_->push(std::move(m));
    inside(w).drain();  // idle: everything dropped
    inside(w).run_ = std::make_shared<TranscriptionRun>(2, "small", "en");
    inside(w).progress_prefix_ = QStringLiteral("starting\u2026");
    for (RunMessage& m : stale_batch(1)) inside(w).queue_->push(std::move(m));
    inside(w).drain();
    EXPECT_TRUE(inside(w).run_);
    EXPECT_EQ(inside(w).progress_prefix_, QStringLiteral("starting\u2026"));
    EXPECT_EQ(row_text(w, 0), QStringLiteral("press Update to transcribe"));
    EXPECT_EQ(row_text(w, 1), QStringLiteral("press Update to transcribe"));
    EXPECT_TRUE(inside(w).by_identity_.empty());
    EXPECT_TRUE(inside(w).status_label_->isHidden());
    inside(w).run_.reset();
}

TEST_F(TranscriptionRunsTest, UpdateDuringARunCancelsWithoutReReadingTracks) {
    auto omni_gate = gate(0.25f);
    tracks_ = {audio_track("Omni", id("a"), 0.25f, 10.0), audio_track("Beam", id("b"), 0.5f)};
    TranscriptionWindow& w = clocked_window();
    inside(w).update_btn_->click();
    ASSERT_TRUE(test::pump_until([&] { return omni_gate->waiting() == 1; }));
    const int reads = provider_calls_;
    inside(w).update_btn_->click();
    EXPECT_EQ(provider_calls_, reads);
    EXPECT_FALSE(inside(w).run_);
    EXPECT_EQ(inside(w).update_btn_->text(), QStringLiteral("Update"));
    EXPECT_TRUE(progress(w).isEmpty());
    EXPECT_EQ(row_text(w, 0), QStringLiteral("press Update to transcribe"));
    EXPECT_EQ(row_text(w, 1), QStringLiteral("press Update to transcribe"));
    omni_gate->open();
    EXPECT_EQ(transcription_workers::shutdown(std::chrono::seconds(20)), 0u);
    inside(w).drain();
    EXPECT_EQ(row_text(w, 0), QStringLiteral("press Update to transcribe")) << "the cancelled run's text is dropped";
    EXPECT_EQ(engine_->decodes.size(), 1u) << "the cancelled worker decodes no further track";
}

TEST_F(TranscriptionRunsTest, CancelThenUpdateWaitsForTheOldWorkerAndIgnoresItsMessages) {
    auto omni_gate = gate(0.25f);
    tracks_ = {audio_track("Omni", id("a"), 0.25f, 10.0), audio_track("Beam", id("b"), 0.5f)};
    TranscriptionWindow& w = clocked_window();
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("small", "en", id("b"))] = "kept beta";
    w.resync();
    tracks_[1].identity = id("b2");  // Beam's audio changed: pending again
    inside(w).update_btn_->click();
    ASSERT_TRUE(test::pump_until([&] { return omni_gate->waiting() == 1; }));
    inside(w).update_btn_->click();  // cancel run 1
    inside(w).update_btn_->click();  // run 2
    ASSERT_TRUE(inside(w).run_);
    EXPECT_EQ(inside(w).run_->id, 2);
    for (int i = 0; i < 5; ++i) inside(w).drain();
    EXPECT_EQ(inside(w).progress_prefix_, QStringLiteral("starting\u2026")) << "run 2's worker waits for run 1's";
    EXPECT_EQ(engine_->decodes.size(), 1u);
    omni_gate->open();
    ASSERT_TRUE(test::pump_until([&] { return idle(w); }));
    EXPECT_EQ(inside(w).run_seq_, 2);
    EXPECT_EQ(row_text(w, 0), QStringLiteral("alpha words"));
    EXPECT_EQ(row_text(w, 1), QStringLiteral("beta words"));
}

TEST_F(TranscriptionRunsTest, CancelKeepsFilledRowsAndRestoresTheOthers) {
    auto beam_gate = gate(0.5f);
    tracks_ = {audio_track("Omni", id("a")), audio_track("Beam", id("b"), 0.5f, 10.0),
               audio_track("Card", id("c"), 0.25f)};
    TranscriptionWindow& w = clocked_window();
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("small", "en", id("c"))] = "known card";
    w.resync();
    tracks_[2].identity = id("c2");
    inside(w).update_btn_->click();
    ASSERT_TRUE(test::pump_until([&] { return beam_gate->waiting() == 1 && row_text(w, 0) == "alpha words"; }));
    EXPECT_EQ(row_text(w, 1), QStringLiteral("transcribing\u2026"));
    inside(w).cancel_run();
    EXPECT_EQ(row_text(w, 0), QStringLiteral("alpha words"));
    EXPECT_EQ(row_text(w, 1), QStringLiteral("press Update to transcribe"));
    EXPECT_EQ(row_text(w, 2), QStringLiteral("press Update to transcribe"));
    beam_gate->open();
}

TEST_F(TranscriptionRunsTest, UpdateWithNoTracksFailsWithoutARun) {
    TranscriptionWindow& w = clocked_window();
    inside(w).progress_label_->setText(QStringLiteral("old"));
    inside(w).update_btn_->click();
    EXPECT_EQ(inside(w).status_label_->text(), QStringLiteral("This recording has no tracks to transcribe."));
    EXPECT_FALSE(inside(w).status_label_->isHidden());
    EXPECT_TRUE(progress(w).isEmpty());
    EXPECT_EQ(inside(w).run_seq_, 0);
}

TEST_F(TranscriptionRunsTest, FailingProviderIsLoggedThenReplacedByNoTracks) {
    test::DiagnosticLines lines;
    windows_.push_back(std::make_unique<TranscriptionWindow>(
        nullptr, "take.wav", []() -> std::vector<tx::TrackAudio> { throw std::runtime_error("boom"); }));
    TranscriptionWindow& w = *windows_.back();
    inside(w).update_btn_->click();
    EXPECT_EQ(inside(w).status_label_->text(), QStringLiteral("This recording has no tracks to transcribe."));
    EXPECT_EQ(lines.starting("[transcribe] "),
              (std::vector<std::string>{
                  "[transcribe] the tracks could not be read: boom",
                  "[transcribe] Could not read the tracks: an unexpected error (the log has the details)",
                  "[transcribe] the tracks could not be read: boom",
                  "[transcribe] Could not read the tracks: an unexpected error (the log has the details)",
                  "[transcribe] This recording has no tracks to transcribe."}));
}

TEST_F(TranscriptionRunsTest, NoSpeechNoIdentityAndTrackFailures) {
    tracks_ = {audio_track("Silent", id("s"), 0.75f), audio_track("Anon", std::nullopt, 0.25f),
               audio_track("Broken", id("x"), 0.125f), audio_track("Beam", id("b"), 0.5f)};
    TranscriptionWindow& w = clocked_window();
    inside(w).update_btn_->click();
    ASSERT_TRUE(test::pump_until([&] { return idle(w); }));
    EXPECT_EQ(row_text(w, 0), QStringLiteral("(no speech recognised)"));
    EXPECT_TRUE(inside(w).rows_.at(0)->muted_);
    EXPECT_EQ(row_text(w, 1), QStringLiteral("alpha words"));
    // The failure's kind, not its words ("the decoder choked" goes to the log).
    EXPECT_EQ(row_text(w, 2), QStringLiteral("transcription failed (the log has the details)"));
    EXPECT_TRUE(inside(w).rows_.at(2)->text_->styleSheet().contains("palette(mid)"));
    EXPECT_EQ(row_text(w, 3), QStringLiteral("beta words")) << "the run goes on after a failed track";
    EXPECT_TRUE(inside(w).status_label_->isHidden());
    EXPECT_EQ(inside(w).by_identity_.size(), 1u) << "only Beam is kept: no speech and no identity are not stored";
    EXPECT_EQ(inside(w).pending_indices(tracks_), (std::vector<int>{0, 2}));
    // The next Update decodes the silent, anonymous and broken tracks again.
    const std::size_t before = engine_->decodes.size();
    inside(w).update_btn_->click();
    ASSERT_TRUE(test::pump_until([&] { return idle(w); }));
    EXPECT_EQ(engine_->decodes.size(), before + 3);
}

TEST_F(TranscriptionRunsTest, ModelLoadFailureShowsTheMessageAndLeavesRowsPending) {
    engine_->construct_failure = {{"cuda", "no GPU"}, {"cpu", "out of memory"}};
    tracks_ = {audio_track("Omni", id("a"))};
    TranscriptionWindow& w = clocked_window();
    inside(w).update_btn_->click();
    ASSERT_TRUE(test::pump_until([&] { return idle(w); }));
    EXPECT_FALSE(inside(w).status_label_->isHidden());
    EXPECT_TRUE(inside(w).status_label_->text().startsWith(QStringLiteral("Could not load the small speech model")))
        << inside(w).status_label_->text().toStdString();
    EXPECT_EQ(inside(w).update_btn_->text(), QStringLiteral("Update"));
    EXPECT_EQ(row_text(w, 0), QStringLiteral("press Update to transcribe"));
    EXPECT_TRUE(engine_->decodes.empty());
}

TEST_F(TranscriptionRunsTest, MissingEngineSaysSoAndNothingCrashes) {
    set_speech_engine(nullptr);
    tracks_ = {audio_track("Omni", id("a")), audio_track("Beam", id("b"), 0.5f)};
    TranscriptionWindow& w = clocked_window();
    inside(w).update_btn_->click();
    ASSERT_TRUE(test::pump_until([&] { return idle(w); }));
    EXPECT_EQ(inside(w).status_label_->text(), QString::fromStdString(tx::missing_dependency_hint()));
    EXPECT_EQ(row_text(w, 0), QStringLiteral("press Update to transcribe"));
    EXPECT_EQ(row_text(w, 1), QStringLiteral("press Update to transcribe"));
    EXPECT_EQ(inside(w).update_btn_->text(), QStringLiteral("Update"));
}

TEST_F(TranscriptionRunsTest, ProgrammaticCloseDuringALongSegmentReturnsAndLaterMessagesAreHarmless) {
    auto omni_gate = gate(0.25f);
    tracks_ = {audio_track("Omni", id("a"), 0.25f, 10.0)};
    TranscriptionWindow& w = clocked_window();
    w.show();
    inside(w).update_btn_->click();
    ASSERT_TRUE(test::pump_until([&] { return omni_gate->waiting() == 1; }));
    w.close_programmatically();  // waits at most 2 s for the worker held at the gate
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(inside(w).run_);
    EXPECT_FALSE(inside(w).timer_->isActive());
    std::weak_ptr<RunQueue> queue = inside(w).queue_;
    windows_.clear();
    EXPECT_FALSE(queue.expired()) << "the worker still shares the queue";
    omni_gate->open();
    EXPECT_EQ(transcription_workers::shutdown(std::chrono::seconds(20)), 0u);
    EXPECT_TRUE(queue.expired());
}

TEST_F(TranscriptionRunsTest, ScoresFollowEachLandedTranscript) {
    tracks_ = {audio_track("Omni", id("a")), audio_track("Beam", id("b"), 0.5f)};
    TranscriptionWindowArgs args;
    args.reference_text = "alpha words";
    TranscriptionWindow& w = clocked_window(args);
    inside(w).update_btn_->click();
    ASSERT_TRUE(test::pump_until([&] { return idle(w); }));
    EXPECT_EQ(inside(w).rows_.at(0)->score_->text(), QStringLiteral("<b>WER 0.0 %</b>"));
    EXPECT_EQ(inside(w).rows_.at(1)->score_->text(), QStringLiteral("WER 50.0 %"));
}

TEST(TranscriptionRunsProcess, FiftyUpdateCancelCyclesThenQuitEndCleanly) {
    const auto child = test::run_child(KVR_TRANSCRIPTION_DRIVER, {"cycles"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(child.exit_code, 0) << child.err;
    EXPECT_EQ(child.signal, 0);
    EXPECT_EQ(child.err.find("unraisable"), std::string::npos) << child.err;
    EXPECT_EQ(child.err.find("unhandled"), std::string::npos) << child.err;
    EXPECT_NE(child.err.find("[transcribe] APPLICATION aboutToQuit"), std::string::npos) << child.err;
}

}  // namespace
}  // namespace kvr::views::testing

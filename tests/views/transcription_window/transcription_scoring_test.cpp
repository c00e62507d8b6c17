// Every row is scored against the reference in the picked metric without decoding: the best row marked, the
// breakdown in the tooltip, the differences marked up; the reference a recording carries locks the box.
#include "window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "support/diagnostic_lines.h"

namespace kvr::views::testing {
namespace {

nlohmann::json id(const std::string& key) { return nlohmann::json::array({key, 1}); }

class TranscriptionScoringTest : public WindowFixture {
protected:
    // A window whose rows already know the given transcripts (one track per transcript).
    TranscriptionWindow& known(const std::vector<std::string>& transcripts, const std::string& reference,
                               TranscriptionWindowArgs args = {}) {
        args.reference_text = reference;
        tracks_.clear();
        for (std::size_t i = 0; i < transcripts.size(); ++i)
            tracks_.push_back(audio_track("T" + std::to_string(i), id(std::to_string(i))));
        TranscriptionWindow& w = make_window(std::move(args));
        for (std::size_t i = 0; i < transcripts.size(); ++i)
            inside(w).by_identity_[TranscriptionWindowInternals::identity_key("small", "en", id(std::to_string(i)))] =
                transcripts[i];
        w.resync();
        return w;
    }
    static QString score(TranscriptionWindow& w, int idx) { return inside(w).rows_.at(idx)->score_->text(); }
    static QString tip(TranscriptionWindow& w, int idx) { return inside(w).rows_.at(idx)->score_->toolTip(); }
    static std::string words(int count, int replaced) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i ? " " : "") + std::string(i < replaced ? "zz" : "w") + std::to_string(i);
        return text;
    }
};

TEST_F(TranscriptionScoringTest, OneRowScoredNotMarked) {
    TranscriptionWindow& w = known({"a b x d"}, "a b c d");
    EXPECT_EQ(score(w, 0), QStringLiteral("WER 25.0 %"));
    EXPECT_EQ(tip(w, 0), QStringLiteral("1 substituted \u00b7 0 missing \u00b7 0 extra"));
    EXPECT_TRUE(inside(w).show_diff_->isEnabled());
    EXPECT_FALSE(inside(w).legend_->isHidden());
    EXPECT_EQ(inside(w).rows_.at(0)->text_->textFormat(), Qt::RichText);
    EXPECT_EQ(inside(w).rows_.at(0)->text_->text(),
              QStringLiteral("a b <span style=\"color:#b26a00;\">{+x+}</span><span style=\"color:#c0392b;\">[-c-]"
                             "</span> d"));
    EXPECT_TRUE(engine_->decodes.empty());
}

TEST_F(TranscriptionScoringTest, BestRowIsTheLowestAndTiesGoToTheOlderEntry) {
    const std::string reference = words(40, 0);
    TranscriptionWindow& w = known({words(40, 8), words(40, 5)}, reference);
    EXPECT_EQ(score(w, 0), QStringLiteral("WER 20.0 %"));
    EXPECT_EQ(score(w, 1), QStringLiteral("<b>WER 12.5 %</b>"));

    TranscriptionWindow& tie = known({words(40, 5), words(40, 5)}, reference);
    EXPECT_EQ(score(tie, 0), QStringLiteral("<b>WER 12.5 %</b>"));
    EXPECT_EQ(score(tie, 1), QStringLiteral("WER 12.5 %"));
    // Row 0's entry removed and added again is now the younger one.
    inside(tie).erase_transcript_entry(0);
    inside(tie).set_transcript_entry(0, words(40, 5));
    inside(tie).rescore();
    EXPECT_EQ(score(tie, 0), QStringLiteral("WER 12.5 %"));
    EXPECT_EQ(score(tie, 1), QStringLiteral("<b>WER 12.5 %</b>"));
}

TEST_F(TranscriptionScoringTest, CharacterMetricThenBackToWordsWithoutDecoding) {
    std::vector<std::string> picked;
    TranscriptionWindowArgs args;
    args.on_metric_change = [&](const std::string& m) { picked.push_back(m); };
    TranscriptionWindow& w = known({"the cot sat"}, "the cat sat", args);
    pick(inside(w).metric_combo_, "cer");
    EXPECT_EQ(score(w, 0), QStringLiteral("CER 11.1 %"));
    EXPECT_EQ(tip(w, 0), QStringLiteral("1 substituted \u00b7 0 missing \u00b7 0 extra"));
    EXPECT_EQ(inside(w).metric_combo_->toolTip(), inside(w).metric_combo_->currentData(Qt::ToolTipRole).toString());
    EXPECT_TRUE(inside(w).rows_.at(0)->text_->text().contains(
        QStringLiteral("{+o+}</span><span style=\"color:#c0392b;\">[-a-]")))
        << inside(w).rows_.at(0)->text_->text().toStdString();
    pick(inside(w).metric_combo_, "mer");
    EXPECT_EQ(score(w, 0), QStringLiteral("MER 33.3 %"));
    pick(inside(w).metric_combo_, "wil");
    EXPECT_EQ(score(w, 0), QStringLiteral("WIL 55.6 %"));
    pick(inside(w).metric_combo_, "wer");
    EXPECT_EQ(score(w, 0), QStringLiteral("WER 33.3 %"));
    EXPECT_TRUE(inside(w).rows_.at(0)->text_->text().contains(QStringLiteral("{+cot+}")));
    EXPECT_EQ(picked, (std::vector<std::string>{"cer", "mer", "wil", "wer"}));
    EXPECT_TRUE(engine_->decodes.empty());
}

TEST_F(TranscriptionScoringTest, PunctuationOnlyReferenceGivesNoScore) {
    TranscriptionWindow& w = known({"hello there", "hi"}, "?! ...");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(score(w, i), QStringLiteral("no score (the reference text is empty after normalization)"));
        EXPECT_TRUE(tip(w, i).isEmpty());
        EXPECT_EQ(inside(w).rows_.at(i)->text_->textFormat(), Qt::PlainText);
    }
    EXPECT_FALSE(inside(w).show_diff_->isEnabled());
    EXPECT_TRUE(inside(w).legend_->isHidden());
}

TEST_F(TranscriptionScoringTest, EmptyReferenceAndToggleOffGivePlainProse) {
    TranscriptionWindow& w = known({"a b x d", "a b c d"}, "a b c d");
    inside(w).show_diff_->setChecked(false);
    EXPECT_EQ(inside(w).rows_.at(0)->text_->textFormat(), Qt::PlainText);
    EXPECT_EQ(inside(w).rows_.at(0)->text_->text(), QStringLiteral("a b x d"));
    EXPECT_TRUE(inside(w).legend_->isHidden());
    EXPECT_TRUE(inside(w).show_diff_->isEnabled()) << "scores still exist";
    EXPECT_EQ(score(w, 1), QStringLiteral("<b>WER 0.0 %</b>"));
    inside(w).show_diff_->setChecked(true);
    inside(w).ref_edit_->setPlainText(QStringLiteral("   "));
    inside(w).apply_reference();
    EXPECT_TRUE(score(w, 0).isEmpty());
    EXPECT_TRUE(tip(w, 0).isEmpty());
    EXPECT_FALSE(inside(w).show_diff_->isEnabled());
    EXPECT_TRUE(inside(w).legend_->isHidden());
    EXPECT_EQ(inside(w).rows_.at(0)->text_->textFormat(), Qt::PlainText);
}

TEST_F(TranscriptionScoringTest, FastTypingStoresAndScoresOnceAfterTheLastKey) {
    std::vector<std::string> stored;
    TranscriptionWindowArgs args;
    args.on_reference_change = [&](const std::string& text) { stored.push_back(text); };
    TranscriptionWindow& w = known({"a b c d"}, "", args);
    w.show();
    QTest::keyClicks(inside(w).ref_edit_, QStringLiteral("a b c d"));
    EXPECT_TRUE(stored.empty());
    EXPECT_TRUE(inside(w).rescore_timer_->isActive());
    EXPECT_EQ(inside(w).rescore_timer_->interval(), TranscriptionWindowInternals::RESCORE_DEBOUNCE_MS);
    EXPECT_TRUE(score(w, 0).isEmpty());
    ASSERT_TRUE(test::pump_until([&] { return !stored.empty(); }));
    ASSERT_TRUE(test::pump_until([&] { return !inside(w).rescore_timer_->isActive(); }));
    EXPECT_EQ(stored, std::vector<std::string>{"a b c d"});
    EXPECT_EQ(score(w, 0), QStringLiteral("WER 0.0 %"));
}

TEST_F(TranscriptionScoringTest, CarriedReferenceLocksTheBox) {
    std::optional<std::string> carried = "the cat sat";
    std::vector<std::string> stored;
    TranscriptionWindowArgs args;
    args.reference_provider = [&] { return carried; };
    args.on_reference_change = [&](const std::string& text) { stored.push_back(text); };
    TranscriptionWindow& w = known({"the cat sat"}, "typed before", args);
    auto* box = inside(w).ref_edit_;
    EXPECT_EQ(box->toPlainText(), QStringLiteral("the cat sat"));
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_TRUE(box->placeholderText().isEmpty());
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(box->palette().color(group, QPalette::Base), inside(w).ref_palette_.color(group, QPalette::Window));
    EXPECT_FALSE(inside(w).carried_row_->isHidden());
    EXPECT_EQ(inside(w).carried_note_->text(), QStringLiteral("Filled in from the recording's transcript"));
    ASSERT_TRUE(test::pump_until([&] { return !inside(w).rescore_timer_->isActive(); }));
    EXPECT_TRUE(stored.empty()) << "a carried text is never remembered";
    EXPECT_EQ(score(w, 0), QStringLiteral("WER 0.0 %"));

    QSignalSpy edits(box, &QPlainTextEdit::textChanged);
    w.resync();
    EXPECT_EQ(edits.count(), 0) << "an equal text is not rewritten";

    carried = "a new section";  // the section changed
    w.resync();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("a new section"));
    carried = "";
    w.resync();
    EXPECT_TRUE(box->toPlainText().isEmpty());
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(inside(w).carried_note_->text(),
              QStringLiteral("The recording's transcript has nothing for this section"));
    ASSERT_TRUE(test::pump_until([&] { return !inside(w).rescore_timer_->isActive(); }));
    EXPECT_TRUE(score(w, 0).isEmpty());
    EXPECT_TRUE(stored.empty());

    carried.reset();  // no transcript: the box is the user's again, its text kept
    w.resync();
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_EQ(box->placeholderText(), inside(w).ref_placeholder_);
    EXPECT_EQ(box->palette().color(QPalette::Base), inside(w).ref_palette_.color(QPalette::Base));
    EXPECT_TRUE(inside(w).carried_row_->isHidden());
}

TEST_F(TranscriptionScoringTest, FailingReferenceProviderUnlocksAndLogs) {
    bool fail = false;
    TranscriptionWindowArgs args;
    args.reference_provider = [&]() -> std::optional<std::string> {
        if (fail) throw std::runtime_error("boom");
        return std::string("carried words");
    };
    TranscriptionWindow& w = known({"x"}, "", args);
    ASSERT_TRUE(inside(w).ref_edit_->isReadOnly());
    test::DiagnosticLines lines;
    fail = true;
    w.resync();
    EXPECT_EQ(lines.starting("[transcribe] "),
              std::vector<std::string>{"[transcribe] reference provider failed: boom"});
    EXPECT_FALSE(inside(w).ref_edit_->isReadOnly());
    EXPECT_EQ(inside(w).ref_edit_->toPlainText(), QStringLiteral("carried words"));
    EXPECT_TRUE(inside(w).carried_row_->isHidden());
    EXPECT_FALSE(inside(w).carried_);
}

TEST_F(TranscriptionScoringTest, LongTranscriptsAreScoredOnAWorkerAndOnlyTheLatestTableIsAdopted) {
    TranscriptionWindow& w = known({"a b x d", "a b c d"}, "");
    inside(w).inline_score_budget_ = 0.0;  // every re-score goes to the worker
    inside(w).ref_edit_->setPlainText(QStringLiteral("a b c e"));
    inside(w).rescore();
    inside(w).ref_edit_->setPlainText(QStringLiteral("a b c d"));
    inside(w).rescore();
    EXPECT_TRUE(score(w, 0).contains(QStringLiteral("re-scoring\u2026"))) << "nothing adopted before the drain";
    ASSERT_TRUE(test::pump_until([&] { return !score(w, 0).contains(QStringLiteral("re-scoring")); }));
    EXPECT_EQ(score(w, 0), QStringLiteral("WER 25.0 %"));
    EXPECT_EQ(score(w, 1), QStringLiteral("<b>WER 0.0 %</b>"));
    EXPECT_EQ(tip(w, 0), QStringLiteral("1 substituted \u00b7 0 missing \u00b7 0 extra"));
    EXPECT_TRUE(inside(w).show_diff_->isEnabled());
    EXPECT_FALSE(inside(w).legend_->isHidden());
    EXPECT_TRUE(inside(w).rows_.at(0)->text_->text().contains(QStringLiteral("{+x+}")));
    // The table of the earlier reference, if the worker made one, never replaces the latest.
    for (int i = 0; i < 5; ++i) inside(w).drain();
    EXPECT_EQ(score(w, 0), QStringLiteral("WER 25.0 %"));
    // A window dropped while its worker scores leaves nothing behind.
    inside(w).ref_edit_->setPlainText(QStringLiteral("a b"));
    inside(w).rescore();
    windows_.clear();
}

// While a worker re-scores, the rows it scores say so (greyed, in place of the old score); a row without a
// transcript has nothing to re-score and says nothing.
TEST_F(TranscriptionScoringTest, APendingReScoreIsShownUntilItsTableIsAdopted) {
    TranscriptionWindow& w = known({"a b x d", "a b c d"}, "a b c d");
    tracks_.push_back(audio_track("T2", id("2")));
    w.resync();
    ASSERT_EQ(inside(w).rows_.size(), 3u);
    EXPECT_EQ(score(w, 0), QStringLiteral("WER 25.0 %"));
    const QString tips[] = {tip(w, 0), tip(w, 1)};
    inside(w).timer_->stop();
    inside(w).inline_score_budget_ = 0.0;
    inside(w).ref_edit_->setPlainText(QStringLiteral("a b x d"));
    inside(w).rescore();
    for (int idx : {0, 1}) {
        EXPECT_TRUE(score(w, idx).contains(QStringLiteral("re-scoring\u2026"))) << idx;
        EXPECT_TRUE(score(w, idx).startsWith(QStringLiteral("<i><span style=\"color:"))) << idx;  // greyed
        EXPECT_EQ(tip(w, idx), tips[idx]) << idx;
    }
    EXPECT_TRUE(score(w, 2).isEmpty());
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/transcription_rescoring.png")));
    ASSERT_TRUE(test::pump_until([&] {
        inside(w).drain();
        return !score(w, 1).contains(QStringLiteral("re-scoring"));
    }));
    EXPECT_EQ(score(w, 0), QStringLiteral("<b>WER 0.0 %</b>"));
    EXPECT_EQ(score(w, 1), QStringLiteral("WER 25.0 %"));
}

// A worker's table of long transcripts is adopted a slice of rows per drain, in row order; the rows not reached
// yet keep saying they are being re-scored, and the legend follows once the table is whole.
TEST_F(TranscriptionScoringTest, ALongTableIsAdoptedInSlicesOneDrainAtATime) {
    const auto slice = static_cast<int>(TranscriptionWindowInternals::ADOPT_SLICE_CHARS);
    const std::string reference = words(slice / 6, 0);  // each row's transcript and markup pass a slice
    TranscriptionWindow& w = known({words(slice / 6, 40), words(slice / 6, 30), words(slice / 6, 20)}, "");
    inside(w).timer_->stop();
    inside(w).inline_score_budget_ = 0.0;
    inside(w).ref_edit_->setPlainText(QString::fromStdString(reference));
    inside(w).rescore();
    const auto pending = [&](int idx) { return score(w, idx).contains(QStringLiteral("re-scoring")); };
    ASSERT_TRUE(pending(0) && pending(1) && pending(2));
    ASSERT_TRUE(test::pump_until([&] {
        inside(w).drain();
        return !pending(0);
    }));
    EXPECT_TRUE(pending(1));
    EXPECT_TRUE(pending(2));
    EXPECT_TRUE(inside(w).legend_->isHidden());
    inside(w).drain();
    EXPECT_FALSE(pending(1));
    EXPECT_TRUE(pending(2));
    inside(w).drain();
    EXPECT_FALSE(pending(2));
    EXPECT_FALSE(inside(w).legend_->isHidden());
    EXPECT_TRUE(score(w, 2).contains(QStringLiteral("WER "))) << score(w, 2).toStdString();
    EXPECT_TRUE(inside(w).rows_.at(2)->text_->text().contains(QStringLiteral("{+zz0")));
    // A new request drops the rest of a table still being adopted.
    inside(w).ref_edit_->setPlainText(QString::fromStdString(reference + " more"));
    inside(w).rescore();
    EXPECT_FALSE(inside(w).adopting_.has_value());
    windows_.clear();
}

TEST(ScoreTables, AStoppedWorkerScoresNoFurtherRow) {
    ScoreInputs inputs;
    inputs.reference = "a b c d";
    inputs.metric = "wer";
    inputs.transcripts = {{0, "a b x d"}, {1, "a b c d"}};
    EXPECT_EQ(compute_scores(inputs).rows.size(), 2u);
    std::atomic<bool> stop{true};
    EXPECT_TRUE(compute_scores(inputs, &stop).rows.empty());
}

TEST_F(TranscriptionScoringTest, EveryNewWindowStartsOnWer) {
    TranscriptionWindow& first = known({"a"}, "a");
    pick(inside(first).metric_combo_, "cer");
    EXPECT_EQ(inside(known({"a"}, "a")).metric_, "wer");
}

}  // namespace
}  // namespace kvr::views::testing

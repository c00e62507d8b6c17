// The Transcription window as built: fall-backs of the persisted picks, the pickers' contents, the legend and the
// failure line, the info button, the title and flags, and closing then showing again.
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>

#include "support/child_process.h"
#include "support/diagnostic_lines.h"

namespace kvr::views::testing {
namespace {

using TranscriptionWindowTest = WindowFixture;

TEST_F(TranscriptionWindowTest, PersistedPicksFallBack) {
    const struct {
        const char* name;
        std::string metric, model, language;
        std::string want_metric, want_model, want_language;
    } cases[] = {
        {"empty picks", "", "", "", "wer", "small", "en"},
        {"valid picks kept", "cer", "tiny.en", "fr", "cer", "tiny.en", "fr"},
        {"unknown picks", "WER", "no-such-model", "xx", "wer", "small", "en"},
        {"language by name is no code", "mer", "medium", "French", "mer", "medium", "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TranscriptionWindowArgs args;
        args.metric = c.metric;
        args.model_name = c.model;
        args.language = c.language;
        TranscriptionWindow& w = make_window(args);
        EXPECT_EQ(inside(w).metric_, c.want_metric);
        EXPECT_EQ(inside(w).model_, c.want_model);
        EXPECT_EQ(inside(w).language_, c.want_language);
        auto* metric = w.findChild<QComboBox*>("metricCombo");
        EXPECT_EQ(metric->currentData().toString().toStdString(), c.want_metric);
        EXPECT_EQ(metric->toolTip(), metric->currentData(Qt::ToolTipRole).toString());
        EXPECT_EQ(w.findChild<QComboBox*>("modelCombo")->currentData().toString().toStdString(), c.want_model);
    }
}

TEST_F(TranscriptionWindowTest, ModelFallsBackToTheFirstOfferedWhenTheDefaultIsNotOffered) {
    engine_->catalogue_value = tx::ModelCatalogue{{"alpha", "o/alpha"}, {"beta", "o/beta"}};
    EXPECT_EQ(inside(make_window()).model_, "alpha");
    engine_->catalogue_value = tx::ModelCatalogue{};
    engine_->names_value = {};
    TranscriptionWindow& empty = make_window();
    EXPECT_EQ(inside(empty).model_, tx::DEFAULT_MODEL);
    EXPECT_EQ(empty.findChild<QComboBox*>("modelCombo")->count(), 0);
}

TEST_F(TranscriptionWindowTest, MetricPickerListsFourMetricsWithDescriptions) {
    TranscriptionWindow& w = make_window();
    auto* metric = w.findChild<QComboBox*>("metricCombo");
    ASSERT_EQ(metric->count(), 4);
    const char* keys[] = {"wer", "cer", "mer", "wil"};
    const char* names[] = {"WER \u2014 word error rate", "CER \u2014 character error rate",
                           "MER \u2014 match error rate", "WIL \u2014 word information lost"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(metric->itemData(i).toString(), QString::fromLatin1(keys[i]));
        EXPECT_EQ(metric->itemText(i), QString::fromUtf8(names[i]));
        EXPECT_FALSE(metric->itemData(i, Qt::ToolTipRole).toString().isEmpty());
    }
    EXPECT_EQ(metric->itemData(0, Qt::ToolTipRole).toString(),
              QStringLiteral("Words substituted, missing or extra, per word of the reference"));
}

TEST_F(TranscriptionWindowTest, LanguagePickerIsSortedByEnglishName) {
    TranscriptionWindow& w = make_window();
    auto* language = w.findChild<QComboBox*>("languageCombo");
    ASSERT_EQ(language->count(), 100);
    EXPECT_EQ(language->itemText(0), QStringLiteral("Afrikaans"));
    EXPECT_EQ(language->itemText(99), QStringLiteral("Yoruba"));
    for (int i = 1; i < language->count(); ++i)
        EXPECT_LT(language->itemText(i - 1).toStdString(), language->itemText(i).toStdString());
    EXPECT_EQ(language->currentData().toString(), QStringLiteral("en"));
    EXPECT_EQ(language->maxVisibleItems(), 20);
    EXPECT_EQ(language->toolTip(), QStringLiteral("The language spoken in the recording"));
}

TEST_F(TranscriptionWindowTest, TitleFlagsSizeAndParentless) {
    QWidget owner;
    windows_.push_back(std::make_unique<TranscriptionWindow>(&owner, "a <b>&amp; \u00e9.wav",
                                                             [] { return std::vector<tx::TrackAudio>{}; }));
    TranscriptionWindow& w = *windows_.back();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Transcription \u2014 a <b>&amp; \u00e9.wav"));
    EXPECT_EQ(w.parent(), nullptr);
    EXPECT_EQ(inside(w).owner_, &owner);
    // Qt adds the system-menu hint itself wherever a close button is asked for.
    EXPECT_EQ(w.windowFlags() & ~Qt::WindowSystemMenuHint,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                  Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(w.size(), QSize(760, 620));
    EXPECT_TRUE(inside(w).timer_->isActive());
    EXPECT_EQ(inside(w).timer_->interval(), TranscriptionWindowInternals::DRAIN_MS);
    EXPECT_FALSE(inside(w).rescore_timer_->isActive());
    EXPECT_TRUE(inside(w).rescore_timer_->isSingleShot());
}

// The model drop-down shows every name whole, also in a narrow window whose progress text takes the row.
TEST_F(TranscriptionWindowTest, TheModelListIsAsWideAsItsLongestName) {
    TranscriptionWindow& w = make_window();
    ASSERT_GT(inside(w).model_combo_->count(), 1);
    const QFontMetrics metrics(inside(w).model_combo_->font());
    int longest = 0;
    for (int i = 0; i < inside(w).model_combo_->count(); ++i)
        longest = std::max(longest, metrics.horizontalAdvance(inside(w).model_combo_->itemText(i)));
    w.resize(480, 400);
    inside(w).progress_label_->setText(
        QStringLiteral("transcribing 12/12: a very long track label of the card   "
                       "480 s of 600 s   93 s elapsed"));
    w.show();
    QCoreApplication::processEvents();
    EXPECT_GE(inside(w).model_combo_->minimumWidth(), longest + inside(w).model_combo_->iconSize().width());
    EXPECT_GE(inside(w).model_combo_->width(), inside(w).model_combo_->minimumWidth());
    EXPECT_GE(inside(w).model_combo_->width(), inside(w).model_combo_->sizeHint().width());
    for (int i = 0; i < inside(w).model_combo_->count(); ++i) {
        inside(w).model_combo_->setCurrentIndex(i);
        QCoreApplication::processEvents();
    }
    QWidget* row = inside(w).model_combo_->parentWidget();
    EXPECT_TRUE(
        inside(w).model_combo_->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/transcription_model_list.png")));
    EXPECT_TRUE(
        row->grab(QRect(0, inside(w).model_combo_->y() - 6, row->width(), inside(w).model_combo_->height() + 12))
            .save(QStringLiteral(KVR_TEST_BINARY_DIR "/transcription_control_row_narrow.png")));
}

TEST_F(TranscriptionWindowTest, InitialStateOfTheReferenceAndDiffRow) {
    TranscriptionWindow& empty = make_window();
    auto* box = empty.findChild<QPlainTextEdit*>("referenceEdit");
    EXPECT_TRUE(box->toPlainText().isEmpty());
    EXPECT_TRUE(box->placeholderText().startsWith(QStringLiteral("Optional \u2014 paste the script")));
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_TRUE(empty.findChild<QCheckBox*>("showDiff")->isChecked());
    EXPECT_FALSE(empty.findChild<QCheckBox*>("showDiff")->isEnabled());
    EXPECT_TRUE(empty.findChild<QLabel*>("legend")->isHidden());
    EXPECT_TRUE(empty.findChild<QLabel*>("statusLabel")->isHidden());
    EXPECT_TRUE(inside(empty).carried_row_->isHidden());

    TranscriptionWindowArgs args;
    args.reference_text = "  the quick fox \n";
    TranscriptionWindow& typed = make_window(args);
    EXPECT_EQ(inside(typed).reference_text(), QStringLiteral("the quick fox"));
    EXPECT_FALSE(inside(typed).rescore_timer_->isActive()) << "the initial text triggers no edit handler";
}

TEST_F(TranscriptionWindowTest, LegendNamesBothColoursAndEscapedWords) {
    TranscriptionWindow& w = make_window();
    const QString legend = w.findChild<QLabel*>("legend")->text();
    EXPECT_EQ(legend, QStringLiteral("<span style=\"color:#b26a00;\">{+word+}</span> heard but not in the reference"
                                     " &nbsp;\u00b7&nbsp; <span style=\"color:#c0392b;\">[-word-]</span> in the "
                                     "reference but not heard"));
}

TEST_F(TranscriptionWindowTest, FailingProviderShowsTheRedLineAndLogsIt) {
    test::DiagnosticLines lines;
    windows_.push_back(std::make_unique<TranscriptionWindow>(
        nullptr, "take.wav", []() -> std::vector<tx::TrackAudio> { throw std::runtime_error("boom"); }));
    TranscriptionWindow& w = *windows_.back();
    auto* status = w.findChild<QLabel*>("statusLabel");
    EXPECT_FALSE(status->isHidden());
    EXPECT_EQ(status->text(),
              QStringLiteral("Could not read the tracks: an unexpected error (the log has the details)"));
    EXPECT_EQ(status->styleSheet(), QStringLiteral("color:#c0392b;"));
    EXPECT_TRUE(status->wordWrap());
    EXPECT_EQ(lines.starting("[transcribe] "),
              (std::vector<std::string>{
                  "[transcribe] the tracks could not be read: boom",
                  "[transcribe] Could not read the tracks: an unexpected error (the log has the details)"}));
    EXPECT_TRUE(inside(w).rows_.empty());
    EXPECT_EQ(layout_kinds(w), std::vector<std::string>{});
    inside(w).clear_failure();
    EXPECT_TRUE(status->isHidden());
    EXPECT_TRUE(status->text().isEmpty());
}

TEST_F(TranscriptionWindowTest, InfoButtonOpensTheModelsPageThroughTheOpener) {
    TranscriptionWindow& w = make_window();
    std::vector<QUrl> opened;
    inside(w).open_url_ = [&](const QUrl& url) { opened.push_back(url); };
    auto* info = w.findChild<QToolButton*>("infoButton");
    EXPECT_EQ(info->text(), QStringLiteral("\u24d8"));
    EXPECT_TRUE(info->autoRaise());
    EXPECT_EQ(info->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(info, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString().toStdString(), std::string(tx::WHISPER_LANGUAGES_URL));
}

TEST_F(TranscriptionWindowTest, ClosedAndShownAgainIsTheSameWindowWithItsTranscripts) {
    tracks_ = {audio_track("Omni", nlohmann::json::array({"k1", 16000}))};
    TranscriptionWindow& w = make_window();
    inside(w)
        .by_identity_[TranscriptionWindowInternals::identity_key("small", "en", nlohmann::json::array({"k1", 16000}))] =
        "hello";
    w.resync();
    w.show();
    ASSERT_TRUE(test::pump_until([&] { return w.isVisible(); }));
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(inside(w).timer_->isActive());
    w.resync();
    w.show();
    ASSERT_TRUE(test::pump_until([&] { return w.isVisible(); }));
    EXPECT_TRUE(inside(w).timer_->isActive());
    EXPECT_EQ(row_text(w, 0), QStringLiteral("hello"));
}

TEST(TranscriptionWindowQuit, OneQuitLineForSeveralWindowsInAChildProcess) {
    const auto child = test::run_child(KVR_TRANSCRIPTION_DRIVER, {"quit-trace"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(child.exit_code, 0) << child.err;
    std::size_t count = 0;
    for (std::size_t at = child.err.find("[transcribe] APPLICATION aboutToQuit\n"); at != std::string::npos;
         at = child.err.find("[transcribe] APPLICATION aboutToQuit\n", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << child.err;
}

}  // namespace
}  // namespace kvr::views::testing

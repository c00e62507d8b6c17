// A track's metric cells, settings line and metric buttons in an offscreen main window over the shipped kits:
// they follow a kit change at once, and a recording or a track brought back by Undo shows them as it did before
// it was closed.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/main_window.h"
#include "mainwindow/main_window_internal.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/widgets/file_widget.h"
#include "shipped_window_fixture.h"
#include "support/pump_events.h"
#include "support/wav_files.h"
#include "views/panes/track_pane.h"
#include "views/windows/polar_pattern_window.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

// Everything a track shows about its metrics and settings, as a user reads it.
struct MetricsView {
    std::vector<std::string> texts;

    static MetricsView of(views::TrackPane* pane) {
        MetricsView view;
        for (const char* name : {"latency_label", "cpu_label", "ram_label", "settings_label"}) {
            auto* label = pane->findChild<QLabel*>(QString::fromLatin1(name));
            view.texts.push_back(label ? (label->text() + " | " + label->toolTip()).toStdString() : "(missing)");
        }
        for (QPushButton* button : {pane->benchmarks_btn, pane->polar_btn})
            view.texts.push_back(std::string(button->isVisibleTo(pane) ? "shown " : "hidden ") +
                                 (button->isEnabled() ? "enabled" : "disabled"));
        return view;
    }
    bool operator==(const MetricsView&) const = default;
};

void PrintTo(const MetricsView& view, std::ostream* os) {
    for (const std::string& text : view.texts) *os << "\n  " << text;
}

class TrackMetricsWindow : public ShippedWindowTest {
protected:
    void SetUp() override {
        WindowTestBase::SetUp();
        MainWindowContext c = shipped_context();
        window_ = std::make_unique<MainWindow>(std::move(c));
        QObject::connect(window_->statusBar(), &QStatusBar::messageChanged, window_.get(), [this](const QString& text) {
            if (!text.isEmpty()) status_.push_back(text.toStdString());
        });
    }
    Tracks& tracks() { return window_->tracks(); }
    LoadedFiles& files() { return window_->loaded_files(); }
    // The files part's records by registry key.
    auto& records() { return LoadedFilesInternals::files(files()); }

    // A 4-channel 48 kHz recording opened as a user drops it, loaded, its card on `kit` as a user picks it.
    FileWidget* open_on(const std::string& name, const QString& kit) {
        const std::string path = dir_.file(name);
        test::write_wav(path, 4, 48000, 4800);
        window_->open_dropped({QString::fromStdString(path)});
        EXPECT_TRUE(test::pump_until([&] {
            for (const auto& [key, lf] : records())
                if (lf->loading) return false;
            return true;
        }));
        FileWidget* card = LoadedFilesInternals::file_widget_for(files(), path);
        if (card) {
            EXPECT_TRUE(card->set_selected_hardware(kit));
        }
        return card;
    }
    // What a fresh metrics refresh of the track shows (the view it should show already).
    MetricsView refreshed(views::TrackPane* pane) {
        tracks().refresh_metrics(pane);
        return MetricsView::of(pane);
    }

    std::vector<std::string> status_;
};

TEST_F(TrackMetricsWindow, AKitChangeRefreshesEveryTracksCellsSettingsLineAndButtons) {
    FileWidget* card = open_on("take.wav", QStringLiteral("Pellavine"));
    ASSERT_NE(card, nullptr);
    views::TrackPane* first = card->processor_panes().front();
    ASSERT_TRUE(first->set_selected_source(QStringLiteral("Linear Fixed")));
    const MetricsView on_pellavine = MetricsView::of(first);
    ASSERT_EQ(on_pellavine, refreshed(first));

    // Picked as a user picks it: the kit-change handler runs and reshapes the card's tracks.
    ASSERT_TRUE(card->set_selected_hardware(QStringLiteral("Drasken")));
    ASSERT_FALSE(card->processor_panes().isEmpty());
    for (views::TrackPane* pane : card->processor_panes()) {
        SCOPED_TRACE(pane->selected_source().toStdString());
        const MetricsView after_change = MetricsView::of(pane);
        EXPECT_EQ(after_change, refreshed(pane));
    }
    EXPECT_NE(MetricsView::of(card->processor_panes().front()), on_pellavine);  // the kits' figures differ
}

TEST_F(TrackMetricsWindow, ARecordingAndATrackRestoredByUndoShowTheirMetricsAsBeforeTheyWereClosed) {
    FileWidget* card = open_on("take.wav", QStringLiteral("Pellavine"));
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->processor_panes().front()->set_selected_source(QStringLiteral("Linear Fixed")));
    views::TrackPane* second = tracks().add_processor_pane(card);
    ASSERT_TRUE(second->set_selected_source(QStringLiteral("Linear Fixed")));
    const std::string path = card->file_path.toStdString();
    std::vector<MetricsView> before;
    for (views::TrackPane* pane : card->processor_panes()) before.push_back(MetricsView::of(pane));
    ASSERT_EQ(before.size(), 2u);

    // The track: removed by its button, brought back by Undo.
    Q_EMIT second->remove_requested(second->proc_id);
    ASSERT_EQ(card->processor_panes().size(), 1);
    window_->undo_last();
    EXPECT_EQ(status_.back(), "Restored track.");
    ASSERT_EQ(card->processor_panes().size(), 2);
    EXPECT_EQ(MetricsView::of(card->processor_panes().back()), before[1]);

    // The recording: closed by its ×, brought back by Undo (its tracks come back while it loads again).
    LoadedFilesInternals::on_file_remove_requested(files(), path);
    ASSERT_EQ(LoadedFilesInternals::file_widget_for(files(), path), nullptr);
    window_->undo_last();
    FileWidget* back = LoadedFilesInternals::file_widget_for(files(), path);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->processor_panes().size(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(MetricsView::of(back->processor_panes()[i]), before[i]) << "track " << i;
}

// A language switch writes every track's settings line again in the new language (and back), on a kit card and
// on an External one.
TEST_F(TrackMetricsWindow, ALanguageSwitchWritesEveryTracksSettingsLineInTheNewLanguage) {
    qputenv("POSTPROCESS_TRANSLATIONS_DIR", KVR_TRANSLATIONS_DIR);
    FileWidget* kit = open_on("kit.wav", QStringLiteral("Pellavine"));
    FileWidget* external = open_on("external.wav", QStringLiteral("External"));
    ASSERT_NE(kit, nullptr);
    ASSERT_NE(external, nullptr);
    auto lines = [&] {
        std::vector<std::string> out;
        for (FileWidget* card : {kit, external})
            for (views::TrackPane* pane : card->processor_panes())
                out.push_back(
                    pane->findChild<views::ElidedLabel*>(QStringLiteral("settings_label"))->full_text().toStdString());
        return out;
    };
    const std::vector<std::string> english = lines();
    ASSERT_FALSE(english.empty());
    for (const std::string& line : english) EXPECT_EQ(line.rfind("Sample Rate: 48000", 0), 0u) << line;

    window_->on_language_changed("fr");
    QEvent announcement(QEvent::LanguageChange);
    QCoreApplication::sendEvent(window_.get(), &announcement);
    for (const std::string& line : lines()) EXPECT_EQ(line.rfind("Fréquence d'échantillonnage : 48000", 0), 0u) << line;
    for (views::TrackPane* pane : kit->processor_panes()) EXPECT_EQ(MetricsView::of(pane), refreshed(pane));

    window_->on_language_changed("en");
    QCoreApplication::sendEvent(window_.get(), &announcement);
    EXPECT_EQ(lines(), english);
}

// The Pellavine demonstration recording on the development channel: a "Linear Fixed" track's Polar Pattern
// button opens the window, and the real computation (under the sweep, the quicker stimulus) shows five figures.
TEST_F(TrackMetricsWindow, APolarPatternButtonComputesTheTracksFiguresForReal) {
    MainWindowInternals::set_dev_channel(*window_, true);
    const QString demo = QStringLiteral(KVR_TEST_SOURCE_DIR "/assets/demo/pellavine_xyz_omni.flac");
    window_->open_dropped({demo});
    ASSERT_TRUE(test::pump_until(
        [&] {
            for (const auto& [key, lf] : records())
                if (lf->loading) return false;
            return !records().empty();
        },
        std::chrono::seconds(60)));
    FileWidget* card = LoadedFilesInternals::file_widget_for(files(), demo.toStdString());
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->set_selected_hardware(QStringLiteral("Pellavine")));
    views::TrackPane* pane = card->processor_panes().front();
    ASSERT_TRUE(pane->set_selected_source(QStringLiteral("Linear Fixed")));
    tracks().refresh_metrics(pane);
    ASSERT_TRUE(pane->polar_btn->isVisibleTo(pane));
    ASSERT_TRUE(pane->polar_btn->isEnabled());

    pane->polar_btn->click();
    auto* polar = pane->findChild<views::PolarPatternWindow*>();
    ASSERT_NE(polar, nullptr);
    ASSERT_TRUE(test::pump_until([&] { return polar->isVisible(); }));  // shown on the turn after the click
    auto* selector = polar->findChild<QComboBox*>();
    ASSERT_NE(selector, nullptr);
    selector->setCurrentIndex(selector->findData(QStringLiteral("sweep")));
    auto* progress = polar->findChild<QLabel*>(QStringLiteral("polarProgressText"));
    ASSERT_NE(progress, nullptr);
    ASSERT_TRUE(test::pump_until([&] { return progress->text() == "Done." || progress->text() == "Failed."; },
                                 std::chrono::minutes(5)));
    EXPECT_EQ(progress->text(), "Done.")
        << polar->findChild<QLabel*>(QStringLiteral("polarNote"))->text().toStdString();
    for (const char* kind : views::PolarPatternWindow::FIGURE_KINDS) {
        auto* figure = polar->findChild<views::FigureLabel*>(QStringLiteral("polarFigure_") + kind);
        ASSERT_NE(figure, nullptr);
        EXPECT_FALSE(figure->pixmap_full().isNull()) << kind;
    }
    EXPECT_TRUE(polar->findChild<QPushButton*>(QStringLiteral("polarSaveButton"))->isEnabled());
    QDir().mkpath(QStringLiteral(KVR_TEST_BINARY_DIR "/screenshots"));
    EXPECT_TRUE(polar->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/screenshots/polar_pattern_window.png")));
    polar->findChild<QTabWidget*>(QStringLiteral("polarFigureTabs"))->setCurrentIndex(4);
    EXPECT_TRUE(polar->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/screenshots/polar_pattern_window_snr.png")));
    views::PolarPatternWindow::session_stimulus_ = "speech";
}

}  // namespace
}  // namespace kvr::gui

// The main window's layout: the locked toolbar row and its controls, the platform picker, the Spectrogram
// button's look, shortcuts, status tips, the close order and the language switch.
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_broker.h"
#include "audio/fake_audio_backend.h"
#include "benchmarks/benchmarks.h"
#include "common/qt_text/placeholders.h"
#include "config/vantrel_config.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/widgets/drop_targets.h"
#include "shell/i18n.h"
#include "support/diagnostic_lines.h"
#include "support/pump_events.h"
#include "support/settle_for_grab.h"
#include "support/temp_dir.h"
#include "views/selector/cascading_combo.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

// The language switch, then the announcement that installing a translator makes while the event loop runs.
void switch_language(MainWindow& window, const std::string& code) {
    window.on_language_changed(code);
    QEvent announcement(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &announcement);
    QCoreApplication::sendPostedEvents();
}

// What the spies saw, in order.
using CallLog = std::vector<std::string>;

class SpyTracks final : public Tracks {
public:
    SpyTracks(MainWindowContext& c, CallLog& log) : Tracks(c), log_(log) {}
    void on_spectrogram_toggled(bool on) override { log_.push_back(on ? "spectrogram on" : "spectrogram off"); }
    void on_chipset_changed(int row) override { log_.push_back("chipset " + std::to_string(row)); }

private:
    CallLog& log_;
};

class SpyLiveRecording final : public LiveRecording {
public:
    SpyLiveRecording(MainWindowContext& c, CallLog& log) : LiveRecording(c), log_(log) {}
    void toggle_play_pause() override { log_.push_back("play/pause"); }

private:
    CallLog& log_;
};

class TwoPlatforms final : public BenchmarkData {
public:
    using BenchmarkData::BenchmarkData;
    std::vector<std::string> chipsets() override { return {"qcs6490", "rk3588"}; }
    std::string chipset_label(const std::string& id) override { return id == "rk3588" ? "Rockchip" : "Qualcomm"; }
};

// Closes two DoA windows and one Transcription window, noting whether the capture stream was still open.
class SpyCompanions final : public CompanionWindows {
public:
    SpyCompanions(MainWindowContext& c, CallLog& log, std::function<bool()> capture_open)
        : CompanionWindows(c), log_(log), capture_open_(std::move(capture_open)) {}
    void close_all() override {
        for (const char* name : {"doa a.wav", "doa b.wav", "transcription a.wav"})
            log_.push_back(std::string(name) + (capture_open_() ? " (capture open)" : " (capture closed)"));
    }

private:
    CallLog& log_;
    std::function<bool()> capture_open_;
};

class MainWindowLayout : public WindowTestBase {
protected:
    MainWindowContext context() {
        MainWindowContext c = base_context();
        c.update_set_lang = [this](const std::string& code) { updater_log_.push_back("set_lang " + code); };
        return c;
    }
    MainWindowParts spy_parts(bool with_platforms = false) {
        MainWindowParts parts;
        parts.tracks = [this](MainWindowContext& c) { return std::make_unique<SpyTracks>(c, log_); };
        parts.live_recording = [this](MainWindowContext& c) { return std::make_unique<SpyLiveRecording>(c, log_); };
        if (with_platforms)
            parts.benchmark_data = [](MainWindowContext& c) { return std::make_unique<TwoPlatforms>(c); };
        return parts;
    }

    CallLog log_;
    CallLog updater_log_;
};

const QString kDropHint = "Drag .wav or .flac onto the window to load";

TEST_F(MainWindowLayout, AFreshWindowHasOneLockedToolbarRowWithItsControlsInOrder) {
    MainWindow window(context(), spy_parts());
    const QList<QToolBar*> toolbars = window.findChildren<QToolBar*>();
    ASSERT_EQ(toolbars.size(), 1);
    QToolBar* row = toolbars.front();
    EXPECT_EQ(row, window.toolbar().row);
    EXPECT_EQ(row->objectName(), "toolbar_row");
    EXPECT_FALSE(row->isMovable());
    EXPECT_FALSE(row->isFloatable());
    EXPECT_EQ(row->allowedAreas(), Qt::TopToolBarArea);
    EXPECT_EQ(window.toolBarArea(row), Qt::TopToolBarArea);
    EXPECT_EQ(row->contextMenuPolicy(), Qt::PreventContextMenu);
    EXPECT_FALSE(row->toggleViewAction()->isVisible());
    std::unique_ptr<QMenu> popup(window.createPopupMenu());
    if (popup) {
        for (QAction* entry : popup->actions()) EXPECT_FALSE(entry->isVisible() && entry == row->toggleViewAction());
    }
    EXPECT_EQ(window.toolbar().host->parentWidget(), row);

    // Left to right: Live Recording, Spectrogram, spacing, stretch, Input ..., Output ...: two groups with the
    // row's stretch between them (each group holds the stretch of its open side).
    auto* layout = qobject_cast<QHBoxLayout*>(window.toolbar().host->layout());
    ASSERT_NE(layout, nullptr);
    std::vector<QString> items;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->spacerItem() && layout->stretch(i) == 1) items.push_back("stretch");
        if (!item->widget() || !item->widget()->layout()) continue;
        QLayout* group = item->widget()->layout();
        for (int j = 0; j < group->count(); ++j) {
            QWidget* control = group->itemAt(j)->widget();
            if (control == window.toolbar().add_recorder_btn)
                items.push_back("live");
            else if (control == window.toolbar().spec_btn)
                items.push_back("spectrogram");
            else if (control == window.toolbar().input_label)
                items.push_back("input");
            else if (control == window.toolbar().output_label)
                items.push_back("output");
        }
    }
    EXPECT_EQ(items, (std::vector<QString>{"live", "spectrogram", "stretch", "input", "output"}));
    EXPECT_EQ(window.toolbar().add_recorder_btn->text(), "Live Recording");
    EXPECT_EQ(window.toolbar().spec_btn->text(), "Spectrogram");
    EXPECT_EQ(window.toolbar().spec_btn->statusTip(), "Toggle spectrogram view (log frequency, 40 Hz \u2013 Nyquist)");
    EXPECT_EQ(window.toolbar().add_recorder_btn->objectName(), "toolbar_btn");
    EXPECT_TRUE(window.toolbar().spec_btn->isCheckable());
    EXPECT_FALSE(window.toolbar().spec_btn->isChecked());
    EXPECT_EQ(window.toolbar().device_warn->text(), "\u26A0");
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{window.toolbar().input_fallback_label, window.toolbar().device_warn,
                                         window.toolbar().aec_output_label, window.toolbar().aec_device_combo})
        EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(window.toolbar().chipset_combo, nullptr);
    EXPECT_EQ(window.toolbar().chipset_label, nullptr);

    EXPECT_EQ(window.card_area().files_stack_host->currentWidget(), window.card_area().empty_hint);
    EXPECT_EQ(window.card_area().files_stack_host->widget(1), static_cast<QWidget*>(window.card_area().files_scroll));
    EXPECT_EQ(window.card_area().empty_hint->empty_label_->text(),
              "Drag a .wav or .flac file here\nor click Load Recording");
    EXPECT_EQ(window.status_bar_items().status, window.statusBar());
    EXPECT_EQ(window.status_bar_items().right_status->text(), kDropHint);
    EXPECT_EQ(window.status_bar_items().right_status->parentWidget(), window.status_bar_items().status);
}

TEST_F(MainWindowLayout, DevicePickersStayWithin360PixelsWithAVeryLongName) {
    MainWindow window(context(), spy_parts());
    const QString long_name = QString("Kelvarinth Torvu USB Audio Device ").repeated(12);
    window.toolbar().device_combo->addItem(long_name);
    window.toolbar().input_device_combo->addItem(long_name);
    window.toolbar().aec_device_combo->addItem(long_name);
    window.toolbar().aec_device_combo->show();
    window.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QComboBox* combo : std::initializer_list<QComboBox*>{
             window.toolbar().device_combo, window.toolbar().input_device_combo, window.toolbar().aec_device_combo})
        EXPECT_LE(combo->width(), 360);
    const QString shot = QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/main_window_layout.png");
    window.grab().save(shot);
}

TEST_F(MainWindowLayout, ThePlatformPickerRestoresTheStoredPlatformSilently) {
    settings().setValue("chipset", "rk3588");
    settings().sync();
    {
        MainWindow window(context(), spy_parts(true));
        ASSERT_NE(window.toolbar().chipset_combo, nullptr);
        EXPECT_EQ(window.toolbar().chipset_combo->count(), 2);
        EXPECT_EQ(window.toolbar().chipset_combo->currentIndex(), 1);
        EXPECT_EQ(window.toolbar().chipset_combo->itemText(1), "Rockchip");
        EXPECT_EQ(window.toolbar().chipset_combo->currentData().toString(), "rk3588");
        EXPECT_EQ(window.toolbar().chipset_label->text(), "Benchmark Platform:");
        EXPECT_EQ(dynamic_cast<views::CascadingComboBox*>(window.toolbar().chipset_combo), nullptr);
        EXPECT_TRUE(log_.empty());
        EXPECT_EQ(settings().value("chipset").toString(), "rk3588");
        window.toolbar().chipset_combo->setCurrentIndex(0);
        EXPECT_EQ(log_, CallLog{"chipset 0"});
    }
    settings().setValue("chipset", "gone");
    log_.clear();
    MainWindow window(context(), spy_parts(true));
    EXPECT_EQ(window.toolbar().chipset_combo->currentIndex(), 0);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(settings().value("chipset").toString(), "gone");
}

// With the shipped report and platform list read, the real benchmark part fills the picker: platform ids as item
// data in the list's order, their labels as texts.
TEST_F(MainWindowLayout, ThePlatformPickerShowsTheShippedPlatformsByLabel) {
    test::DiagnosticLines lines;
    benchmarks::initialise(benchmarks::Locations{std::nullopt, KVR_TEST_SOURCE_DIR}, false);
    {
        MainWindow window(context(), spy_parts());
        ASSERT_NE(window.toolbar().chipset_combo, nullptr);
        const std::vector<std::pair<QString, QString>> expected{
            {"STM32H743", "Arm Cortex M7 (STM32H743ZIT6)"},  {"i.MX 8M Plus", "Arm Cortex A53 (MIMX8ML8DVNLZAB)"},
            {"HiFi4 DSP", "Xtensa HiFi 4 (MIMXRT685SFVKB)"}, {"ESP32-S3", "Xtensa LX7 (ESP32-S3-WROOM-1)"},
            {"K210", "RISC-V RV64GC (Kendryte K210)"},       {"Simulator", "Arm Cortex M55 HE"}};
        ASSERT_EQ(window.toolbar().chipset_combo->count(), static_cast<int>(expected.size()));
        for (int i = 0; i < window.toolbar().chipset_combo->count(); ++i) {
            EXPECT_EQ(window.toolbar().chipset_combo->itemData(i).toString(), expected[i].first);
            EXPECT_EQ(window.toolbar().chipset_combo->itemText(i), expected[i].second);
        }
        EXPECT_EQ(window.toolbar().chipset_combo->currentIndex(), 0);
        EXPECT_FALSE(window.toolbar().chipset_combo->isHidden());
    }
    benchmarks::initialise(benchmarks::Locations{std::nullopt, dir_.path() / "no_report"}, false);
}

TEST_F(MainWindowLayout, ACheckedSpectrogramButtonIsGreenWithWhiteText) {
    MainWindow window(context(), spy_parts());
    window.showNormal();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.toolbar().spec_btn, Qt::LeftButton);
    EXPECT_TRUE(window.toolbar().spec_btn->isChecked());
    EXPECT_EQ(log_, CallLog{"spectrogram on"});
    const QImage face = window.toolbar().spec_btn->grab().toImage();
    int green = 0, white = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            green += c == QColor("#2ea043");
            white += c.red() > 240 && c.green() > 240 && c.blue() > 240;
        }
    EXPECT_GT(green, face.width() * face.height() / 3);
    EXPECT_GT(white, 0);
    window.toolbar().spec_btn->grab().save(
        QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/spectrogram_checked.png"));
}

TEST_F(MainWindowLayout, SpaceReachesPlayPauseFromAnotherWindowAndTheSettingsKeyIsWindowWide) {
    MainWindow window(context(), spy_parts());
    window.showNormal();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_Space);
    EXPECT_EQ(log_, CallLog{"play/pause"});

    int application_wide = 0, window_wide = 0;
    for (QShortcut* s : window.findChildren<QShortcut*>()) {
        if (s->key() == QKeySequence(Qt::Key_Space) || s->key() == QKeySequence(QKeySequence::Undo))
            application_wide += s->context() == Qt::ApplicationShortcut;
        if (s->key() == QKeySequence("Ctrl+Shift+S")) window_wide += s->context() == Qt::WindowShortcut;
    }
    EXPECT_EQ(application_wide, 2);
    EXPECT_EQ(window_wide, 1);
    EXPECT_EQ(window.status_bar_items().space_shortcut->key(), QKeySequence(Qt::Key_Space));
}

TEST_F(MainWindowLayout, StatusTipsGoToTheRightLabelNeverToTheMessageArea) {
    MainWindow window(context(), spy_parts());
    QStatusTipEvent tip("Toggle spectrogram view");
    QCoreApplication::sendEvent(&window, &tip);
    EXPECT_EQ(window.status_bar_items().right_status->text(), "Toggle spectrogram view");
    EXPECT_TRUE(window.status_bar_items().status->currentMessage().isEmpty());
    QStatusTipEvent empty("");
    QCoreApplication::sendEvent(&window, &empty);
    EXPECT_EQ(window.status_bar_items().right_status->text(), kDropHint);
    EXPECT_TRUE(window.status_bar_items().status->currentMessage().isEmpty());
}

// At the window's least width, in French and in Hindi, a long failure and a long message beside it are shown
// whole, over as many lines as they need, inside the window; the hovered widget's long status tip gives them the
// room (shortened or gone) and stays whole in the bar's tooltip. A plain message is in the plain colour, the
// failure in the failures' one, and a failure is said once.
TEST_F(MainWindowLayout, AtItsLeastWidthTheStatusLineShowsEveryMessageWhole) {
    qputenv("POSTPROCESS_TRANSLATIONS_DIR", KVR_TRANSLATIONS_DIR);
    MainWindow window(context(), spy_parts());
    window.showNormal();
    window.resize(window.minimumSizeHint().width(), 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const StatusBarItems& bar = window.status_bar_items();
    for (const char* code : {"fr", "hi"}) {
        SCOPED_TRACE(code);
        switch_language(window, code);
        const QString tip = QCoreApplication::translate(
            "WaveformPlot",
            "Left click: play from cursor  \u2022  Double click: lock/unlock play-from-here marker  \u2022  "
            "Right click / Space: pause  \u2022  Scroll: zoom  \u2022  Drag: pan");
        QStatusTipEvent hover(tip);
        QCoreApplication::sendEvent(&window, &hover);
        const QString failure = placeholders::fill(
            QCoreApplication::translate(
                "MainWindow",
                "Playback stopped at {time_seconds:.3f} s: the output device stopped playing \u2014 it may have "
                "been unplugged, or its sound server stopped. Pick a device in the Output list, then click a track "
                "to play again."),
            {{"time_seconds:.3f", placeholders::number(12.5, 3)}});
        window.context().show_error_status(failure);
        const QString message = placeholders::fill(
            QCoreApplication::translate(
                "MainWindow",
                "Recording {basename} ({n_channels} ch @ {khz:g} kHz, max {max_sec}s) from {device_name}\u2026"),
            {{"basename", QStringLiteral("Corvane_Boom_Headset_take_12.wav")},
             {"n_channels", QStringLiteral("32")},
             {"khz:g", QStringLiteral("48")},
             {"max_sec", QStringLiteral("600")},
             {"device_name", QStringLiteral("USB Audio Device (hw:2,0)")}});
        window.context().show_status(message);
        ASSERT_TRUE(test::settle_for_grab(window));
        for (QLabel* label : {bar.message, bar.error_status}) {
            SCOPED_TRACE(label->objectName().toStdString());
            ASSERT_TRUE(label->isVisible());
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            const QRect shown(label->mapTo(&window, QPoint(0, 0)), label->size());
            EXPECT_TRUE(window.rect().contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width();
        }
        EXPECT_EQ(bar.message->text(), message);
        EXPECT_EQ(bar.error_status->text(), failure);
        EXPECT_NE(bar.message->palette().color(QPalette::WindowText),
                  bar.error_status->palette().color(QPalette::WindowText));
        EXPECT_EQ(bar.right_status->text(), tip);
        EXPECT_TRUE(bar.status->toolTip().contains(tip.toHtmlEscaped()));
        window.grab().save(
            QString::fromStdString(std::string(KVR_SCREENSHOT_DIR) + "/status_line_least_width_" + code + ".png"));
        window.context().clear_error_status_before(window.context().error_status_mark());
    }
    switch_language(window, "en");
}

TEST_F(MainWindowLayout, CloseShutsCompanionsFirstThenTheAudioAndCancelsEveryLoader) {
    audio::FakeDevice board;
    board.info.index = 0;
    board.info.name = "Kelvarinth Raw";
    board.info.max_input_channels = 2;
    board.fail_close = true;
    audio::FakeAudioBackend backend({board});
    MainWindowContext c = context();
    c.audio = &backend;
    MainWindowParts parts = spy_parts();
    MainWindow* self = nullptr;
    parts.companion_windows = [&](MainWindowContext& ctx) {
        return std::make_unique<SpyCompanions>(ctx, log_, [&] { return self && self->input_broker().is_open(); });
    };
    MainWindow window(c, std::move(parts));
    self = &window;
    auto subscriber = audio::make_subscriber([](const audio::CaptureBlock&, std::string_view) {});
    window.input_broker().subscribe(subscriber, 0, 2, 48000);
    ASSERT_TRUE(window.input_broker().is_open());
    for (const char* key : {"a.wav", "b.wav"}) {
        auto record = std::make_shared<LoadedFile>();
        record->key = key;
        LoadedFilesInternals::files(window.loaded_files())[key] = record;
    }

    test::DiagnosticLines lines;
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_EQ(log_,
              (CallLog{"doa a.wav (capture open)", "doa b.wav (capture open)", "transcription a.wav (capture open)"}));
    EXPECT_FALSE(window.input_broker().is_open());
    EXPECT_FALSE(window.isVisible());
    int broker_lines = 0;
    for (const std::string& line : lines.lines())
        broker_lines += line.rfind("[broker] close error (ignored): ", 0) == 0;
    EXPECT_EQ(broker_lines, 1);
    for (const auto& [key, record] : LoadedFilesInternals::files(window.loaded_files()))
        EXPECT_TRUE(record->cancel.load()) << key;
}

// The French catalogue as the program ships it.
struct FrenchCatalogue {
    FrenchCatalogue() {
        loaded =
            translator.load(QString::fromStdString(std::string(KVR_TRANSLATIONS_DIR) + "/kvr_postprocess_gui_fr.qm"));
    }
    QString tr(const char* source) const { return translator.translate("MainWindow", source); }
    QTranslator translator;
    bool loaded = false;
};

TEST_F(MainWindowLayout, ALanguageSwitchReTextsTheWindowFromTheCatalogueAndBack) {
    qputenv("POSTPROCESS_TRANSLATIONS_DIR", KVR_TRANSLATIONS_DIR);
    FrenchCatalogue fr;
    ASSERT_TRUE(fr.loaded);
    MainWindow window(context(), spy_parts());
    const QString title = window.windowTitle();
    switch_language(window, "fr");
    EXPECT_EQ(updater_log_, CallLog{"set_lang fr"});
    for (const char* source : {"Live Recording", "Spectrogram",
                               "Input:", "Output:", "AEC Speaker:", "Drag .wav or .flac onto the window to load"})
        EXPECT_FALSE(fr.tr(source).isEmpty()) << source;
    EXPECT_EQ(window.toolbar().add_recorder_btn->text(), fr.tr("Live Recording"));
    EXPECT_NE(window.toolbar().add_recorder_btn->text(), "Live Recording");
    EXPECT_EQ(window.toolbar().spec_btn->statusTip(),
              fr.tr("Toggle spectrogram view (log frequency, 40 Hz \u2013 Nyquist)"));
    EXPECT_EQ(window.toolbar().input_label->text(), fr.tr("Input:"));
    EXPECT_EQ(window.status_bar_items().right_status->text(), fr.tr("Drag .wav or .flac onto the window to load"));
    EXPECT_EQ(window.card_area().empty_hint->empty_label_->text(),
              fr.tr("Drag a .wav or .flac file here\nor click Load Recording"));
    EXPECT_TRUE(window.windowTitle().endsWith(" v2026.11.6")) << window.windowTitle().toStdString();
    EXPECT_EQ(window.toolbar().aec_device_combo->itemText(0), fr.tr("Same as Output"));  // the picker's first row
    QStatusTipEvent empty("");
    QCoreApplication::sendEvent(&window, &empty);
    EXPECT_EQ(window.status_bar_items().right_status->text(), fr.tr("Drag .wav or .flac onto the window to load"));

    window.toolbar().aec_device_combo->clear();
    window.retranslate_ui();
    EXPECT_EQ(window.toolbar().aec_device_combo->count(), 0);  // an empty AEC picker is left alone
    window.toolbar().aec_device_combo->addItems({"Same as Output", "Speakers (USB)"});
    switch_language(window, "fr");
    EXPECT_EQ(window.toolbar().aec_device_combo->itemText(0), fr.tr("Same as Output"));
    EXPECT_EQ(window.toolbar().aec_device_combo->itemText(1), "Speakers (USB)");

    switch_language(window, "en");
    EXPECT_EQ(updater_log_, (CallLog{"set_lang fr", "set_lang fr", "set_lang en"}));
    EXPECT_EQ(window.toolbar().add_recorder_btn->text(), "Live Recording");
    EXPECT_EQ(window.toolbar().aec_device_combo->itemText(0), "Same as Output");
    EXPECT_EQ(window.windowTitle(), title);
    EXPECT_EQ(settings().value("ui_language").toString(), "en");
}

TEST_F(MainWindowLayout, OtherChangeEventsOnlyReachTheBaseClass) {
    MainWindow window(context(), spy_parts());
    window.toolbar().add_recorder_btn->setText("changed");
    QEvent font_change(QEvent::FontChange);
    QCoreApplication::sendEvent(&window, &font_change);
    EXPECT_EQ(window.toolbar().add_recorder_btn->text(), "changed");
    QEvent language_change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&window, &language_change);
    EXPECT_EQ(window.toolbar().add_recorder_btn->text(), "Live Recording");
}

}  // namespace
}  // namespace kvr::gui

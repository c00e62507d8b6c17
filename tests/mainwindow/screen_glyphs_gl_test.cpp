// On a real X server (Xvfb, 1920 x 1080 at 150 % scaling): every script of the interface is drawn with real
// glyphs, never the font's missing-glyph box (the Korean and Hindi menus, the Japanese and Chinese ones, the
// Benchmarks window's "ⓘ"), and the main window fits the screen: its minimum size comes from its contents; at
// that size every control of a card can still be reached.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QGlyphRun>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTableWidget>
#include <QTextLayout>
#include <QTranslator>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ambisonics/window/ambisonics_window.h"
#include "benchmarks/benchmarks.h"
#include "benchmarks/vantrel_metrics.h"
#include "fake_window_player.h"
#include "mainwindow/main_window.h"
#include "mainwindow/widgets/file_widget.h"
#include "shell/i18n.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "views/dialogs/eq_dialog.h"
#include "views/dialogs/orv_update_dialog.h"
#include "views/dialogs/plugin_config_dialog.h"
#include "views/dialogs/recording_dialog.h"
#include "views/dialogs/text_dialogs.h"
#include "views/dialogs/ziz_calibration/ziz_calibration_dialog.h"
#include "views/doa_camera/doa_camera_window.h"
#include "views/doa_sphere/doa_window.h"
#include "views/transcription_window/transcription_window.h"
#include "views/windows/benchmarks_window.h"
#include "views/windows/polar_pattern_window.h"
#include "window_test_support.h"

namespace kvr::gui {
namespace {

// The characters of `text` that `font` (with the font system's fallbacks, as a widget draws it) shows as the
// missing-glyph box: glyph 0 of the font chosen for it, or a glyph whose picture is that box's picture. Each
// character is laid out alone, so every glyph found belongs to that character.
QString missing_glyphs(const QString& text, const QFont& font) {
    QString missing;
    for (const char32_t code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        const QChar::Category category = QChar::category(code);
        if (QChar::isSpace(code) || category == QChar::Other_Format || missing.contains(one)) continue;
        QTextLayout layout(one, font);
        layout.beginLayout();
        while (layout.createLine().isValid()) {}
        layout.endLayout();
        bool drawn = true;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QRawFont raw = run.rawFont();
            const QImage box = raw.alphaMapForGlyph(0, QRawFont::PixelAntialiasing);
            for (const quint32 glyph : run.glyphIndexes())
                if (glyph == 0 || (!box.isNull() && raw.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing) == box))
                    drawn = false;
        }
        if (!drawn) missing += one;
    }
    return missing;
}

// Every text of the menu bar and its menus (submenus included), with the font each is drawn in.
void collect_menu_texts(const QMenu& menu, std::vector<std::pair<QString, QFont>>& out) {
    out.emplace_back(menu.title(), menu.font());
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        if (const QMenu* sub = action->menu()) {
            collect_menu_texts(*sub, out);
            continue;
        }
        out.emplace_back(action->text(), menu.font());
    }
}

class ScreenAndGlyphs : public WindowTestBase {
protected:
    // The benchmark platforms and figures a user's window has (its platform picker): read as the program's
    // module set-up reads them.
    static void SetUpTestSuite() {
        benchmarks::initialise();
        vantrel_metrics::initialise();
    }
    std::unique_ptr<MainWindow> window() { return std::make_unique<MainWindow>(base_context(), MainWindowParts{}); }
};

TEST_F(ScreenAndGlyphs, TheScreenIsTheOneThisSuiteChecks) {
    // Run by CTest under the virtual X server at 1920 x 1080 and a scale factor of 1.5.
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(screen->devicePixelRatio(), 1.5);
    EXPECT_EQ(screen->geometry().size() * screen->devicePixelRatio(), QSize(1920, 1080));
}

TEST_F(ScreenAndGlyphs, EveryLanguagesMenusAreDrawnWithRealGlyphs) {
    for (const std::string code : {"ko", "hi", "ja", "zh_CN", "zh_TW", "fr"}) {
        SCOPED_TRACE(code);
        QTranslator translator;
        ASSERT_TRUE(
            translator.load(QString::fromStdString(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_" + code + ".qm")));
        QCoreApplication::installTranslator(&translator);
        auto w = window();
        w->show();
        std::vector<std::pair<QString, QFont>> texts;
        for (const QAction* top : w->menuBar()->actions())
            if (const QMenu* menu = top->menu()) collect_menu_texts(*menu, texts);
        ASSERT_GT(texts.size(), 10u);
        int translated = 0;
        for (const auto& [text, font] : texts) {
            EXPECT_EQ(missing_glyphs(text, font), QString()) << text.toStdString();
            translated += text.contains(QRegularExpression(QStringLiteral("[^\\x00-\\x7F]")));
        }
        EXPECT_GT(translated, 5);  // the catalogue was in use
        const std::string shot = std::string(KVR_TEST_BINARY_DIR "/main_window_menus_") + code + ".png";
        w->grab().save(QString::fromStdString(shot));
        if (QMenu* file = w->menuBar()->actions().front()->menu()) {  // the first menu open, its items shown
            file->popup(w->mapToGlobal(QPoint(0, w->menuBar()->height())));
            test::pump_until([&] { return file->isVisible(); });
            file->grab().save(
                QString::fromStdString(std::string(KVR_TEST_BINARY_DIR "/main_window_file_menu_") + code + ".png"));
            file->hide();
        }
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST_F(ScreenAndGlyphs, TheBenchmarksInfoMarkIsDrawn) {
    views::BenchmarksWindow benchmarks;
    views::ComparisonRow detailed;
    detailed.platform = "imx";
    detailed.label = "i.MX 8";
    detailed.details = {{"Core", "Cortex-A53"}};
    benchmarks.set_data({detailed}, {});
    benchmarks.show();
    const auto* table = benchmarks.findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_GT(table->rowCount(), 0);
    const QTableWidgetItem* item = table->item(0, 0);
    ASSERT_TRUE(item->text().contains(views::BenchmarksWindow::INFO_GLYPH));
    EXPECT_EQ(missing_glyphs(item->text(), item->font()), QString());
    // The check itself tells the box from a glyph: a character no installed font has is reported.
    EXPECT_EQ(missing_glyphs(QString(QChar(0xE000)), item->font()), QString(QChar(0xE000)));
    benchmarks.grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/benchmarks_info_mark.png"));
}

TEST_F(ScreenAndGlyphs, TheMainWindowFitsTheScreenInEveryLanguage) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QSize available = screen->availableGeometry().size();
    for (const std::string code : {"en", "fr", "ko", "hi", "ja", "zh_CN", "zh_TW"}) {
        SCOPED_TRACE(code);
        QTranslator translator;
        if (code != "en") {
            ASSERT_TRUE(
                translator.load(QString::fromStdString(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_" + code + ".qm")));
            QCoreApplication::installTranslator(&translator);
        }
        auto w = window();
        w->setWindowState(Qt::WindowNoState);
        w->show();
        test::pump_until([&] { return w->isVisible(); });
        // The smallest the window can be made, with room for a frame and a title bar of the screen's size.
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        EXPECT_LE(least.width(), available.width() - 16) << least.width();
        EXPECT_LE(least.height(), available.height() - 48) << least.height();
        // Made as narrow as it goes, it is that narrow and nothing of its toolbar row lies outside it.
        w->resize(least);
        test::pump_until([&] { return w->width() <= least.width() + 1; });
        EXPECT_LE(w->width(), available.width());
        // Wrapped or not, the toolbar row shows each of its controls whole: inside the row, at full size (once the
        // row has laid itself out for the new width).
        QWidget* host = w->toolbar().host;
        const auto cut_controls = [host] {
            QStringList out;
            for (const QWidget* control : host->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(host) || control->layout()) continue;  // the groups themselves
                const QRect where(control->mapTo(host, QPoint(0, 0)), control->size());
                const QSize least = control->minimumSizeHint();
                if (!host->rect().contains(where) || control->height() < least.height() ||
                    control->width() < least.width())
                    out << QString::fromLatin1(control->metaObject()->className());
            }
            return out;
        };
        test::pump_until([&] { return cut_controls().isEmpty(); }, std::chrono::seconds(5));
        EXPECT_EQ(cut_controls(), QStringList());
        if (code == "en" || code == "ko" || code == "fr")
            w->grab().save(
                QString::fromStdString(std::string(KVR_TEST_BINARY_DIR "/main_window_narrowest_") + code + ".png"));
        QCoreApplication::removeTranslator(&translator);
    }
}

// The texts of `widget`'s buttons and, for a menu, its actions, mnemonics and shortcuts left out.
QStringList shown_texts(const QWidget& widget) {
    QStringList out;
    const auto plain = [](QString text) {
        text.remove(QRegularExpression(QStringLiteral("\\s*\\(&\\w\\)|&(?!&)")));
        return text.section(QLatin1Char('\t'), 0, 0).trimmed();
    };
    for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&widget) && !button->text().isEmpty()) out << plain(button->text());
    if (const auto* menu = qobject_cast<const QMenu*>(&widget))
        for (const QAction* action : menu->actions())
            if (!action->isSeparator()) out << plain(action->text());
    return out;
}

// Texts of `shown` that are Qt's English ones.
QStringList english_of(const QStringList& shown) {
    static const QStringList english = {"OK",
                                        "Open",
                                        "Cancel",
                                        "Save",
                                        "Discard",
                                        "Yes",
                                        "No",
                                        "Undo",
                                        "Redo",
                                        "Cut",
                                        "Copy",
                                        "Paste",
                                        "Delete",
                                        "Select All",
                                        "Back",
                                        "Forward",
                                        "Parent Directory",
                                        "Create New Folder",
                                        "List View",
                                        "Detail View",
                                        "Show Details...",
                                        "Close",
                                        "Apply",
                                        "Help"};
    QStringList out;
    for (const QString& text : shown)
        if (english.contains(text)) out << text;
    return out;
}

TEST_F(ScreenAndGlyphs, QtsOwnTextsAreInTheInterfaceLanguage) {
    qputenv("POSTPROCESS_TRANSLATIONS_DIR", KVR_TRANSLATIONS_DIR);
    auto& app = *QCoreApplication::instance();
    test::TempDir folder;
    for (const std::string code : {"fr", "zh_CN", "zh_TW", "ja", "ko", "hi"}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(i18n::install_translator(app, code));
        const std::string shot = std::string(KVR_TEST_BINARY_DIR "/qt_texts_") + code;
        {  // a file dialog (Qt's own, as on a desktop without a native one)
            QFileDialog dialog(nullptr, QString(), QString::fromStdString(folder.path().string()));
            dialog.setOption(QFileDialog::DontUseNativeDialog);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.show();
            ASSERT_TRUE(test::pump_until([&] { return dialog.isVisible(); }));
            const QStringList texts = shown_texts(dialog);
            EXPECT_GE(texts.size(), 2);
            EXPECT_EQ(english_of(texts), QStringList()) << texts.join(QLatin1Char('|')).toStdString();
            dialog.grab().save(QString::fromStdString(shot + "_file_dialog.png"));
        }
        {  // a message box with standard buttons
            QMessageBox box(QMessageBox::Question, QStringLiteral("x.wav"), QStringLiteral("x.wav"),
                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            box.show();
            ASSERT_TRUE(test::pump_until([&] { return box.isVisible(); }));
            const QStringList texts = shown_texts(box);
            EXPECT_EQ(texts.size(), 3);
            EXPECT_EQ(english_of(texts), QStringList()) << texts.join(QLatin1Char('|')).toStdString();
            box.grab().save(QString::fromStdString(shot + "_message_box.png"));
        }
        {  // a text field's context menu
            QLineEdit field(QStringLiteral("x.wav"));
            field.show();
            field.selectAll();
            std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
            menu->popup(field.mapToGlobal(QPoint(0, field.height())));
            ASSERT_TRUE(test::pump_until([&] { return menu->isVisible(); }));
            const QStringList texts = shown_texts(*menu);
            EXPECT_GE(texts.size(), 6);
            EXPECT_EQ(english_of(texts), QStringList()) << texts.join(QLatin1Char('|')).toStdString();
            menu->grab().save(QString::fromStdString(shot + "_context_menu.png"));
        }
    }
    i18n::install_translator(app, "en");
    qunsetenv("POSTPROCESS_TRANSLATIONS_DIR");
}

// The controls of `card` (its buttons, fields and pickers, its tracks' too) a user cannot reach in the card area
// `scroll`: outside the area's view where no scroll bar brings them in. Each one outside the view is scrolled to
// (as the bar would) and must then lie whole inside the view and inside `window`.
QStringList unreachable_controls(QScrollArea& scroll, const QWidget& card, const QWidget& window) {
    QStringList out;
    const auto inside = [&](const QWidget& control) {
        const QRect where(control.mapTo(&window, QPoint(0, 0)), control.size());
        const QRect view(scroll.viewport()->mapTo(&window, QPoint(0, 0)), scroll.viewport()->size());
        return view.contains(where) && window.rect().contains(where);
    };
    for (QWidget* control : card.findChildren<QWidget*>()) {
        const bool is_control = qobject_cast<QAbstractButton*>(control) || control->inherits("QComboBox") ||
                                control->inherits("QAbstractSpinBox") || control->inherits("QLineEdit");
        if (!is_control || !control->isVisibleTo(&card)) continue;
        if (inside(*control)) continue;
        scroll.ensureWidgetVisible(control);  // with Qt's margins: without any it stops a pixel short
        QCoreApplication::processEvents();
        const bool bar = scroll.horizontalScrollBar()->isVisible() || scroll.verticalScrollBar()->isVisible();
        if (!bar || !inside(*control))
            out << QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ') + control->objectName();
    }
    scroll.horizontalScrollBar()->setValue(0);
    return out;
}

TEST_F(ScreenAndGlyphs, AtTheNarrowestWindowEveryCardControlCanBeReached) {
    for (const std::string code : {"en", "fr"}) {
        SCOPED_TRACE(code);
        QTranslator translator;
        if (code != "en") {
            ASSERT_TRUE(
                translator.load(QString::fromStdString(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_" + code + ".qm")));
            QCoreApplication::installTranslator(&translator);
        }
        auto w = window();
        w->setWindowState(Qt::WindowNoState);
        // A live card recording (its Gain field) and a recording's card, each with a track, in the card area.
        auto* live = new FileWidget("<live>/1", "Live", QStringList{"External", "Pellavine"}, std::nullopt, true);
        live->add_proc_pane();
        live->set_recorder_state("recording");
        auto* card = new FileWidget("/d/x.wav", "x.wav", QStringList{"External", "Pellavine"});
        card->add_proc_pane();
        card->set_transcription_button_visible(true);
        const CardArea& area = w->card_area();
        area.files_layout->addWidget(live);
        area.files_layout->addWidget(card);
        area.files_stack_host->setCurrentIndex(1);
        w->show();
        ASSERT_TRUE(test::pump_until([&] { return w->isVisible(); }));
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        w->resize(least.width(), 900);
        test::pump_until([&] { return w->width() <= least.width() + 1; });
        test::pump_until([&] { return unreachable_controls(*area.files_scroll, *live, *w).isEmpty(); },
                         std::chrono::seconds(5));
        EXPECT_EQ(unreachable_controls(*area.files_scroll, *live, *w), QStringList()) << w->width();
        EXPECT_EQ(unreachable_controls(*area.files_scroll, *card, *w), QStringList()) << w->width();
        w->grab().save(
            QString::fromStdString(std::string(KVR_TEST_BINARY_DIR "/main_window_narrowest_cards_") + code + ".png"));
        area.files_scroll->horizontalScrollBar()->setValue(area.files_scroll->horizontalScrollBar()->maximum());
        QCoreApplication::processEvents();
        w->grab().save(QString::fromStdString(std::string(KVR_TEST_BINARY_DIR "/main_window_narrowest_cards_") + code +
                                              "_scrolled.png"));
        QCoreApplication::removeTranslator(&translator);
    }
}

// The labels and buttons of `window` whose text does not fit the room they were given: cut off in that language.
QStringList cut_off_texts(const QWidget& window) {
    QStringList out;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            continue;
        if (label->width() + 1 < label->minimumSizeHint().width()) out << label->text();
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
        // The text itself (and its icon) must fit; a button kept square on purpose may drop its padding.
        QString shown = button->text();
        shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        int needed = button->fontMetrics().horizontalAdvance(shown) + 4;
        if (!button->icon().isNull()) needed += button->iconSize().width() + 4;
        if (button->width() < needed) out << button->text();
    }
    return out;
}

TEST_F(ScreenAndGlyphs, EveryWindowInFrenchAndKoreanFitsItsTexts) {
    {  // the check itself: a text given less room than it needs is reported
        QWidget probe;
        auto* button = new QPushButton(QStringLiteral("Exporter l'audio brut"), &probe);
        button->setFixedWidth(40);
        auto* label = new QLabel(QStringLiteral("Plateforme de r\u00E9f\u00E9rence :"), &probe);
        label->setGeometry(0, 30, 30, 20);
        probe.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(cut_off_texts(probe), QStringList({label->text(), button->text()}));
    }
    test::TempDir out;
    for (const std::string code : {"fr", "ko"}) {
        SCOPED_TRACE(code);
        QTranslator translator;
        ASSERT_TRUE(
            translator.load(QString::fromStdString(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_" + code + ".qm")));
        QCoreApplication::installTranslator(&translator);
        std::vector<std::pair<std::string, std::unique_ptr<QWidget>>> windows;
        auto main = window();
        main->setWindowState(Qt::WindowNoState);
        main->resize(1280, 680);
        windows.emplace_back("main_window", std::move(main));
        // A live card recording and a recording's card, each with a track pane, at the width of the screen.
        auto live =
            std::make_unique<FileWidget>("<live>/1", "Live", QStringList{"External", "Pellavine"}, std::nullopt, true);
        live->add_proc_pane();
        live->set_recorder_state("recording");
        live->resize(1280, 420);
        windows.emplace_back("live_card", std::move(live));
        auto card = std::make_unique<FileWidget>("/d/x.wav", "x.wav", QStringList{"External", "Pellavine"});
        card->add_proc_pane();
        card->set_transcription_button_visible(true);
        card->resize(1280, 300);
        windows.emplace_back("file_card", std::move(card));
        windows.emplace_back("track_settings",
                             std::make_unique<views::PluginConfigDialog>(nullptr, std::nullopt, nullptr,
                                                                         std::vector<int>{16000, 48000}, 48000));
        windows.emplace_back("eq_dialog", std::make_unique<views::EqDialog>(std::nullopt, 48000));
        windows.emplace_back("orv_update", std::make_unique<views::OrvUpdateDialog>());
        windows.emplace_back("recording_dialog", std::make_unique<views::RecordingDialog>(
                                                     std::vector<views::InputDeviceChoice>{
                                                         {7, "Torvu USB", 12}, {2, "Built-in Microphone", 2}},
                                                     QStringList{"Torvu 12-mic", "Orv 4-mic"}));
        windows.emplace_back("ziz_calibration", std::make_unique<views::ZizCalibrationDialog>(nullptr, out.path()));
        windows.emplace_back("polar_pattern", std::make_unique<views::PolarPatternWindow>());
        windows.emplace_back("benchmarks", std::make_unique<views::BenchmarksWindow>());
        windows.emplace_back("licenses", std::make_unique<views::LicensesDialog>());
        windows.emplace_back("changelog", std::make_unique<views::ChangelogDialog>());
        windows.emplace_back("transcription",
                             std::make_unique<views::TranscriptionWindow>(nullptr, QStringLiteral("x.wav"), [] {
                                 return std::vector<transcription::TrackAudio>{};
                             }));
        const auto no_device = [] { return std::make_pair(std::optional<int>(), std::string()); };
        windows.emplace_back("doa_sphere", std::make_unique<views::DoaWindow>(nullptr, no_device, 0, 1, 2, 3));
        windows.emplace_back("doa_camera", std::make_unique<views::DoaCameraWindow>(nullptr, no_device));
        windows.emplace_back("ambisonics", std::make_unique<ambisonics_window::AmbisonicsWindow>(
                                               nullptr, std::nullopt, std::vector<ambisonics::InputChoice>{},
                                               std::vector<ambisonics::OutputChoice>{}, 0, 0,
                                               std::make_unique<ambisonics_window::test::FakeWindowPlayer>(
                                                   std::make_shared<ambisonics_window::test::PlayerLog>())));
        for (auto& [name, widget] : windows) {
            SCOPED_TRACE(name);
            widget->show();
            ASSERT_TRUE(test::pump_until([&] { return widget->isVisible(); }));
            // A window lays itself out again when a text of its changes after it is shown (a status its start
            // sets, a size the X server confirms): wait for the layout that fits, not a fixed number of passes.
            test::pump_until([&] { return cut_off_texts(*widget).isEmpty(); }, std::chrono::seconds(10));
            EXPECT_EQ(cut_off_texts(*widget), QStringList());
            widget->grab().save(
                QString::fromStdString(std::string(KVR_TEST_BINARY_DIR "/tour_") + code + "_" + name + ".png"));
            widget->close();
        }
        QCoreApplication::removeTranslator(&translator);
    }
}

}  // namespace
}  // namespace kvr::gui

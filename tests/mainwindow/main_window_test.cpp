// The window hub: parts given by tests replace the standard ones and are reached through the window; a sample
// worker's reports reach the samples piece through the result queue; the output-name role and the log's message labels;
// the result queue.
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QThread>
#include <QTranslator>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/gui_constants_internal.h"
#include "mainwindow/base/result_queue.h"
#include "mainwindow/main_window.h"
#include "registry/plugin_sidecars.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "views/base/views_module.h"

namespace kvr::gui {
namespace {

class CountingLoadedFiles final : public LoadedFiles {
public:
    using LoadedFiles::LoadedFiles;
    void open_dropped(const QStringList& paths) override { dropped += paths; }
    QStringList dropped;
};

TEST(MainWindowHub, AReplacementPartIsWhatTheWindowForwardsTo) {
    MainWindowParts parts;
    parts.loaded_files = [](MainWindowContext& c) { return std::make_unique<CountingLoadedFiles>(c); };
    MainWindow window(MainWindowContext{}, std::move(parts));
    window.open_dropped({"x.wav", "y.flac"});
    auto* spy = dynamic_cast<CountingLoadedFiles*>(&window.loaded_files());
    ASSERT_NE(spy, nullptr);
    EXPECT_EQ(spy->dropped, (QStringList{"x.wav", "y.flac"}));
}

// While the shipped kits bind, a drop's recordings open at once (their cards wait for their kits) and its plugins
// are held; once the kits are bound a drop opens at once, and the held plugins open on the next turn. A window
// built over bound kits opens a drop at once.
TEST(MainWindowHub, ADropWhileTheShippedKitsBindOpensItsRecordingsAndHoldsItsPlugins) {
    for (const bool kits_later : {true, false}) {
        SCOPED_TRACE(kits_later ? "kits later" : "kits bound");
        MainWindowParts parts;
        parts.loaded_files = [](MainWindowContext& c) { return std::make_unique<CountingLoadedFiles>(c); };
        MainWindowContext context;
        context.shipped_kits_later = kits_later;
        MainWindow window(context, std::move(parts));
        auto* spy = dynamic_cast<CountingLoadedFiles*>(&window.loaded_files());
        ASSERT_NE(spy, nullptr);
        window.open_dropped({"x.wav"});
        window.open_dropped({"y.flac", "z.kvp"});
        const QStringList early = {"x.wav", "y.flac", "z.kvp"};
        const QStringList recordings = {"x.wav", "y.flac"};
        EXPECT_EQ(spy->dropped, kits_later ? recordings : early);
        window.on_shipped_kits_bound();
        window.open_dropped({"cli.wav"});
        EXPECT_TRUE(test::pump_until([&] { return spy->dropped.size() == 4; }));
        const QStringList after_the_binding = recordings + QStringList{"cli.wav", "z.kvp"};
        EXPECT_EQ(spy->dropped, kits_later ? after_the_binding : early + QStringList{"cli.wav"});
        window.on_shipped_kits_bound();
        QCoreApplication::processEvents();
        EXPECT_EQ(spy->dropped.size(), 4) << "a held drop opened twice";
    }
}

TEST(MainWindowHub, TheStandardPartsAndTheStatusService) {
    MainWindow window(MainWindowContext{});
    EXPECT_NO_THROW(window.open_dropped({"x.wav"}));  // the file registry is not built yet: nothing happens
    ASSERT_TRUE(window.context().show_status);
    window.context().show_status("Loaded.");
    EXPECT_EQ(window.statusBar()->currentMessage(), "Loaded.");
    EXPECT_EQ(window.windowTitle(), "Kelvarinth Vantrel Interface v2026.11.6");
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

// The samples piece as the drain hands it the download's reports: what it was handed, and on which thread.
class ReportedSamples final : public Samples {
public:
    using Samples::Samples;
    void on_sample_dl_total(int total_kib) override { note("total " + std::to_string(total_kib)); }
    void on_sample_dl_progress(qint64 received) override { note("progress " + std::to_string(received)); }
    void on_sample_dl_finished(const QVariant& outcome) override { note(outcome.isValid() ? "failed" : "finished"); }
    void note(const std::string& report) {
        on_gui_thread = on_gui_thread && QThread::currentThread() == QCoreApplication::instance()->thread();
        reports.push_back(report);
    }
    std::vector<std::string> reports;
    bool on_gui_thread = true;
};

// A download worker's reports travel the result queue: the window's drain hands them to the samples piece on the
// GUI thread, in the worker's order, and drops those of a batch that is not the open one.
TEST(MainWindowHub, ASampleWorkersReportsReachTheSamplesOnTheGuiThreadInOrder) {
    MainWindowParts parts;
    parts.plugins = [](MainWindowContext& c) {
        PluginPieces pieces;
        pieces.samples = [](PluginShared& shared) { return std::make_unique<ReportedSamples>(shared); };
        return std::make_unique<PluginPart>(c, std::move(pieces));
    };
    MainWindow window(MainWindowContext{}, std::move(parts));
    auto* samples = dynamic_cast<ReportedSamples*>(&window.plugins().samples());
    ASSERT_NE(samples, nullptr);
    const std::shared_ptr<ResultQueue> results = window.context().results;
    std::thread worker([results] {
        results->put(SampleTotalMsg{0, 1234});
        results->put(SampleProgressMsg{7, 10});  // another batch's
        results->put(SampleProgressMsg{0, 4096});
        results->put(SampleFinishedMsg{7, QVariant()});  // another batch's
        results->put(SampleFinishedMsg{0, QVariant()});
    });
    worker.join();
    ASSERT_TRUE(test::pump_until([&] { return samples->reports.size() >= 3; }));
    EXPECT_EQ(samples->reports, (std::vector<std::string>{"total 1234", "progress 4096", "finished"}));
    EXPECT_TRUE(samples->on_gui_thread);
}

// A kit's doa_mic_array.json refused on a worker thread is said on the window's error line, once, with the file and
// the reason; the log keeps its line.
TEST(MainWindowHub, AKitFileRefusedOnAnyThreadIsSaidOnTheErrorLine) {
    test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "kit";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "doa_mic_array.json") << "{\"geometry\": [";  // cut off
    MainWindow window(MainWindowContext{});
    const auto profile_on_worker = [&] {
        std::thread worker([&] { (void)plugin_sidecars::doa_profile(folder, "Test Kit"); });
        worker.join();
    };
    profile_on_worker();
    const QLabel* line = window.status_bar_items().error_status;
    ASSERT_TRUE(line);
    ASSERT_TRUE(test::pump_until([&] { return line->text().contains(QStringLiteral("was not used")); }));
    const QString text = line->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The kit file ") +
                                QString::fromStdString((folder / "doa_mic_array.json").string()) +
                                QStringLiteral(" was not used: ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" was not used: it is not valid JSON"))) << text.toStdString();
    profile_on_worker();     // once per file per run
    window.drain_results();  // had the repeat posted a refusal, it would be said now
    EXPECT_EQ(line->text(), text);
}

// A failure still on the error line is said again in the new language after a language change (its kind and its
// file are kept, not its English text), and in English again after the switch back; the message area too.
TEST(MainWindowHub, AFailureInSightIsSaidAgainInTheNewLanguage) {
    test::TempDir dir;
    const std::filesystem::path folder = dir.path() / "kit";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "doa_mic_array.json") << "[1, 2]";  // JSON, but no mic-array description
    MainWindow window(MainWindowContext{});
    (void)plugin_sidecars::doa_profile(folder, "Test Kit");
    const QLabel* line = window.status_bar_items().error_status;
    ASSERT_TRUE(line);
    ASSERT_TRUE(test::pump_until([&] { return line->text().contains(QStringLiteral("was not used")); }));
    const QString english = line->text();
    const QString file = QString::fromStdString((folder / "doa_mic_array.json").string());
    window.context().show_status_about({"x.wav"},
                                       Wording([] { return QCoreApplication::translate("MainWindow", "Details…"); }));
    const QString english_message = window.statusBar()->currentMessage();

    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_fr.qm")));
    QCoreApplication::installTranslator(&french);
    ASSERT_TRUE(test::pump_until([&] { return line->text() != english; }));
    const QString french_text = line->text();
    EXPECT_TRUE(french_text.contains(file)) << french_text.toStdString();
    EXPECT_FALSE(french_text.contains(QStringLiteral("was not used"))) << french_text.toStdString();
    EXPECT_FALSE(french_text.contains(QStringLiteral("mic-array description"))) << french_text.toStdString();
    EXPECT_EQ(french_text,
              QCoreApplication::translate("MainWindow", "The kit file {file} was not used: {reason}")
                  .replace(QStringLiteral("{file}"), file)
                  .replace(QStringLiteral("{reason}"),
                           QCoreApplication::translate("RefusalTexts", "it is not a mic-array description")));
    EXPECT_NE(window.statusBar()->currentMessage(), english_message);
    EXPECT_EQ(window.statusBar()->currentMessage(), QCoreApplication::translate("MainWindow", "Details…"));
    // The message is still about its subject: withdrawing it clears it.
    window.context().withdraw_error_status("x.wav");
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());

    // A plain text in the message area cannot be said in the new language: it goes rather than stay in French.
    window.context().show_status(QStringLiteral("Sortie : enregistrée"));
    QCoreApplication::removeTranslator(&french);
    ASSERT_TRUE(test::pump_until([&] { return line->text() == english; }));
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty()) << window.statusBar()->currentMessage().toStdString();
}

// The log's label of each of the toolkit's message types; a type it does not know is logged as info (7: a value
// the type can hold, five to seven being no message type, so the cast is defined).
TEST(GuiConstants, EveryMessageTypeHasItsLogLabel) {
    const std::pair<QtMsgType, std::string_view> cases[] = {
        {QtDebugMsg, "debug"},       {QtInfoMsg, "info"},   {QtWarningMsg, "warning"},
        {QtCriticalMsg, "critical"}, {QtFatalMsg, "fatal"}, {static_cast<QtMsgType>(7), "info"},
    };
    for (const auto& [type, label] : cases) EXPECT_EQ(qt_msg_label_(type), label) << static_cast<int>(type);
}

TEST(ResultQueue, EachProducersMessagesStayInOrder) {
    ResultQueue queue;
    constexpr int N = 500;
    auto producer = [&](std::string key) {
        for (int i = 0; i < N; ++i) queue.put(LoadProgressMsg{key, i});
    };
    std::thread a(producer, "a"), b(producer, "b");
    a.join();
    b.join();
    queue.put(LoadDoneMsg{"a", N});
    const auto messages = queue.take_all();
    ASSERT_EQ(messages.size(), 2u * N + 1);
    std::map<std::string, std::int64_t> next;
    for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
        const auto& m = std::get<LoadProgressMsg>(messages[i]);
        EXPECT_EQ(m.samples_so_far, next[m.key]++);
    }
    EXPECT_TRUE(std::holds_alternative<LoadDoneMsg>(messages.back()));
    EXPECT_TRUE(queue.take_all().empty());
}

}  // namespace
}  // namespace kvr::gui

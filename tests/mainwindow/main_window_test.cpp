// The window hub: parts given by tests replace the standard ones and are reached through the window; the
// class signals queue a worker's emission to the GUI thread; the output-name role and the log's message labels;
// the result queue.
#include <QLabel>
#include <QStatusBar>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <thread>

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
    void _on_drop(const QStringList& paths) override { dropped += paths; }
    QStringList dropped;
};

TEST(MainWindowHub, AReplacementPartIsWhatTheWindowForwardsTo) {
    MainWindowParts parts;
    parts.loaded_files = [](MainWindowContext& c) { return std::make_unique<CountingLoadedFiles>(c); };
    MainWindow window(MainWindowContext{}, std::move(parts));
    window._on_drop({"x.wav", "y.flac"});
    auto* spy = dynamic_cast<CountingLoadedFiles*>(&window.loaded_files());
    ASSERT_NE(spy, nullptr);
    EXPECT_EQ(spy->dropped, (QStringList{"x.wav", "y.flac"}));
}

TEST(MainWindowHub, TheStandardPartsAndTheStatusService) {
    MainWindow window(MainWindowContext{});
    EXPECT_NO_THROW(window._on_drop({"x.wav"}));  // the file registry is not built yet: nothing happens
    ASSERT_TRUE(window.context().show_status);
    window.context().show_status("Loaded.");
    EXPECT_EQ(window.statusBar()->currentMessage(), "Loaded.");
    EXPECT_EQ(window.windowTitle(), "Kelvarinth Vantrel Interface v2026.11.6");
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

TEST(MainWindowHub, ClassSignalsQueueAWorkersEmissionToTheGuiThread) {
    MainWindow window(MainWindowContext{});
    std::vector<int> totals;
    bool on_gui_thread = true;
    QObject::connect(&window, &MainWindow::_sample_dl_total, &window, [&](int total) {
        on_gui_thread = on_gui_thread && QThread::currentThread() == window.thread();
        totals.push_back(total);
    });
    std::thread worker([&] { Q_EMIT window._sample_dl_total(1234); });
    worker.join();
    ASSERT_TRUE(test::pump_until([&] { return !totals.empty(); }));
    EXPECT_EQ(totals, std::vector<int>{1234});
    EXPECT_TRUE(on_gui_thread);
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
    profile_on_worker();      // once per file per run
    window._drain_results();  // had the repeat posted a refusal, it would be said now
    EXPECT_EQ(line->text(), text);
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

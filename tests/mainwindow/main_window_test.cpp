// The window hub: parts given by tests replace the standard ones and are reached through the window; the
// class signals queue a worker's emission to the GUI thread; module and class constants; the result queue.
#include <QStatusBar>
#include <QThread>

#include <thread>

#include <gtest/gtest.h>

#include "mainwindow/gui_constants.h"
#include "mainwindow/gui_constants_internal.h"
#include "mainwindow/main_window.h"
#include "mainwindow/main_window_internal.h"
#include "mainwindow/result_queue.h"
#include "support/pump_events.h"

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

TEST(GuiConstants, ValuesOfTheModuleAndTheClass) {
    namespace mw = main_window_class;
    EXPECT_EQ(mw::OUTPUT_NAME_ROLE_, Qt::UserRole + 17);
    EXPECT_EQ(mw::OUTPUT_NAME_ROLE_, 273);
    // The selector's item-data roles are the first user role + 1 to 9.
    for (int role = Qt::UserRole + 1; role <= Qt::UserRole + 9; ++role) EXPECT_NE(mw::OUTPUT_NAME_ROLE_, role);
    EXPECT_EQ(mw::PROC_CACHE_BYTE_LIMIT_, 512LL * 1024 * 1024);
    EXPECT_EQ(mw::_kAudioHardwarePropertyDevices, ('d' << 24 | 'e' << 16 | 'v' << 8 | '#'));
    EXPECT_EQ(mw::_kAudioObjectPropertyScopeGlobal, ('g' << 24 | 'l' << 16 | 'o' << 8 | 'b'));
    EXPECT_EQ(mw::DOA_VIEW_DEFAULTS_.value("n_speakers").toInt(), 1);
    EXPECT_EQ(MainWindow::RECORDER_MAX_SEC, 300);
    EXPECT_EQ(MainWindow::RECORDER_INPUT_CHANNELS, 12);
    EXPECT_EQ(WM_DEVICECHANGE_, 0x0219u);
    EXPECT_EQ(DBT_DEVICEREMOVECOMPLETE_, 0x8004u);
    EXPECT_EQ(PREFERRED_HOSTAPI, "ALSA");
    EXPECT_EQ(RECORDER_HOSTAPI, "ALSA");
    EXPECT_EQ(RECORDER_INPUT_NAME_BLOCKLIST.size(), 3u);
    EXPECT_FALSE(METRICS_STALE_);
    EXPECT_EQ(qt_msg_label_(QtFatalMsg), "fatal");
    EXPECT_EQ(qt_msg_label_(static_cast<QtMsgType>(99)), "info");
    EXPECT_NE(TOOLBAR_QSS.find("QPushButton#toolbar_btn:checked { background: #2ea043; color: white;"),
              std::string_view::npos);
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

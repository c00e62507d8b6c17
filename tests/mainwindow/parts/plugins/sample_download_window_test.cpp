// Sample download batches: sizes and the dialog's range, one batch at a time, cancel, failures, local copies
// that do not verify, callbacks that open the next batch, and a window closed in the middle of a batch.
#include <QProgressBar>
#include <QPushButton>

#include "sample_window_fixture.h"
#include "support/diagnostic_lines.h"

namespace kvr::gui::sample_test {
namespace {

using Downloads = SampleWindow;

// What one batch did: the dialog's maximum and the largest value it showed, and which callback ran.
struct Watch {
    int maximum = 0;
    int top_value = -1;
    int done = 0;
    int failed = 0;
};

class DownloadBatch : public Downloads {
protected:
    void start(std::vector<sl::RemoteSample> entries, std::map<std::string, fs::path> sources = {},
               bool with_fail = true) {
        // The batch's total as its dialog takes it, set before the batch starts: one handed at once is not missed.
        dynamic_cast<RecordingSamples&>(samples()).after_total = [this] {
            if (QProgressDialog* dlg = dialog()) watch_.maximum = dlg->maximum();
        };
        samples().start_sample_download(
            std::move(entries), [this] { ++watch_.done; },
            with_fail ? std::function<void()>([this] { ++watch_.failed; }) : std::function<void()>(),
            std::move(sources));
        QProgressDialog* dlg = dialog();
        ASSERT_NE(dlg, nullptr);
        auto* bar = dlg->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        QObject::connect(bar, &QProgressBar::valueChanged, bar,
                         [this](int value) { watch_.top_value = std::max(watch_.top_value, value); });
    }
    // The dialog's Cancel button, as the user presses it.
    void click_cancel() {
        QPushButton* button = dialog()->findChild<QPushButton*>();
        ASSERT_NE(button, nullptr);
        button->click();
    }
    Watch watch_;
};

TEST_F(DownloadBatch, TheTotalIsTheWholeKibOfTheSizesButAtLeastOne) {
    open_window();
    struct Case {
        std::vector<std::size_t> sizes;
        int maximum;
    };
    for (const Case& c : std::vector<Case>{{{1500, 600}, 2}, {{100}, 1}, {{}, 1}}) {
        SCOPED_TRACE(c.maximum);
        watch_ = {};
        std::vector<sl::RemoteSample> entries;
        for (std::size_t size : c.sizes)
            entries.push_back(publish("clip" + std::to_string(size) + ".wav", clip_bytes(size, unsigned(size))));
        start(entries);
        ASSERT_TRUE(wait_batch_end());
        EXPECT_EQ(watch_.maximum, c.maximum);
        EXPECT_LE(watch_.top_value, c.maximum);
        EXPECT_EQ(watch_.done, 1);
        EXPECT_EQ(watch_.failed, 0);
        for (const auto& entry : entries) EXPECT_TRUE(sl::is_cached(entry, cache(), sl::load_index(cache())));
        EXPECT_TRUE(test::pump_until([this] { return dialog() == nullptr; }));
    }
}

TEST_F(DownloadBatch, AnUnknownSizeKeepsTheBusyIndicatorAndSuccessStillRunsOnDone) {
    open_window();
    const std::string bytes = clip_bytes(5000);
    const auto entry = entry_for("Unsized.wav", bytes);
    set_entry(manifest_, entry);
    store_.serve(sl::url_for_("", entry.path()),
                 test::HttpsStore::Reply(200, bytes, test::HttpsStore::Reply::Length::Absent));
    start({entry});
    ASSERT_TRUE(wait_batch_end());
    EXPECT_EQ(watch_.maximum, 0);
    EXPECT_EQ(watch_.done, 1);
}

TEST_F(DownloadBatch, ACancelDuringTheSecondOfThreeKeepsTheFirstAndNeverTriesTheThird) {
    open_window();
    sl::FETCH_TIMEOUT_S_.store(4);  // the stalled size query gives up sooner
    const auto first = publish("First.wav", clip_bytes(3000, 1));
    const std::string second_bytes = clip_bytes(600000, 2);
    const auto second = entry_for("Second.wav", second_bytes);
    set_entry(manifest_, second);
    store_.serve(sl::url_for_("", second.path()), test::HttpsStore::Reply::stalled(second_bytes, 300000));
    const auto third = publish("Third.wav", clip_bytes(3000, 3));
    rebuild();
    ASSERT_TRUE(entries().front().icon);
    start({first, second, third});
    // A second batch while this one is open has no effect at all.
    int second_batch_calls = 0;
    samples().start_sample_download(
        {third}, [&] { ++second_batch_calls; }, [&] { ++second_batch_calls; });
    EXPECT_EQ(window_->findChildren<QProgressDialog*>().size(), 1);
    const QProgressDialog* first_dialog = dialog();
    // The store stalls the second clip's size query too: no total, and a cancel is pressed once its GET is in.
    ASSERT_TRUE(test::pump_until(
        [&] {
            const auto lines = gets();
            return std::any_of(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.find("Second") != std::string::npos; });
        },
        std::chrono::seconds(60)));
    click_cancel();
    ASSERT_TRUE(wait_batch_end());
    EXPECT_EQ(status(), "Sample download cancelled.");
    EXPECT_EQ(watch_.failed, 1);
    EXPECT_EQ(watch_.done, 0);
    EXPECT_EQ(second_batch_calls, 0);
    const auto index = sl::load_index(cache());
    EXPECT_TRUE(sl::is_cached(first, cache(), index));
    EXPECT_FALSE(sl::is_cached(second, cache(), index));
    for (const std::string& line : gets()) EXPECT_EQ(line.find("Third"), std::string::npos) << line;
    // The menu was rebuilt: the first clip lost its icon, the others keep theirs.
    EXPECT_EQ(entries(), (std::vector<Entry>{{"First", false}, {"Second", true}, {"Third", true}}));
    EXPECT_TRUE(test::pump_until([&] { return dialog() == nullptr; }));
    (void)first_dialog;
    sl::FETCH_TIMEOUT_S_.store(15);
}

TEST_F(DownloadBatch, FailuresEndInTheirStatusTextAndOnFail) {
    open_window();
    const auto gone = publish("Gone.wav", "never served", false);
    const std::string bytes = clip_bytes(400000);
    const auto broken = entry_for("Broken.wav", bytes);
    store_.serve(sl::url_for_("", broken.path()), test::HttpsStore::Reply::dropped(bytes, 1000));
    struct Case {
        sl::RemoteSample entry;
        std::string status_start;
    };
    const std::string busy_bytes = clip_bytes(2000, 3);
    const auto busy = entry_for("Busy.wav", busy_bytes);
    store_.serve(sl::url_for_("", busy.path()), test::HttpsStore::Reply(503, "try later"));
    const std::string altered_bytes = clip_bytes(2000, 4);
    const auto altered = entry_for("Altered.wav", altered_bytes);
    store_.serve(sl::url_for_("", altered.path()),
                 test::HttpsStore::Reply(200, altered_bytes, test::HttpsStore::Reply::Length::Exact, true));
    for (const Case& c : std::vector<Case>{
             {gone, "This sample is no longer available online \xE2\x80\x94 check for an application update."},
             {broken,
              "The sample could not be downloaded: the transfer broke off before it ended. Check the "
              "internet connection, then try again."},
             {busy,
              "The sample could not be downloaded: its server refused the request. Try again later; if it "
              "keeps failing, check for an application update."},
             {altered,
              "The sample was downloaded damaged (it did not match its checksum) and was not kept. Try "
              "again; if it keeps failing, check for an application update."}}) {
        SCOPED_TRACE(c.status_start);
        watch_ = {};
        start({c.entry});
        ASSERT_TRUE(wait_batch_end());
        EXPECT_TRUE(status().starts_with(c.status_start)) << status();
        EXPECT_EQ(watch_.failed, 1);
        EXPECT_EQ(watch_.done, 0);
    }
    watch_ = {};
    start({gone}, {}, false);  // no on_fail: only the message
    ASSERT_TRUE(wait_batch_end());
    EXPECT_EQ(watch_.done + watch_.failed, 0);
}

// No network: the store cannot be reached (here nothing listens at its address). The sentence says so and what to
// do; the transfer's own words go to the log.
TEST_F(DownloadBatch, AStoreThatCannotBeReachedSaysSoAndLogsTheCause) {
    open_window();
    const auto entry = publish("Far.wav", clip_bytes(1000, 5));
    sl::set_default_base_url_("https://127.0.0.1:1");
    test::DiagnosticLines lines;
    start({entry});
    ASSERT_TRUE(wait_batch_end());
    sl::set_default_base_url_(store_.base_url());
    EXPECT_EQ(status(),
              "The sample could not be downloaded: its server could not be reached. Check the internet connection, "
              "then try again.");
    const auto logged = lines.starting("[samples] download failed: download failed for " + entry.path() + ": ");
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_EQ(watch_.failed, 1);
}

TEST_F(DownloadBatch, ALocalCopyThatDoesNotVerifyIsDownloadedWithOneLine) {
    open_window();
    test::DiagnosticLines lines;
    const std::string bytes = clip_bytes(4096);
    const auto entry = publish("Kit.flac", bytes);
    const fs::path local = write(mirror() / "Kit.flac", clip_bytes(4096, 9));
    start({entry}, {{entry.path(), local}});
    ASSERT_TRUE(wait_batch_end());
    EXPECT_EQ(watch_.done, 1);
    const auto tagged = lines.starting("[samples] ");
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_TRUE(tagged[0].ends_with("; downloading it")) << tagged[0];
    EXPECT_NE(tagged[0].find("does not match"), std::string::npos);
    EXPECT_EQ(watch_.maximum, 4);
    EXPECT_LE(watch_.top_value, 4);  // 8 KiB reported against a total of 4
    EXPECT_EQ(gets().size(), 1u);
    EXPECT_TRUE(sl::is_cached(entry, cache(), sl::load_index(cache())));
}

TEST_F(DownloadBatch, AVerifiedLocalCopyIsAdoptedWithoutARequest) {
    open_window();
    const std::string bytes = clip_bytes(3000);
    const auto entry = publish("Kit.flac", bytes);
    const fs::path local = write(mirror() / entry.path(), bytes);
    start({entry}, {{entry.path(), local}});
    ASSERT_TRUE(wait_batch_end());
    EXPECT_EQ(watch_.done, 1);
    EXPECT_TRUE(store_.requests().empty());
    EXPECT_TRUE(sl::is_cached(entry, cache(), sl::load_index(cache())));
}

TEST_F(DownloadBatch, ALocalSourceGoneBeforeSizingStillEndsInOneReport) {
    open_window();
    const auto entry = publish("Kit.flac", "k");
    start({entry}, {{entry.path(), mirror() / "vanished.flac"}});
    ASSERT_TRUE(wait_batch_end());
    EXPECT_TRUE(status().starts_with("Sample download failed: ")) << status();
    EXPECT_EQ(watch_.failed, 1);
    EXPECT_TRUE(test::pump_until([&] { return dialog() == nullptr; }));
}

TEST_F(DownloadBatch, ACallbackMayOpenTheNextBatch) {
    open_window();
    const auto a = publish("A.wav", "aaaa");
    const auto b = publish("B.wav", "bbbb");
    int second_done = 0;
    samples().start_sample_download({a}, [&] { samples().start_sample_download({b}, [&] { ++second_done; }); });
    ASSERT_TRUE(test::pump_until([&] { return second_done == 1; }));
    EXPECT_TRUE(sl::is_cached(b, cache(), sl::load_index(cache())));
}

TEST_F(DownloadBatch, ClosingTheWindowMidBatchJoinsTheWorkerAndRunsNoCallback) {
    open_window();
    const std::string bytes = clip_bytes(600000);
    const auto entry = entry_for("Slow.wav", bytes);
    set_entry(manifest_, entry);
    store_.serve(sl::url_for_("", entry.path()), test::HttpsStore::Reply::stalled(bytes, 1000));
    start({entry});
    // Closed while the store keeps the size query waiting: the query is cut short and the worker joined.
    ASSERT_TRUE(test::pump_until([&] { return !store_.requests().empty(); }));
    window_->close();
    EXPECT_FALSE(SamplesInternals::sample_dl(samples()).has_value());
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    window_.reset();
    EXPECT_EQ(watch_.done + watch_.failed, 0);
    EXPECT_TRUE(unhandled_.empty());
}

}  // namespace
}  // namespace kvr::gui::sample_test

// The Orv firmware update dialog with a scripted flasher: every state of its table and every transition,
// refused closes while busy, failures escaping the flasher, and a worker still running when the dialog goes.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "devices/orv.h"
#include "devices/orv_internal.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "views/dialogs/orv_update_dialog.h"

namespace kvr::views {
namespace {

using devices::DeviceResult;

// A flasher whose answers the test sets; a held call blocks until released.
class FakeFlasher : public OrvFlasher {
public:
    std::optional<std::filesystem::path> firmware = std::filesystem::path("/opt/kvr/assets/firmware/orv-1.4.2.bin");
    std::optional<std::string> port = std::string("/dev/ttyACM3");
    DeviceResult probe_result{true, "Connected to the Orv bootloader on /dev/ttyACM3."};
    std::function<void()> probe_action;  // runs inside the probe (may throw)
    std::vector<std::pair<long long, long long>> steps = {{300, 1000}, {667, 1000}, {999, 1000}};
    DeviceResult flash_result{true, "ok"};
    std::function<void()> flash_action;

    std::atomic<int> probes{0};
    std::atomic<bool> entered{false};
    std::string flashed_port;
    std::filesystem::path flashed_image;

    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        cv_.notify_all();
    }

    std::optional<std::filesystem::path> find_firmware() override { return firmware; }
    std::optional<std::string> find_bootloader_port() override { return port; }
    DeviceResult probe_bootloader(const std::string&) override {
        ++probes;
        wait_if_held();
        if (probe_action) probe_action();
        return probe_result;
    }
    DeviceResult flash_firmware(const std::string& com_port, const std::filesystem::path& image,
                                const Progress& progress) override {
        flashed_port = com_port;
        flashed_image = image;
        wait_if_held();
        for (const auto& [done, total] : steps) progress(done, total);
        if (flash_action) flash_action();
        return flash_result;
    }

private:
    void wait_if_held() {
        entered = true;
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return !held_; });
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    bool held_ = false;
};

struct Buttons {
    bool connect, update, close;
    bool operator==(const Buttons&) const = default;
};

Buttons buttons_of(const OrvUpdateDialog& d) {
    return {d.connect_btn_->isEnabled(), d.update_btn_->isEnabled(), d.close_btn_->isEnabled()};
}

class OrvUpdateDialogTest : public ::testing::Test {
protected:
    void SetUp() override { fake_ = std::make_shared<FakeFlasher>(); }
    std::unique_ptr<OrvUpdateDialog> make() {
        auto d = std::make_unique<OrvUpdateDialog>(nullptr, fake_);
        d->show();
        return d;
    }
    static bool idle(const OrvUpdateDialog& d) { return !d.busy_; }
    void connect_and_wait(OrvUpdateDialog& d) {
        QTest::mouseClick(d.connect_btn_, Qt::LeftButton);
        ASSERT_TRUE(test::pump_until([&] { return idle(d); }));
    }
    std::shared_ptr<FakeFlasher> fake_;
};

TEST_F(OrvUpdateDialogTest, ReadyShowsTheImageNameAndTheLayout) {
    // The image the flasher's look-up picks among several: the last name in sort order.
    test::TempDir firmware;
    for (const char* name : {"orv-1.10.bin", "orv-1.4.2.bin", "orv-1.2.bin", "notes.txt"}) firmware.write(name, "x");
    fake_->firmware = orv::detail::find_firmware_in({firmware.path()});
    ASSERT_EQ(fake_->firmware, firmware.path() / "orv-1.4.2.bin");
    auto d = make();
    EXPECT_EQ(d->windowTitle(), "Orv Firmware Update");
    EXPECT_EQ(d->minimumWidth(), 560);
    EXPECT_TRUE(d->instructions_->text().startsWith("<p>To update the Orv's firmware (orv-1.4.2.bin):</p><ol>"));
    EXPECT_EQ(d->instructions_->textFormat(), Qt::RichText);
    EXPECT_TRUE(d->status_->text().isEmpty());
    EXPECT_TRUE(d->status_->styleSheet().isEmpty());
    EXPECT_FALSE(d->progress_->isVisible());
    EXPECT_EQ(d->progress_->value(), 0);
    EXPECT_EQ(buttons_of(*d), (Buttons{true, false, true}));
    EXPECT_EQ(d->connect_btn_->text(), "Connect to Orv");
    EXPECT_EQ(d->update_btn_->text(), "Update Orv");
    EXPECT_EQ(d->close_btn_->text(), "Close");
    // Connect and Update at the left, Close at the right.
    EXPECT_LT(d->update_btn_->geometry().right(), d->width() / 2);
    EXPECT_GT(d->close_btn_->geometry().left(), d->width() / 2);
    d->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/orv_update_ready.png"));
}

// No image ships with this build (on purpose): the window says so and how to get one, with no steps to follow
// and no image name to stand in for.
TEST_F(OrvUpdateDialogTest, NoImageIsFinalWithARedBoldStatus) {
    fake_->firmware.reset();
    auto d = make();
    const QString text = d->instructions_->text();
    EXPECT_TRUE(
        text.startsWith("<p>This build of the program carries no Orv firmware image, so it cannot update an "
                        "Orv.</p><p>To update your Orv, get its firmware image"))
        << text.toStdString();
    const QString folder = QString::fromStdU16String(orv::user_firmware_folder().u16string());
    EXPECT_TRUE(text.contains(folder.toHtmlEscaped())) << text.toStdString();
    EXPECT_FALSE(text.contains("assets/firmware")) << text.toStdString();
    EXPECT_TRUE(std::filesystem::is_directory(orv::user_firmware_folder()));
    EXPECT_FALSE(text.contains("(?)"));
    EXPECT_FALSE(text.contains("<ol>"));
    EXPECT_EQ(buttons_of(*d), (Buttons{false, false, true}));
    EXPECT_EQ(d->status_->text(), "No firmware image: this build cannot update an Orv.");
    EXPECT_EQ(d->status_->styleSheet(), "color:#c0392b; font-weight:bold;");
    d->on_update_clicked();  // nothing to flash
    EXPECT_FALSE(d->busy_);
    d->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/orv_update_no_image.png"));
}

TEST_F(OrvUpdateDialogTest, ProbingThenConnectedOrNotConnected) {
    struct Case {
        const char* name;
        std::optional<std::string> port;
        DeviceResult probe;
        bool ok;
        QString status;
        const char* style;
    };
    const QString no_port =
        "No “USB JTAG/serial debug unit” port found. Make sure you held the “+” (volume up) "
        "button while plugging the Orv in, then try again.";
    const Case cases[] = {
        {"connected",
         "/dev/ttyACM3",
         {true, "Connected to the Orv bootloader on /dev/ttyACM3."},
         true,
         "Connected to the Orv bootloader on /dev/ttyACM3.",
         ""},
        {"no port", std::nullopt, {true, "unused"}, false, no_port, "color:#c0392b; font-weight:bold;"},
        {"probe fails",
         "/dev/ttyACM3",
         {false, "Cannot open /dev/ttyACM3: busy. Is another program using it?"},
         false,
         "Cannot open /dev/ttyACM3: busy. Is another program using it?",
         "color:#c0392b; font-weight:bold;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_->port = c.port;
        fake_->probe_result = c.probe;
        fake_->hold();
        auto d = make();
        QTest::mouseClick(d->connect_btn_, Qt::LeftButton);
        EXPECT_TRUE(d->busy_);
        EXPECT_EQ(buttons_of(*d), (Buttons{false, false, true}));
        EXPECT_EQ(d->status_->text(), "Looking for the Orv bootloader…");
        EXPECT_TRUE(d->status_->styleSheet().isEmpty());
        QTest::mouseClick(d->connect_btn_, Qt::LeftButton);  // ignored while busy
        fake_->release();
        ASSERT_TRUE(test::pump_until([&] { return idle(*d); }));
        EXPECT_EQ(buttons_of(*d), (Buttons{true, c.ok, true}));
        EXPECT_EQ(d->com_port_, c.ok ? std::optional<std::string>("/dev/ttyACM3") : std::nullopt);
        EXPECT_EQ(d->status_->text(), c.status);
        EXPECT_EQ(d->status_->styleSheet(), c.style);
        EXPECT_FALSE(d->progress_->isVisible());
    }
    EXPECT_EQ(fake_->probes, 2);  // the ignored second click started no probe
}

TEST_F(OrvUpdateDialogTest, ANewProbeDisablesUpdateAndAFailedOneForgetsThePort) {
    auto d = make();
    connect_and_wait(*d);
    ASSERT_TRUE(d->update_btn_->isEnabled());
    fake_->hold();
    fake_->probe_result = {false, "No response from the Orv bootloader."};
    QTest::mouseClick(d->connect_btn_, Qt::LeftButton);
    EXPECT_FALSE(d->update_btn_->isEnabled());
    fake_->release();
    ASSERT_TRUE(test::pump_until([&] { return idle(*d); }));
    EXPECT_FALSE(d->update_btn_->isEnabled());
    EXPECT_FALSE(d->com_port_.has_value());
}

TEST_F(OrvUpdateDialogTest, FlashingReportsEachPercentThenFlashed) {
    auto d = make();
    connect_and_wait(*d);
    QSignalSpy progress(d.get(), &OrvUpdateDialog::flash_progress);
    fake_->hold();
    QTest::mouseClick(d->update_btn_, Qt::LeftButton);
    EXPECT_EQ(buttons_of(*d), (Buttons{false, false, false}));
    EXPECT_TRUE(d->progress_->isVisible());
    EXPECT_EQ(d->progress_->value(), 0);
    EXPECT_EQ(d->status_->text(), "Flashing orv-1.4.2.bin… do not unplug the device.");
    d->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/orv_update_flashing.png"));
    fake_->release();
    ASSERT_TRUE(test::pump_until([&] { return idle(*d); }));
    EXPECT_EQ(fake_->flashed_port, "/dev/ttyACM3");
    EXPECT_EQ(fake_->flashed_image, *fake_->firmware);
    // The integer part of 100 x done / total; the last block's 99 is followed by the final 100.
    ASSERT_EQ(progress.count(), 3);
    EXPECT_EQ(progress.at(0).at(0).toInt(), 30);
    EXPECT_EQ(progress.at(1).at(0).toInt(), 66);
    EXPECT_EQ(progress.at(2).at(0).toInt(), 99);
    EXPECT_EQ(d->progress_->value(), 100);
    EXPECT_EQ(buttons_of(*d), (Buttons{false, false, true}));
    EXPECT_EQ(d->status_->text(), "Flashing successful — you can unplug your Orv now, then plug it back in normally.");
    EXPECT_EQ(d->status_->styleSheet(), "color:#1e8449; font-weight:bold;");
    d->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/orv_update_flashed.png"));
}

TEST_F(OrvUpdateDialogTest, FlashFailedAndFailuresEscapingTheFlasher) {
    struct Case {
        const char* name;
        DeviceResult result;
        std::function<void()> action;
        QString status;
    };
    const Case cases[] = {
        {"reported",
         {false, "Firmware image has no app image at 0x10000."},
         nullptr,
         "Firmware image has no app image at 0x10000."},
        {"escaped",
         {true, "ok"},
         [] { throw std::runtime_error("device disconnected"); },
         "Flashing failed: device disconnected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake_->flash_result = c.result;
        fake_->flash_action = c.action;
        auto d = make();
        connect_and_wait(*d);
        QTest::mouseClick(d->update_btn_, Qt::LeftButton);
        ASSERT_TRUE(test::pump_until([&] { return idle(*d); }));
        EXPECT_FALSE(d->progress_->isVisible());
        EXPECT_EQ(buttons_of(*d), (Buttons{true, false, true}));
        EXPECT_EQ(d->com_port_, std::optional<std::string>("/dev/ttyACM3"));  // kept, yet Update needs a new probe
        EXPECT_EQ(d->status_->text(), c.status);
        EXPECT_EQ(d->status_->styleSheet(), "color:#c0392b; font-weight:bold;");
        d->on_update_clicked();
        EXPECT_TRUE(d->busy_) << "a direct call still flashes with the remembered port";
        ASSERT_TRUE(test::pump_until([&] { return idle(*d); }));
    }
}

TEST_F(OrvUpdateDialogTest, AProbeThrowingAnyErrorEndsNotConnected) {
    const std::function<void()> throws[] = {
        [] { throw std::runtime_error("serial port error: device removed"); },
        [] { throw orv::FlashError("Timed out waiting for the loader."); },
        [] { throw 42; },
    };
    const QString expected[] = {"serial port error: device removed", "Timed out waiting for the loader.",
                                "unknown error"};
    for (int i = 0; i < 3; ++i) {
        fake_->probe_action = throws[i];
        auto d = make();
        // Recorded on the GUI thread, after the dialog's own queued handler: a spy called on the worker's thread
        // could still be appending when the dialog is already idle.
        std::vector<std::pair<bool, QString>> done;
        const auto record = [&done](bool ok, const QString& port, const QString&) { done.emplace_back(ok, port); };
        QObject::connect(d.get(), &OrvUpdateDialog::connect_done, d.get(), record, Qt::QueuedConnection);
        connect_and_wait(*d);
        ASSERT_TRUE(test::pump_until([&] { return !done.empty(); }));
        ASSERT_EQ(done.size(), 1u);
        EXPECT_FALSE(done[0].first);
        EXPECT_EQ(done[0].second, "");
        EXPECT_EQ(d->status_->text(), expected[i]);
        EXPECT_EQ(buttons_of(*d), (Buttons{true, false, true}));
    }
}

TEST_F(OrvUpdateDialogTest, ClosingIsRefusedWhileBusyAndWorksOtherwise) {
    for (const char* how : {"button", "escape", "window"}) {
        SCOPED_TRACE(how);
        auto d = make();
        QSignalSpy rejected(d.get(), &QDialog::rejected);
        auto try_close = [&] {
            if (std::string(how) == "button")
                d->close_btn_->click();
            else if (std::string(how) == "escape")
                QTest::keyClick(d.get(), Qt::Key_Escape);
            else
                d->close();
        };
        fake_->hold();
        QTest::mouseClick(d->connect_btn_, Qt::LeftButton);
        try_close();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(rejected.count(), 0);
        fake_->release();
        ASSERT_TRUE(test::pump_until([&] { return idle(*d); }));
        // Flashing: Close is disabled, Escape and the window's close are refused.
        fake_->hold();
        QTest::mouseClick(d->update_btn_, Qt::LeftButton);
        ASSERT_TRUE(d->busy_);
        try_close();
        EXPECT_TRUE(d->isVisible());
        fake_->release();
        ASSERT_TRUE(test::pump_until([&] { return idle(*d); }));
        try_close();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(rejected.count(), 1);  // the window's close goes through reject() too
    }
}

TEST_F(OrvUpdateDialogTest, SetStatusPrefersTheErrorColour) {
    auto d = make();
    d->set_status("both", true, true);
    EXPECT_EQ(d->status_->styleSheet(), "color:#c0392b; font-weight:bold;");
    d->set_status("<b>port</b>");
    EXPECT_TRUE(d->status_->styleSheet().isEmpty());
    EXPECT_EQ(d->status_->textFormat(), Qt::PlainText);  // a flasher's text is never read as markup
}

TEST_F(OrvUpdateDialogTest, DestroyingTheDialogJoinsARunningWorker) {
    fake_->hold();
    auto d = make();
    QTest::mouseClick(d->connect_btn_, Qt::LeftButton);
    ASSERT_TRUE(test::pump_until([&] { return fake_->entered.load(); }));
    // The worker is inside the probe; it is let go while the dialog is being destroyed.
    std::jthread releaser([fake = fake_] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        fake->release();
    });
    d.reset();
    releaser.join();
    // Its done signal went with the dialog's pending events: nothing arrives, nothing crashes.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fake_->probes, 1);
}

}  // namespace
}  // namespace kvr::views

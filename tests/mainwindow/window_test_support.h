#pragma once
// Shared by the main-window tests: readable QString values in failure messages, and a fixture base with a
// settings file in a fresh folder and a fake audio backend; it restores the release channel, the channel
// variable and the English interface after each test.
#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "audio/fake_audio_backend.h"
#include "config/vantrel_config.h"
#include "mainwindow/base/main_window_context.h"
#include "mainwindow/base/poll_timer.h"
#include "shell/i18n.h"
#include "support/temp_dir.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kvr::gui {

// A poll scheduler the test drives: a scheduled poll waits until the test runs it, so a test steps through a
// part's polls one by one instead of waiting out their timers.
class ManualPolls {
public:
    PollScheduler scheduler() {
        return [this](int /*delay_ms*/, QObject* /*context*/, std::function<void()> poll) {
            pending_.push_back(std::move(poll));
        };
    }
    // Runs the polls scheduled so far (those they schedule wait for the next call); how many ran.
    std::size_t run_pending() {
        std::vector<std::function<void()>> due = std::move(pending_);
        pending_.clear();
        for (auto& poll : due) poll();
        ran_ += due.size();
        return due.size();
    }
    std::size_t pending() const { return pending_.size(); }
    std::size_t ran() const { return ran_; }

private:
    std::vector<std::function<void()>> pending_;
    std::size_t ran_ = 0;
};

class WindowTestBase : public ::testing::Test {
protected:
    void SetUp() override { unsetenv("KVR_UPDATE_CHANNEL"); }
    void TearDown() override {
        unsetenv("KVR_UPDATE_CHANNEL");
        vantrel_config::set_stable_only(false);
        if (QCoreApplication* app = QCoreApplication::instance()) i18n::install_translator(*app, "en");
    }
    QSettings& settings() {
        if (!settings_)
            settings_ =
                std::make_unique<QSettings>(QString::fromStdString(dir_.file("settings.ini")), QSettings::IniFormat);
        return *settings_;
    }
    // The settings and the fake backend; tests add their seams.
    MainWindowContext base_context() {
        MainWindowContext c;
        c.settings = &settings();
        c.audio = &audio_;
        return c;
    }

    test::TempDir dir_;
    std::unique_ptr<QSettings> settings_;
    audio::FakeAudioBackend audio_{{audio::FakeDevice{}}};
};

}  // namespace kvr::gui

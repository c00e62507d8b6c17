#pragma once
// Shared by the main-window tests: readable QString values in failure messages, and a fixture base with a
// settings file in a fresh folder and a fake audio backend; it restores the release channel, the channel
// variable and the English interface after each test.
#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <cstdlib>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "audio/fake_audio_backend.h"
#include "config/vantrel_config.h"
#include "mainwindow/base/main_window_context.h"
#include "shell/i18n.h"
#include "support/temp_dir.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace kvr::gui {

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
            settings_ = std::make_unique<QSettings>(QString::fromStdString(dir_.file("settings.ini")), QSettings::IniFormat);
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

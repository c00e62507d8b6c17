#pragma once
// Shared pieces of the Transcription window tests: a private per-user data folder (so no model counts as
// downloaded), the scripted speech engine installed for the test, track records, and widget lookups.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_speech_engine.h"
#include "support/pump_events.h"
#include "support/temp_dir.h"
#include "transcription/definitions.h"
#include "transcription/model_catalogue.h"
#include "transcription/model_loading_internal.h"
#include "transcription/speech_engine.h"
#include "views/transcription_window/transcript_row_internal.h"
#include "views/transcription_window/transcription_window.h"
#include "views/transcription_window/transcription_window_internal.h"

namespace kvr::views::testing {

namespace tx = kvr::transcription;

// A track with `seconds` of audio at 16 kHz whose every sample is `marker` (the fake engine's script can tell
// the tracks apart by it), and the given identity.
inline tx::TrackAudio audio_track(const std::string& label, std::optional<nlohmann::json> identity,
                                  float marker = 0.25f, double seconds = 1.0, const std::string& settings = "") {
    tx::TrackAudio track;
    track.label = label;
    track.audio = std::make_shared<const dsp::AudioBlock>(
        dsp::AudioBlock{std::vector<float>(static_cast<std::size_t>(seconds * 16000), marker), 1, true});
    track.identity = std::move(identity);
    track.settings = settings;
    return track;
}

inline tx::TrackAudio silent_track(const std::string& label, const std::string& note = "") {
    tx::TrackAudio track;
    track.label = label;
    track.note = note;
    return track;
}

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_xdg_ = old;
        setenv("XDG_DATA_HOME", data_folder_.path().c_str(), 1);
        engine_ = std::make_shared<tx::testing::FakeSpeechEngine>();
        set_speech_engine(engine_);
        set_model_hub_client(std::make_shared<tx::testing::FakeModelHub>());
        tx::detail::reset_for_tests();
    }
    void TearDown() override {
        windows_.clear();
        // Every worker a test started ends before the engine it decodes with is swapped out.
        EXPECT_EQ(transcription_workers::shutdown(std::chrono::seconds(20)), 0u);
        tx::detail::reset_for_tests();
        set_speech_engine(nullptr);
        set_model_hub_client(nullptr);
        if (old_xdg_)
            setenv("XDG_DATA_HOME", old_xdg_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    static void set_speech_engine(std::shared_ptr<tx::SpeechEngine> e) { tx::set_speech_engine(std::move(e)); }
    static void set_model_hub_client(std::shared_ptr<tx::ModelHubClient> h) { tx::set_model_hub_client(std::move(h)); }

    // A window over `tracks` (read through a pointer, so a test can change them between calls).
    TranscriptionWindow& make_window(TranscriptionWindowArgs args = {}, const QString& label = "take.wav") {
        windows_.push_back(std::make_unique<TranscriptionWindow>(
            nullptr, label,
            [this] {
                ++provider_calls_;
                return tracks_;
            },
            std::move(args)));
        return *windows_.back();
    }

    // The widgets of the rows area in layout order (the final stretch left out), as "row" and "sep".
    static std::vector<std::string> layout_kinds(TranscriptionWindow& w) {
        std::vector<std::string> kinds;
        for (int i = 0; i < inside(w).rows_layout_->count(); ++i) {
            QWidget* widget = inside(w).rows_layout_->itemAt(i)->widget();
            if (!widget) continue;
            if (qobject_cast<TranscriptRow*>(widget))
                kinds.push_back("row");
            else if (qobject_cast<RowSeparator*>(widget))
                kinds.push_back("sep");
            else
                kinds.push_back("other");
        }
        return kinds;
    }
    static QString row_text(TranscriptionWindow& w, int idx) { return inside(w).rows_.at(idx)->text_->text(); }
    static void pick(QComboBox* combo, const QString& data) { combo->setCurrentIndex(combo->findData(data)); }

    kvr::test::TempDir data_folder_;
    std::optional<std::string> old_xdg_;
    std::shared_ptr<tx::testing::FakeSpeechEngine> engine_;
    std::vector<tx::TrackAudio> tracks_;
    int provider_calls_ = 0;
    std::vector<std::unique_ptr<TranscriptionWindow>> windows_;
};

}  // namespace kvr::views::testing

// A small program for the Transcription window tests that must see a whole process end: it builds windows over
// the scripted speech engine, runs a scenario from the event loop and quits the application.
//   quit-trace   three windows, then quit: one "[transcribe] APPLICATION aboutToQuit" line.
//   cycles       fifty fast Update/Cancel cycles on one window over slow decodes, the window destroyed, then quit.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_speech_engine.h"
#include "transcription/speech_engine.h"
#include "views/transcription_window/transcription_window.h"
#include "views/transcription_window/transcription_window_internal.h"

namespace tx = kvr::transcription;
using kvr::views::TranscriptionWindow;

namespace {

std::vector<tx::TrackAudio> two_tracks() {
    std::vector<tx::TrackAudio> tracks(2);
    for (int i = 0; i < 2; ++i) {
        tracks[i].label = "Track " + std::to_string(i);
        tracks[i].audio = std::make_shared<const kvr::dsp::AudioBlock>(
            kvr::dsp::AudioBlock{std::vector<float>(16000, 0.1f * static_cast<float>(i + 1)), 1, true});
        tracks[i].identity = nlohmann::json::array({"track", i});
    }
    return tracks;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string scenario = argc > 1 ? argv[1] : "";
    auto engine = std::make_shared<tx::testing::FakeSpeechEngine>();
    // Each segment takes a little while, so cancels land in the middle of decodes.
    engine->script_for = [](const std::string&) {
        tx::testing::DecodeScript script;
        for (int i = 1; i <= 5; ++i) script.segments.push_back({" word", 0.2 * i});
        script.before_segment = [](std::size_t) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
        return script;
    };
    tx::set_speech_engine(engine);
    std::vector<std::unique_ptr<TranscriptionWindow>> windows;
    const auto make = [&] {
        windows.push_back(std::make_unique<TranscriptionWindow>(nullptr, "take.wav", [] { return two_tracks(); }));
        return windows.back().get();
    };
    if (scenario == "quit-trace") {
        for (int i = 0; i < 3; ++i) make();
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    } else if (scenario == "cycles") {
        TranscriptionWindow* w = make();
        w->show();
        auto cycles = std::make_shared<int>(0);
        auto* timer = new QTimer(&app);
        QObject::connect(timer, &QTimer::timeout, &app, [&, w, cycles, timer] {
            if (*cycles < 100) {  // fifty Updates, fifty Cancels
                inside(*w).update_btn_->click();
                ++*cycles;
                return;
            }
            timer->stop();
            windows.clear();
            QTimer::singleShot(20, &app, &QCoreApplication::quit);
        });
        timer->start(3);
    } else {
        std::fprintf(stderr, "unknown scenario\n");
        return 2;
    }
    const int code = app.exec();
    windows.clear();
    return code;
}

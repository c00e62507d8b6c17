// The GUI program's entry plus a hook that closes the main window once it is shown, for tests that start the
// whole program in a child process. KVR_DRIVER_MODE picks a failure to provoke:
//   run (default)   start, show, let command-line recordings reach _on_drop, close
//   setup-throw     the module set-up fails
//   slot-throw      a slot throws after the window is shown; the program goes on and closes
//   qfatal          a Qt fatal message once the window is shown
//   stuck-stop      a fake audio backend whose streams never return from stop (a driver that hangs): the
//                   player, the live monitor and the input broker each hold one when the window closes; the
//                   time of the close goes to standard output ("[driver] closing at <steady ns>")
// The file part is a spy that prints each _on_drop call on standard output.
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "audio/audio_broker.h"
#include "audio/audio_player.h"
#include "audio/fake_audio_backend.h"
#include "audio/live_monitor.h"
#include "mainwindow/gui_module.h"
#include "mainwindow/run.h"
#include "shell/display_check.h"
#include "shell/entry.h"
#include "support/qt_pool_unchecked.h"

namespace {

class PrintingLoadedFiles final : public kvr::gui::LoadedFiles {
public:
    using LoadedFiles::LoadedFiles;
    void _on_drop(const QStringList& paths) override {
        std::cout << "[driver] _on_drop: " << paths.join('|').toStdString() << std::endl;
    }
};

// Closes the window two turns of the event loop after it is shown, so zero-delay work queued right after
// show() (the command-line recordings) runs first.
class CloseOnceShown final : public QObject {
public:
    CloseOnceShown(kvr::gui::MainWindow* window, std::string mode)
        : QObject(window), window_(window), mode_(std::move(mode)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Show || shown_) return false;
        shown_ = true;
        std::cout << "[driver] shown" << std::endl;
        if (mode_ == "qfatal") {
            QTimer::singleShot(0, window_, [] { qFatal("fatal from the driver"); });
            return false;
        }
        if (mode_ == "slot-throw") QTimer::singleShot(0, window_, [] { throw std::runtime_error("slot failed"); });
        if (mode_ == "stuck-stop") {
            auto tone = std::make_shared<kvr::dsp::AudioBlock>();
            tone->data.assign(48000, 0.1f);
            window_->player->load_mono(tone, 48000);
            window_->player->play();
            window_->live_monitor->set_active(true);
            subscription_ = kvr::audio::make_subscriber([](const auto&, auto) {});
            window_->_input_broker->subscribe(subscription_, 0, 2, 48000);
            QTimer::singleShot(0, window_, [w = window_] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::cout << "[driver] closing at " << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()
                          << std::endl;
                w->close();
            });
            return false;
        }
        QTimer::singleShot(0, window_, [w = window_] {
            QTimer::singleShot(0, w, [w] {
                std::cout << "[driver] still running" << std::endl;
                w->close();
            });
        });
        return false;
    }

private:
    kvr::gui::MainWindow* window_;
    std::string mode_;
    bool shown_ = false;
    kvr::audio::SubscriberCallback subscription_;
};

// Devices whose streams hang in stop for ever: never destroyed, as a driver that never returns.
kvr::audio::FakeAudioBackend& stuck_backend() {
    static auto* backend = [] {
        kvr::audio::FakeDevice in;
        in.info = {0, "Stuck Mic", 0, "ALSA", 2, 0, 0.01, 0.1, 0.0, 0.0, 48000.0};
        in.stop_blocks = true;
        kvr::audio::FakeDevice out;
        out.info = {1, "Stuck Speakers", 0, "ALSA", 0, 2, 0.0, 0.0, 0.01, 0.1, 48000.0};
        out.stop_blocks = true;
        return new kvr::audio::FakeAudioBackend({in, out}, {{0, "ALSA", 0, 1}});
    }();
    return *backend;
}

}  // namespace

int main(int argc, char** argv) {
    kvr::test::leave_qt_pool_unchecked();
    const char* env_mode = std::getenv("KVR_DRIVER_MODE");
    const std::string mode = env_mode ? env_mode : "run";
    return kvr::shell::program_main({
        .set_up_module =
            [&] {
                if (mode == "setup-throw") throw std::runtime_error("module set-up failed");
                kvr::gui::set_up_module();
            },
        .run =
            [&] {
                kvr::gui::RunServices services = kvr::gui::default_run_services();
                // An abort while the probing thread is inside the sound libraries can leave JACK's shared
                // metadata lock (/dev/shm/jack_db-<uid>) held, and every later JACK client on the machine waits
                // for it for ever: the aborting run probes no devices.
                if (mode == "qfatal" || mode == "stuck-stop") services.probe_audio_devices = {};
                if (mode == "stuck-stop")
                    services.window_context = [base = services.window_context] {
                        kvr::gui::MainWindowContext context = base();
                        context.audio = &stuck_backend();
                        return context;
                    };
                services.make_main_window = [mode](kvr::gui::MainWindowContext context) {
                    kvr::gui::MainWindowParts parts;
                    parts.loaded_files = [](kvr::gui::MainWindowContext& c) {
                        return std::make_unique<PrintingLoadedFiles>(c);
                    };
                    auto window = std::make_unique<kvr::gui::MainWindow>(std::move(context), std::move(parts));
                    window->installEventFilter(new CloseOnceShown(window.get(), mode));
                    return window;
                };
                return kvr::gui::run(argc, argv, services);
            },
        .report = {},
        .check_display = kvr::display_check::display_problem,
    });
}

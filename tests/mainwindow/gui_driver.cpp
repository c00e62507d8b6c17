// The GUI program's entry plus a hook that closes the main window once it is shown, for tests that start the
// whole program in a child process. KVR_DRIVER_MODE picks a failure to provoke:
//   run (default)   start, show, let command-line recordings and, once the kits are bound, its plugin reach
//                   _on_drop, close
//   setup-throw     the module set-up fails
//   slot-throw      a slot throws after the window is shown; the program goes on and closes
//   qfatal          a Qt fatal message once the window is shown
//   stuck-stop      a fake audio backend whose streams never return from stop (a driver that hangs): the
//                   player, the live monitor and the input broker each hold one when the window closes; the
//                   time of the close goes to standard output ("[driver] closing at <steady ns>")
//   first-use       the libraries linked on first use at work: the recording KVR_DRIVER_RECORDING is loaded
//                   (libsndfile), shown as a spectrogram (FFTW; "[driver] spectrogram shown" once it is), its
//                   first track exported to KVR_DRIVER_EXPORT, and KVR_DRIVER_CALIBRATION read as a camera
//                   calibration (OpenCV, whose error it holds is logged); with KVR_DRIVER_AMBISONICS (milliseconds,
//                   on a display) an Ambisonics window shows its room (Qt 3D) once exposed and that much longer
//                   (0 in the tests; longer to look at); once the start-up probe of the sound libraries
//                   (PortAudio) has refilled the device pickers, the window closes and each of those libraries the
//                   process has loaded is named on standard output ("[driver] loaded <soname>")
// Except in first-use mode, the file part is a spy that prints each _on_drop call on standard output; in it, the
// device part notes the probe.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

#include "audio/audio_broker.h"
#include "audio/audio_player.h"
#include "audio/fake_audio_backend.h"
#include "ambisonics/window/ambisonics_window.h"
#include "ambisonics/window/ambisonics_window_internal.h"
#include "ambisonics/window/look_view_internal.h"
#include "audio/live_monitor.h"
#include "doa/doa_calibration.h"
#include "mainwindow/gui_module.h"
#include "mainwindow/main_window.h"
#include "mainwindow/parts/devices/device_selection.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/run.h"
#include "mainwindow/widgets/file_widget.h"
#include "shell/display_check.h"
#include "shell/entry.h"
#include "support/qt_pool_unchecked.h"
#include "views/panes/track_pane.h"
#include "views/plot_access.h"

namespace {

// The device part as the program makes it, noting when the start-up probe of the sound libraries has refilled
// the pickers (first-use mode waits for it: PortAudio is loaded by then).
class ProbeNotingDevices final : public kvr::gui::DeviceSelection {
public:
    using DeviceSelection::DeviceSelection;
    void on_devices_probed() override {
        DeviceSelection::on_devices_probed();
        probed = true;
    }
    static inline bool probed = false;
};

class PrintingLoadedFiles final : public kvr::gui::LoadedFiles {
public:
    using LoadedFiles::LoadedFiles;
    void open_dropped(const QStringList& paths) override {
        std::cout << "[driver] _on_drop: " << paths.join('|').toStdString() << std::endl;
    }
};

// The main window, noting when the shipped kits are bound (or their binding failed): the command line's plugin
// is held until then, and on a loaded machine that can come many turns of the event loop after the show.
class BoundNotingWindow final : public kvr::gui::MainWindow {
public:
    using MainWindow::MainWindow;
    void on_shipped_kits_bound() override {
        MainWindow::on_shipped_kits_bound();
        bound = true;
    }
    static inline bool bound = false;
};

// Closes the window two turns of the event loop after it is shown and the kits are bound, so zero-delay work
// queued right after show() (the command-line recordings) and after the binding (the held drops) runs first.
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
        if (mode_ == "first-use") {
            QTimer::singleShot(0, window_, [this] {
                first_use();
                window_->close();
            });
            return false;
        }
        if (mode_ == "slot-throw") QTimer::singleShot(0, window_, [] { throw std::runtime_error("slot failed"); });
        if (mode_ == "stuck-stop") {
            auto tone = std::make_shared<kvr::dsp::AudioBlock>();
            tone->data.assign(48000, 0.1f);
            window_->player().load_mono(tone, 48000);
            window_->player().play();
            window_->live_monitor().set_active(true);
            subscription_ = kvr::audio::make_subscriber([](const auto&, auto) {});
            window_->input_broker().subscribe(subscription_, 0, 2, 48000);
            QTimer::singleShot(0, window_, [w = window_] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::cout << "[driver] closing at " << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()
                          << std::endl;
                w->close();
            });
            return false;
        }
        close_once_bound(window_, std::chrono::steady_clock::now());
        return false;
    }

private:
    // Polls for the binding every 10 ms, for two minutes at most (then says so and closes), then closes two turns
    // of the event loop later.
    static void close_once_bound(kvr::gui::MainWindow* w, std::chrono::steady_clock::time_point t0) {
        if (!BoundNotingWindow::bound && std::chrono::steady_clock::now() - t0 < std::chrono::minutes(2)) {
            QTimer::singleShot(10, w, [w, t0] { close_once_bound(w, t0); });
            return;
        }
        if (!BoundNotingWindow::bound) std::cout << "[driver] the kits were not bound within two minutes" << std::endl;
        QTimer::singleShot(0, w, [w] {
            QTimer::singleShot(0, w, [w] {
                std::cout << "[driver] still running" << std::endl;
                w->close();
            });
        });
    }

    static void pump_until(const std::function<bool()>& done, const char* what) {
        for (const auto t0 = std::chrono::steady_clock::now(); !done();) {
            if (std::chrono::steady_clock::now() - t0 > std::chrono::minutes(2))
                throw std::runtime_error(std::string("timed out waiting for ") + what);
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }

    void first_use() {
        using Files = kvr::gui::LoadedFilesInternals;
        const std::string recording = std::getenv("KVR_DRIVER_RECORDING");
        const std::string exported = std::getenv("KVR_DRIVER_EXPORT");
        window_->open_dropped({QString::fromStdString(recording)});
        kvr::gui::LoadedFiles& files = window_->loaded_files();
        // Dropped while the shipped kits bind, the recording opens once they are bound.
        pump_until([&] { return Files::files(files).contains(recording); }, "the recording's opening");
        const auto found = Files::files(files).find(recording);
        if (found == Files::files(files).end()) throw std::runtime_error("not opened: " + recording);
        const kvr::gui::LoadedFilePtr record = found->second;
        pump_until([&] { return !record->loading; }, "the load");
        window_->toolbar().spec_btn->click();
        kvr::views::TrackPane* pane = Files::file_widget_for(files, recording)->processor_panes().front();
        kvr::gui::TracksInternals::save_file_dialog(window_->tracks()) = [exported](QWidget*, const QString&,
                                                                                    const QString&, const QString&) {
            return QString::fromStdString(exported);
        };
        pump_until([&] { return pane->export_btn->isEnabled(); }, "the track's export");
        // The track's spectrogram made (by FFTW) and shown.
        kvr::views::WaveformPlot& plot = *pane->plot;
        pump_until([&] { return kvr::views::WaveformPlotAccess{plot}.has_cache() && !plot.spectrogram_pending(); },
                   "the spectrogram");
        std::cout << "[driver] spectrogram shown" << std::endl;
        pane->export_btn->click();
        pump_until([&] { return std::filesystem::exists(exported); }, "the exported file");
        const auto calibration = kvr::doa_calibration::read_calibration(std::getenv("KVR_DRIVER_CALIBRATION"));
        std::cout << "[driver] calibration " << (calibration.mtx ? "read" : "none") << std::endl;
        if (const char* hold = std::getenv("KVR_DRIVER_AMBISONICS")) {
            using kvr::ambisonics_window::AmbisonicsWindow;
            QPointer<AmbisonicsWindow> room = new AmbisonicsWindow(
                window_, kvr::ambisonics::AmbisonicsTrack{"Take 1", {std::vector<float>(48000 * 4), 4}, 48000}, {},
                {{"Default", std::nullopt}});
            room->show();
            pump_until([&] { return inside(*room).view->window()->isExposed(); }, "the Ambisonics window's room");
            const auto shown = std::chrono::steady_clock::now();
            pump_until(
                [&] { return std::chrono::steady_clock::now() - shown > std::chrono::milliseconds(std::atoi(hold)); },
                "the hold");
            std::cout << "[driver] ambisonics room shown" << std::endl;
            delete room.data();
        }
        pump_until([] { return ProbeNotingDevices::probed; }, "the probe of the sound libraries");
        for (const char* soname :
             {"libsndfile.so.1", "libfftw3f.so.3", "libopencv_core.so.406", "libportaudio.so.2", "libQt63DRender.so.6"})
            if (void* handle = ::dlopen(soname, RTLD_NOW | RTLD_NOLOAD)) {
                std::cout << "[driver] loaded " << soname << std::endl;
                ::dlclose(handle);
            }
    }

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
                    if (mode != "first-use")
                        parts.loaded_files = [](kvr::gui::MainWindowContext& c) {
                            return std::make_unique<PrintingLoadedFiles>(c);
                        };
                    else
                        parts.device_selection = [](kvr::gui::MainWindowContext& c) {
                            return std::make_unique<ProbeNotingDevices>(c);
                        };
                    auto window = std::make_unique<BoundNotingWindow>(std::move(context), std::move(parts));
                    window->installEventFilter(new CloseOnceShown(window.get(), mode));
                    return window;
                };
                return kvr::gui::run(argc, argv, services);
            },
        .report = {},
        .check_display = kvr::display_check::display_problem,
    });
}

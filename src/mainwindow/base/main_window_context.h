#pragma once
// What the main window hands each of its parts instead of singletons: the result queue, the settings store,
// the kit registry, the audio backend, the status service and the crash and memory probes. Built by `run` (or a test)
// on the GUI thread; everything in it is borrowed and outlives the window, except the result queue, which workers
// share.
#include <QString>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/base/asset_paths.h"
#include "mainwindow/base/poll_timer.h"
#include "mainwindow/base/result_queue.h"
#include "mainwindow/base/wording.h"

class QDialog;
class QSettings;
class QWidget;

namespace kvr::kit_registry {
class Registry;
}
namespace kvr::audio {
class AudioBackend;
class MonotonicClock;
}  // namespace kvr::audio

namespace kvr::gui {

// The subject of what the status bar says about one track (its proc id): withdrawn when the track is closed.
inline std::string track_subject(int proc_id) { return "track:" + std::to_string(proc_id); }

struct MainWindowContext {
    QSettings* settings = nullptr;               // the window's settings store (INI)
    kit_registry::Registry* registry = nullptr;  // the process-wide kit registry; null in some tests
    audio::AudioBackend* audio = nullptr;        // the audio backend; null in some tests
    // The monotonic clock of the input broker and the live monitor; null: the steady clock.
    const audio::MonotonicClock* clock = nullptr;
    std::shared_ptr<ResultQueue> results = std::make_shared<ResultQueue>();
    // Called once the window closes for good, before anything is stopped: the program's exit budget starts
    // (stream_reaper.h). Empty: nothing.
    std::function<void()> closing;
    // Shows a status-bar message without a timeout (GUI thread). Set by the window.
    std::function<void(const QString&)> show_status;
    // Reports a failure that escaped a slot as "unhandled exception" (a crash report) and lets the program go
    // on. Empty: the shell's crash report.
    std::function<void(std::exception_ptr)> report_unhandled;
    // Registers the shipped generalized beamformers as kits (development channel). Empty: the registry's.
    std::function<void()> register_bundled_ziz;
    // Whether the shipped kits are bound after the window is built, with MainWindow::on_shipped_kits_bound
    // called once they are (the program's start): the steps that change the kits (the plugins' autoload, the
    // development channel's generalized beamformers) then wait for that call instead of binding them while the
    // window is built; the binding thread may take the generalized beamformers' registration along
    // (LoadedFiles::take_bundled_ziz_registration).
    bool shipped_kits_later = false;
    // Resident set size of the process in bytes, none when unknown. Empty: read from /proc.
    std::function<std::optional<std::uint64_t>()> resident_set_bytes;
    // Available physical memory in bytes, none when unknown; a recording that cannot fit is refused. Empty:
    // MemAvailable of /proc/meminfo.
    std::function<std::optional<std::uint64_t>()> available_memory_bytes;
    // Shows a status-bar message that goes after `ms` milliseconds (GUI thread). Set by the window.
    std::function<void(const QString&, int)> show_status_for;
    // Shows a failure the user must read in the status bar and keeps it on the error line, beside the earlier
    // ones still there, until the user acts (plays, records, loads: `clear_error_status_before` the act's mark) or
    // the state it describes changes (GUI thread). Set by the window.
    // A failure is kept as its wording (wording.h): a language change says it again in the new language.
    std::function<void(const Wording&)> show_error_status;
    // The same for a failure about `subject` (a record's key, "playback"), and the withdrawal of every failure
    // about a subject whose state changed (a kept take replaced or closed). Set by the window; empty: none.
    std::function<void(const std::string& subject, const Wording&)> show_error_status_about;
    std::function<void(const std::string& subject)> withdraw_error_status;
    // A status-bar message about `subjects` (record keys, track_subject()): it goes when one of them is
    // withdrawn (the record or the track closed). Set by the window; empty: `show_status`.
    std::function<void(std::vector<std::string> subjects, const Wording&)> show_status_about;
    // The error line's mark for a batch that starts now, and the clearing of what was reported before a mark
    // (a good load of that batch). Set by the window; empty: no error line.
    std::function<std::uint64_t()> error_status_mark;
    std::function<void(std::uint64_t)> clear_error_status_before;
    // Hands a file or folder to the desktop's default handler; true when the desktop took it. Empty:
    // QDesktopServices::openUrl of the local-file URL.
    std::function<bool(const QString&)> open_with_desktop;
    // The window's hand-off of a path to the desktop (logged, then `open_with_desktop`); true when the desktop
    // took it. Set by the window.
    std::function<bool(const QString&)> reveal_in_os;
    // The update library's language restart and user-requested check. Empty: the winsparkle layer's.
    std::function<void(const std::string&)> update_set_lang;
    std::function<void()> check_update_with_ui;
    // Whether this is the shipped build, and this run's diagnostic log. Empty: the config and shell answers.
    std::function<bool()> is_frozen;
    std::function<std::filesystem::path()> log_path;
    // The folders shipped files (manuals) are looked up in. None: this process's.
    std::optional<AssetRoots> asset_roots;
    // The Help menu's dialogs, made with the window as parent. Empty: views::ChangelogDialog and LicensesDialog.
    std::function<std::unique_ptr<QDialog>(QWidget*)> make_changelog_dialog;
    std::function<std::unique_ptr<QDialog>(QWidget*)> make_licenses_dialog;
    // How the parts schedule their arming polls. Empty: single-shot Qt timers.
    PollScheduler schedule_poll;
};

}  // namespace kvr::gui

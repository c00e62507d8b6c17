#pragma once
// Tools > Apply DoA to Recording: picks a recording on disk (either half of a .wav / .avi pair, or a Pellavine
// recording), works out the take's kit, its camera calibration, trim and analysis settings, runs the offline DoA
// pass on a worker behind a cancellable, window-modal progress dialog, and shows what was written and how it
// scored.
//
// What other parts own (the open DoA windows' settings, the stored DoA view settings, the kit's calibration and
// trim, the Pellavine interface, the loaded cards, the sample hints) comes in as Lookups; each answers none or
// empty until set. Dialogs go through an injectable provider so tests run offscreen.
// Threads: every member runs on the GUI thread. The job runs on one worker per run, holds copies of what it
// needs and touches no widget; the worker is joined before run_apply_doa returns.
#include "doa/offline/apply_doa.h"
#include "doa/takes/doa_take.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/base/main_window_context.h"

class QProgressDialog;
class QWidget;

namespace kvr::gui {

// The sentence for a recording the pass refused, naming the files as the cards do (without the sample library's
// content token); numbers in the interface language.
QString pair_refusal_text(const doa_postprocess::PairRefusal& refusal);
// The name a window shows for the file at `path`: its last component without the sample library's content token.
QString shown_file_name(const std::filesystem::path& path);

class ApplyDoaAction {
public:
    using Json = nlohmann::ordered_json;
    using Summary = doa_postprocess::ApplyDoaSummary;
    using Job =
        std::function<std::optional<Summary>(const doa_postprocess::PassProgress&, const doa_postprocess::PassCancel&)>;

    struct Lookups {
        std::function<Json()> current_camera_settings;     // the open DoA camera window's, with "_source"
        std::function<Json()> current_pellavine_settings;  // the open sphere window's, with "_source"
        std::function<Json(const std::vector<std::string>& names)> stored_doa_settings;
        std::function<Json()> pellavine_doa_cfg;  // the stored Pellavine settings with their defaults
        std::function<std::optional<std::filesystem::path>(const std::string& kit)> find_calibration_file;
        std::function<std::pair<double, double>(const std::string& kit)> doa_trim_for_kit;
        std::function<bool(const std::string& name)> kit_has_doa_camera;
        std::function<std::optional<std::vector<long long>>()> pellavine_wav_channels;  // none: no interface
        // (path, selected kit) of every registered recording, in registry order.
        std::function<std::vector<std::pair<std::string, std::string>>()> loaded_recordings;
        std::function<std::optional<std::string>(const std::string& stem)> kit_hint_for_sample;
        std::function<bool()> ring_search_available;  // empty: the shipped module's answer
        // The program's own folders and the user's documents (user_folders.h); empty: this process's.
        std::function<std::vector<std::filesystem::path>()> own_folders;
        std::function<std::filesystem::path()> documents;
    };
    enum class MessageKind { Warning, Critical, Information };
    struct Dialogs {
        // (parent, caption, start folder, filter) -> picked path or empty. Empty: QFileDialog::getOpenFileName.
        std::function<QString(QWidget*, const QString&, const QString&, const QString&)> open_file;
        // Empty: QMessageBox.
        std::function<void(QWidget*, MessageKind, const QString& title, const QString& text)> message;
        // Called on every pass of the progress loop (tests watch the dialog).
        std::function<void(const QProgressDialog&)> observe_progress;
    };

    ApplyDoaAction(MainWindowContext& context, QWidget* window, Lookups lookups, Dialogs dialogs = {});

    void on_apply_doa_clicked();
    bool is_pellavine_recording(const std::string& path) const;
    Json stored_pellavine_doa_settings() const;
    void apply_doa_to_pellavine(const std::filesystem::path& audio_path);
    std::optional<Summary> run_apply_doa(const std::filesystem::path& audio_path, const Job& job, bool renders = false);
    void show_apply_doa_result(const Summary& r, const QString& note);
    // A pass is running in this program (the action does nothing meanwhile). GUI thread.
    static bool running() { return running_; }

private:
    void message(MessageKind kind, const QString& title, const QString& text) const;
    std::vector<std::filesystem::path> own_folders() const;
    std::filesystem::path documents() const;
    // Where the results of a recording in `folder` go: beside it when it is the user's (none), else the user's
    // documents (made when missing). Throws std::filesystem::filesystem_error naming that folder when it cannot be
    // made: the results never go beside a recording of the program's own.
    std::optional<std::filesystem::path> out_dir_for(const std::filesystem::path& folder) const;
    // A results file or folder that could not be written in `folder`: its sentence in a warning, the system's
    // words in the log.
    void report_write_failure(const std::filesystem::filesystem_error& e, const std::filesystem::path& folder) const;
    void camera_flow(const std::filesystem::path& audio, const std::filesystem::path& picked);

    MainWindowContext& context_;
    QWidget* window_;
    Lookups lookups_;
    Dialogs dialogs_;
    static inline bool running_ = false;  // GUI thread only: the one pass of the program
};

}  // namespace kvr::gui

#pragma once
// The main window's part for loaded files and the file registry: recordings given by the menu, by a drop or on
// the command line are registered at once (a zeroed full-length buffer, a card; a dropped one's first track
// follows in the next turn of the event loop) and filled by one loader thread each (file_loader.h); the
// loaders' messages drive progress, sections and renders.
// GUI thread only. Loaders are owned here: closing an entry only sets its cancel flag (the loader ends by itself
// and is reaped later); the window's close and this part's destruction cancel and join every loader.
// Tests derive from this class to spy on it, and reach its state through loaded_files_internal.h.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/records/file_loader.h"
#include "mainwindow/records/file_registry.h"
#include "mainwindow/records/loaded_file.h"
#include "mainwindow/records/recording_sidecars.h"
#include "mainwindow/records/swap_check.h"
#include "mainwindow/records/undo_history.h"
#include "mainwindow/rules/part_links.h"

class QWidget;

namespace kvr::views {
class TrackPane;
}

namespace kvr::gui {

class FileWidget;

// The open dialog: (parent, caption, start folder, filter) -> the chosen files, empty when cancelled.
using OpenFilesDialog = std::function<QStringList(QWidget*, const QString&, const QString&, const QString&)>;

class LoadedFiles : public OpenFiles {
public:
    explicit LoadedFiles(MainWindowContext& context);
    // Cancels and joins every loader.
    virtual ~LoadedFiles();
    LoadedFiles(const LoadedFiles&) = delete;
    LoadedFiles& operator=(const LoadedFiles&) = delete;

    // Called once by the window after `_build_ui`: the card area, the sibling parts and the window's objects.
    void attach(const PartLinks& links) { links_ = &links; }

    // Registry key -> record; the cards in display order (OpenFiles).
    const std::map<std::string, LoadedFilePtr>& files() const override { return files_; }
    const std::vector<FileWidget*>& cards() const override { return file_widgets_; }

    // Paths dropped on the window, chosen in the open dialog or named on the command line, in order: plugins
    // and calibrations to their loaders first, then the recordings.
    virtual void open_dropped(const QStringList& paths);
    // File > Load Recording: the open dialog; the chosen paths go the way of a drop.
    virtual void on_load_clicked();
    // The Undo key: takes the newest entry off the history and brings it back.
    virtual void undo_last();

    // The start's hold while the shipped kits bind (MainWindowContext::shipped_kits_later), which may take a
    // minute where their module is built for this computer: a drop's recordings open at once, their cards
    // showing the recording and saying that the kits are being prepared (the card's kit choice and first track,
    // which read the bound registry, wait for the shell's notice, on_shipped_kits_bound); its plugins and
    // calibrations are held until then. Otherwise the drop goes to open_dropped at once.
    void open_or_hold(const QStringList& paths);
    // The shell's notice that the shipped kits are bound (or that their binding failed): the waiting cards get
    // their kit choice and first track, in their order, now; the held drops open, in their order, on the event
    // loop's turn after it. True on the first notice only.
    bool on_shipped_kits_bound();
    // The development channel's registration of the shipped generalized beamformers (reading their
    // calibrations), handed once to the thread that binds the shipped kits, which runs it before the notice is
    // posted. Empty when there is none to hand (another channel, kits bound while the window is built, already
    // handed). GUI thread, before the kits are bound; the function may run on any thread.
    std::function<void()> take_bundled_ziz_registration();
    // The start's own registration of those beamformers (development channel), unless the binding thread took
    // it; a failure is logged and skipped.
    void register_bundled_ziz_unless_taken();

    // Whether a loader's or take's message (its record's `load_id`; 0: any record) belongs to the entry now
    // under `key`; true when no entry is there (the handlers drop those themselves).
    bool from_current_load(const std::string& key, std::uint64_t load_id) const;
    // Result-queue handlers ("load_progress", "load_done", "load_error"); `path` is the registry key.
    void on_load_progress(const std::string& path, std::int64_t samples_so_far) override;
    virtual void on_load_done(const std::string& path, std::int64_t total_samples);
    virtual void on_load_error(const std::string& path, const std::string& msg);
    // The same for a loader that refused the file: `error` worded by its kind, `msg` (its own words) to the log.
    void on_load_refused(const std::string& path, const std::string& msg, const std::exception_ptr& error);
    // The buffer a loader filled for a file of unknown length becomes its record's, before its "load_done".
    void adopt_loaded_buffer(const std::string& path, AudioBufferPtr buffer);
    // The sidecars a loader read for its recording, used by the "load_done" that follows; without them (a live
    // take) that handler reads them itself.
    void adopt_sidecars(const std::string& path, std::shared_ptr<const RecordingSidecars> sidecars);
    // The channel names a loader read for its recording: its card's tracks are labelled with them, each keeping
    // the channel it had selected. Nothing when the entry has been closed.
    void adopt_channel_names(const std::string& path, std::vector<std::string> names);

    // The window's close: cancels every record, then joins every loader.
    void cancel_and_join_loaders();

private:
    friend class LoadedFilesInternals;  // tests' view of the state (loaded_files_internal.h)

    // What the sibling parts ask through OpenFiles.
    void register_record(const std::string& key, const LoadedFilePtr& lf) override { files_[key] = lf; }
    std::size_t undo_depth() const override { return undo_stack_.size(); }
    double monotonic_now() const override;
    const std::map<int, double>& last_proc_redraw() const override { return last_proc_redraw_; }
    void note_proc_redraw(int proc_id, double now) override { last_proc_redraw_[proc_id] = now; }
    void forget_proc_redraw(int proc_id) override { last_proc_redraw_.erase(proc_id); }

    // Opens the recordings among `paths`; a file whose header or buffer fails shows "Failed to open ..." and
    // the rest go on. The paths that are no regular file are logged one by one and said together in one error
    // line once the others have been opened. `hw_hint`: the kit preselected on the new cards.
    void handle_drop(const QStringList& paths, bool initial_load = false,
                     const std::optional<QString>& hw_hint = std::nullopt) override;
    // The path itself when free, else "<path>#N" with the lowest free N from 2.
    std::string new_file_key(const std::string& path) const override;
    // Builds, wires and places the card of a registered entry (`path` is its registry key); `index` inserts it
    // among the cards, none appends it.
    FileWidget* create_file_widget(const std::string& path, const LoadedFilePtr& lf, bool initial_load = false,
                                   bool is_recorder = false, const std::optional<QString>& hw_hint = std::nullopt,
                                   std::optional<int> index = std::nullopt) override;
    // Stretch of each card = its shown waveforms; the hint page while no card is open.
    void restretch_files() override;
    // The first card with that registry key, or null.
    FileWidget* file_widget_for(const std::string& file_path) const override;
    // A card's Section picker: selects the section and re-renders that card's tracks over it.
    virtual void _on_file_section_changed(const std::string& file_path, int section_idx);

    // A card's ×, the load-error handler and the Live Recording action: takes an undo entry when the recording
    // can be read again from disk, then tears the entry down (record, live take, companion windows, render
    // state, per-track state, card, window-level controls) and shows "Closed {basename}.".
    void on_file_remove_requested(const std::string& file_path) override;
    // Appends an entry to the undo history (ten at most, the oldest goes).
    void push_undo(UndoEntry entry) override;
    void _undo_file(const UndoEntry& entry);
    void _undo_pane(const UndoEntry& entry);
    // Opens the recording of a "file" entry again as a new entry with its card, kit and tracks; false (after
    // "Failed to open ...") when its header or buffer fails, with nothing registered.
    bool _restore_file_entry(const UndoEntry& entry, bool initial_load);
    // A track's mode, rate, gain, colour and parameter configurations; a track built on `fw` from such a state
    // (not rendered: the caller renders it once its recording is ready).
    TrackState _track_state(views::TrackPane* pp) const;
    views::TrackPane* _add_track_from_state(FileWidget* fw, const TrackState& state);

    // A card's Duplicate: a second card right below it sharing the recording's buffer, kit, section, tracks
    // and finished renders.
    virtual void _on_duplicate_recording(const std::string& file_path);
    // A card's Swap Recording: another file under the card, refused (with nothing changed) when it cannot keep
    // the card's kit and every track.
    virtual void _on_swap_recording(const std::string& file_path);
    SwapProblem _swap_recording_problem(FileWidget* fw, const LoadedFile& lf, const std::string& path, int n_channels,
                                        int sample_rate, const std::optional<std::vector<std::string>>& channel_names);

    // Sets every record's cancel flag.
    void cancel_all();
    // Some loader's thread has not returned yet.
    bool loaders_running() const;

    // Opens one recording; false (after the status message) when its header or buffer fails.
    bool _open_recording(const QString& path, bool initial_load, const std::optional<QString>& hw_hint);
    // A dropped recording's card gets its first track in the next turn of the event loop, so that building the
    // card and building its track (each several milliseconds) hold the GUI thread one at a time; a load message
    // for the card that comes first brings the track at once. Cards get theirs in the order they were made.
    void _add_first_track_later(FileWidget* card);
    void _add_due_first_tracks(FileWidget* card);
    void _wire_card(FileWidget* card, bool is_recorder);
    void _place_card(FileWidget* card, std::optional<int> index);
    void _fit_tracks_to_section(FileWidget* card, const std::string& path, const LoadedFile& lf);
    void _end_live_take(const std::string& path, LoadedFile& lf, std::int64_t total_samples);
    // `msg` is the take's failure in English (logged), `error` the failure itself (worded by its kind; may be null).
    void _reset_failed_take(const std::string& path, LoadedFile* lf, const std::string& name, const std::string& msg,
                            const std::exception_ptr& error);
    // Joins the loaders whose thread has finished.
    void _reap_loaders();
    void _show_status(const QString& text) const;
    // A failure to open or load (or a skipped path): shown in the status bar for long enough to read, and
    // written to the diagnostic log as "[load-error] <path>: <msg>".
    void _report_load_failure(const std::string& path, const Wording& status, const std::string& msg) const;
    // Reads a recording's header, buffer and (`AtOpen`) channel names; none after "Failed to open ..." in the
    // status bar.
    std::optional<OpenedRecording> _open_or_report(const std::string& path, ChannelNamesRead names);
    // Starts the loader thread of a registered record; `read_names`: its channel names come from the loader.
    void _start_loader(const LoadedFilePtr& lf, bool read_names = false);
    // A finished load's sidecars on the record and its card; the refusals go to the error line.
    void _apply_sidecars(const std::string& path, LoadedFile& lf, const RecordingSidecars& sidecars);
    // The error line's mark for the batch that starts now: the drop's own when a drop is under way.
    std::uint64_t _batch_mark() const;
    // A new batch (unless a drop is under way): the error line drops what earlier batches left there, and the
    // batch's mark is returned.
    std::uint64_t _start_batch();
    // A drop's batch for its scope: `drop_mark_` holds its mark until the scope ends, then what it held before.
    class BatchScope {
    public:
        explicit BatchScope(LoadedFiles& files);
        ~BatchScope();
        BatchScope(const BatchScope&) = delete;
        BatchScope& operator=(const BatchScope&) = delete;

    private:
        LoadedFiles& files_;
        std::optional<std::uint64_t> outer_;
    };
    // Closing's undo entry (step 2) and the render and per-track teardown shared with the swap.
    void _snapshot_for_undo(const std::string& key, FileWidget* card, const std::string& source_path);
    void _drop_render_state(const std::string& key);
    void _forget_track_state(FileWidget* card, bool closing);
    // Selects a saved mode (and variant) on a track with its Mode picker's signals blocked.
    static void _select_mode_silently(views::TrackPane* pane, const std::string& source,
                                      const std::optional<std::string>& variant);
    std::optional<std::pair<FileWidget*, LoadedFilePtr>> _finished_recording(const std::string& file_path);
    void _swap_in(FileWidget* card, const LoadedFilePtr& old_lf, const OpenedRecording& opened,
                  const std::map<int, std::string>& relabel);

    // The window (the dialogs' parent, the timers' context), null before `attach`.
    QWidget* window_widget() const { return links_ ? links_->window.window : nullptr; }

    // File registry: registry key -> loaded-file record.
    std::map<std::string, LoadedFilePtr> files_;
    // File cards in display order (owned by the card area's layout).
    std::vector<FileWidget*> file_widgets_;
    // Open cards whose first track is still to come, oldest first.
    std::vector<FileWidget*> first_tracks_due_;
    // Closed recordings and removed tracks that Undo can bring back, oldest first (memory only).
    std::vector<UndoEntry> undo_stack_;
    // Track id -> monotonic seconds of its last redraw while its recording loads.
    std::map<int, double> last_proc_redraw_;
    // The folder of the last recording picked with Load Recording in this run; empty before the first.
    std::filesystem::path last_load_dir_;

    // Seams: the open dialog (empty: QFileDialog::getOpenFileNames) and the monotonic clock in seconds.
    OpenFilesDialog get_open_file_names;
    std::function<double()> monotonic_seconds;
    // The swap dialog: (parent, caption, start folder, filter) -> the chosen file, empty when cancelled (empty:
    // QFileDialog::getOpenFileName); the refusal box: (parent, title, text) (empty: QMessageBox::warning).
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> get_open_file_name;
    std::function<void(QWidget*, const QString&, const QString&)> warning_box;

    MainWindowContext& context_;
    const PartLinks* links_ = nullptr;
    std::vector<std::unique_ptr<FileLoader>> loaders_;
    // Registry key -> the sidecars its loader read, until its "load_done" takes them.
    std::map<std::string, std::shared_ptr<const RecordingSidecars>> pending_sidecars_;
    // Registry key -> the error line's mark when its batch started: its good load clears what came before.
    std::map<std::string, std::uint64_t> batch_marks_;
    // The mark of the drop being handled (its plugins, calibrations and recordings are one batch).
    std::optional<std::uint64_t> drop_mark_;
    // The start's hold: whether the shell's notice came, the drops made before it, the cards waiting for it, and
    // whether the binding thread took the beamformers' registration.
    bool shipped_kits_bound_ = false;
    QStringList held_drops_;
    // The dropped recordings' cards opened while the kits bind, oldest first.
    std::vector<FileWidget*> kits_pending_cards_;
    bool bundled_ziz_taken_ = false;
};

}  // namespace kvr::gui

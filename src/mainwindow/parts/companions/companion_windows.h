#pragma once
// The main window's part for its companion windows: at most one live DoA window (the Pellavine sphere window or
// a camera kit's camera window) and one Transcription window per card, in two registries keyed by the card
// key; the card buttons' rules; opening live DoA windows with everything they are built from; the DoA view
// settings store; raising, closing and forgetting windows at the right moments; the camera video of a DoA take
// (a writer on the open camera window's canvas from the take's first audio block, kept pending after the take
// and copied beside the exported WAV), with the scratch folder `takes` emptied at start.
// Ownership: DoA windows are children of the main window, which destroys them with itself; the registry holds
// adapters with guarded pointers. A Transcription entry owns its parentless window and releases it with
// deleteLater. GUI thread only. Tests derive from it to spy on it and replace the window factory.
#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ambisonics/ambisonics.h"
#include "doa/takes/doa_take.h"
#include "mainwindow/base/main_window_context.h"
#include "mainwindow/rules/doa_view_settings.h"
#include "mainwindow/rules/part_links.h"
#include "mainwindow/widgets/live_doa_window.h"

namespace kvr::gui {

class FileWidget;
struct LoadedFile;

// An advisory lock on one scratch file of this process's takes (shared, so that a second instance's start-up
// prune, which asks for an exclusive lock, leaves the file alone). Released when destroyed. No-op on Windows,
// which refuses to delete an open file by itself.
class ScratchFileLock {
public:
    explicit ScratchFileLock(const std::filesystem::path& path);
    ~ScratchFileLock();
    ScratchFileLock(const ScratchFileLock&) = delete;
    ScratchFileLock& operator=(const ScratchFileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The kit's camera calibration file: the _shipped_calibration of its DoA profile, or none. Null registry: the
// process-wide one.
std::optional<std::filesystem::path> doa_calibration_file(const std::string& kit,
                                                          const kit_registry::Registry* registry = nullptr);

// A registered Transcription window: the entry owns the parentless window and releases it with deleteLater.
class TranscriptionEntry {
public:
    TranscriptionEntry(QWidget* window, std::function<void()> close_programmatically, std::function<void()> resync)
        : window_(window), close_(std::move(close_programmatically)), resync_(std::move(resync)) {}
    ~TranscriptionEntry();
    TranscriptionEntry(const TranscriptionEntry&) = delete;
    TranscriptionEntry& operator=(const TranscriptionEntry&) = delete;

    QWidget* window() const { return window_.data(); }
    bool alive() const { return !window_.isNull(); }
    void close_programmatically() const {
        if (close_) close_();
    }
    void resync() const {
        if (resync_) resync_();
    }

private:
    QPointer<QWidget> window_;
    std::function<void()> close_;
    std::function<void()> resync_;
};

class CompanionWindows : public Companions {
public:
    explicit CompanionWindows(MainWindowContext& context);
    virtual ~CompanionWindows();
    CompanionWindows(const CompanionWindows&) = delete;
    CompanionWindows& operator=(const CompanionWindows&) = delete;

    void attach(const PartLinks& links) { links_ = &links; }

    // Empties the scratch folder of the previous run's take videos.
    virtual void prune_doa_take_scratch();
    // Runs sync_live_doa_window over every card; a failure is one "[doa-cam] sync failed for ..." line and the
    // pass goes on.
    virtual void sync_all_live_doa_windows();
    // Closes every registered DoA window, then every registered Transcription window (the window's close).
    virtual void close_all();
    // Tools > Apply DoA to Recording.
    virtual void on_apply_doa_clicked();

    // A card's DoA button: raises the card's visible DoA window, else builds one (camera window for a DoA-camera
    // kit, else the sphere window), registers it and shows it. A wait cursor shows during the build.
    void on_doa_clicked(const std::string& file_path) override;
    // A card's Ambisonics button (companion_launch.cpp): refused while the audio devices are busy or without the
    // Pellavine interface; else an application-modal Ambisonics window on the card's recording and the live inputs,
    // the main window's Space shortcut off until it finishes.
    void on_ambisonics_clicked(const std::string& file_path) override;
    // A card's Transcription button (companion_launch.cpp): the card's registered window re-read and presented
    // again, else (when the speech engine can be used, else its hint in the status bar) a new one registered.
    void on_transcription_clicked(const std::string& file_path) override;
    // A finished take's video is kept; a failed take's is deleted with its sidecar.
    void finalize_doa_video_capture(const std::string& file_path) override;
    void discard_doa_video_capture(const std::string& file_path) override;
    // Whether a card shows its DoA button (a live slot on "Pellavine" or a DoA-camera kit) and its Transcription
    // button (a card with tracks when the speech engine can be used).
    bool doa_button_applies(FileWidget* card) override;
    bool ambisonics_button_applies(FileWidget* card) override;
    bool transcription_button_applies(FileWidget* card) override;
    // Closes the card's live DoA window when it no longer fits the card (a live slot on the camera kit the
    // window was built for, still in the registry); never opens one. Failures reach the caller.
    void sync_live_doa_window(FileWidget* card) override;
    // The card's Transcription window, when registered and alive, re-reads its rows.
    void resync_transcription_window(const std::string& file_path) override;
    // A take started on the live slot `path`: its DoA video starts with the take's first captured block when the
    // slot has a running DoA camera.
    void arm_doa_video_capture(const std::string& path, const std::shared_ptr<LoadedFile>& lf,
                               int sample_rate) override;
    // Restores the card's DoA window when minimised, raises and activates it ("[doa-cam] raise failed: ...").
    void raise_doa_window(const std::string& path) override;
    // Closes the card's DoA window for real and forgets it ("[doa-cam] close failed: ..."); nothing without one.
    void close_doa_window(const std::string& file_path) override;
    // Closes the card's Transcription window for real (silently when it is gone) and releases it.
    void close_transcription_window(const std::string& file_path) override;

    // A take's sample 0 moved (its start was trimmed): the card's running DoA take writer dates its video against
    // `audio_t0` from now on.
    void set_doa_take_audio_t0(const std::string& file_path, double audio_t0) override;
    // Export Raw Audio of a DoA-camera take: copies the slot's pending video and a sidecar naming its siblings
    // beside `wav_path`; the status suffix (" Video: N frames, M MB.") and no error, or an empty suffix and the
    // error text; ("", none) when nothing is pending.
    std::pair<std::string, std::optional<std::string>> export_doa_take(const std::string& file_path,
                                                                       const std::string& wav_path) override;
    // Whether any Transcription window is registered (Clear Cache is refused while one is).
    bool has_transcription_windows() const override { return !transcription_windows_.empty(); }
    // After a track's settings were saved: a camera window of that kit gets the configuration resolved again.
    void sync_doa_engine_spec(FileWidget* card, const std::string& kit_id) override;

private:
    friend class CompanionWindowsInternals;  // tests' view of the state (companion_windows_internal.h)

    // ---- Registries
    void _on_doa_window_destroyed(const std::string& path);
    // Drops the card's entry when it is missing, its window is gone, or its window is `destroyed` (the object
    // whose destroyed notice this is); an entry holding another, live window stays.
    void _on_transcription_window_destroyed(const std::string& path, const QObject* destroyed = nullptr);
    // Registers a Transcription window under the card key (replacing an older entry) and connects its destroyed
    // notice. The Transcription launch's way in.
    void _register_transcription_window(const std::string& path, std::unique_ptr<TranscriptionEntry> entry);
    // Shows `win`, raises and activates it, and raises it once more from a zero-delay timer.
    static void _present_window(QWidget* win);
    // The registered DoA window of a card; null without one.
    LiveDoaWindow* _doa_window_for(const std::string& path) const;

    // ---- Opening live DoA windows
    // A new sphere window of `family`, not shown; none (with a status message) without a 4-capsule mapping.
    std::unique_ptr<LiveDoaWindow> _build_doa_sphere_window(const std::string& path, const std::string& family);
    // A new camera window of `kit`, not shown; none when the factory builds none.
    std::unique_ptr<LiveDoaWindow> _build_doa_camera_window(const std::string& path, const std::string& kit);
    // The engine configuration a camera window of `kit` runs: the kit's own, searching the ring only when the
    // stored view settings say 1D and the module and the kit allow it.
    doa_engine::EngineSpec _engine_spec_for_slot(const std::string& path, const std::string& kit);
    // The kit's dot trim (azimuth, elevation) from its doa_viz block; (0, 0) when a value cannot be read.
    static std::pair<double, double> _doa_trim_for_kit(const std::string& hw_id,
                                                       const kit_registry::Registry* registry = nullptr);
    std::optional<std::filesystem::path> _find_calibration_file(const std::string& kit) const;

    // ---- View settings
    DoaViewSettings _view_settings() const { return DoaViewSettings(context_.settings); }
    ViewJson _pellavine_doa_cfg() const { return _view_settings().pellavine_doa_cfg(); }
    void _store_pellavine_doa_cfg(const ViewJson& values) { _view_settings().store_pellavine_doa_cfg(values); }
    ViewJson _doa_view_cfg(const std::string& kit_id) const { return _view_settings().doa_view_cfg(kit_id); }
    ViewJson _doa_view_settings(const std::string& kit_id) const { return _view_settings().doa_view_settings(kit_id); }
    void _store_doa_view_cfg(const std::string& kit_id, const ViewJson& values) {
        _view_settings().store_doa_view_cfg(kit_id, values);
    }
    ViewJson _stored_doa_settings(const std::vector<std::string>& names) const {
        return _view_settings().stored_doa_settings(names);
    }
    // The settings of the first registered DoA window of the asked kind that is visible, with "_source"; an empty
    // object when there is none.
    ViewJson _current_doa_settings(bool pellavine = false) const;

    // ---- Take video
    static constexpr int DOA_ARM_MAX_POLLS = 40;
    // Arming continued: polls every 50 ms (at most DOA_ARM_MAX_POLLS times) for the take's first audio block.
    void _arm_doa_video_capture_attempt(const std::string& path, const std::shared_ptr<LoadedFile>& lf, int sample_rate,
                                        int attempt);
    // Deletes the previous run's take videos and sidecars in the scratch folder (best effort; a file another
    // running instance holds is left); "[doa-take] pruned N MB of last session's capture scratch".
    static void _prune_takes_folder(const std::filesystem::path& folder);
    // The frame convention the kit's camera calibration file records; empty without one or on any failure.
    std::string _calibration_frame_convention(const std::optional<std::string>& kit = std::nullopt) const;
    // The scratch folder: takes/ in the per-user data folder.
    static std::filesystem::path _takes_dir();
    // Where this part keeps take scratch files (_takes_dir() unless a test points it elsewhere).
    std::filesystem::path takes_folder_ = _takes_dir();

    // Card path -> the writer capturing the slot's current take; card path -> the closed writer of the slot's
    // latest take with video, waiting for Export.
    std::map<std::string, std::shared_ptr<doa_take::DoaTakeWriter>> doa_take_writers_;
    std::map<std::string, std::shared_ptr<doa_take::DoaTakeWriter>> doa_take_pending_;
    // Locks on this process's scratch files, from a writer's start until its files are deleted or the program
    // ends.
    std::map<std::filesystem::path, std::unique_ptr<ScratchFileLock>> scratch_locks_;

    // Card key -> DoA window, in registration order (a replacement keeps its place).
    std::vector<std::pair<std::string, std::unique_ptr<LiveDoaWindow>>> doa_windows_;
    // Card key -> Transcription window.
    std::map<std::string, std::unique_ptr<TranscriptionEntry>> transcription_windows_;

    // Seams: the window factory, whether the shipped module offers the ring search, whether the speech engine
    // can be used.
    LiveDoaWindowFactory window_factory_;
    std::function<bool()> ring_search_available_;
    std::function<bool()> engine_available_;
    // Builds the Ambisonics window (parent, track, inputs, outputs, input index, output index); empty: the real
    // window on the process's audio backend. Tests hand in their own.
    std::function<QDialog*(QWidget*, std::optional<ambisonics::AmbisonicsTrack>, std::vector<ambisonics::InputChoice>,
                           std::vector<ambisonics::OutputChoice>, int, int)>
        ambisonics_window_factory_;

    const kit_registry::Registry& registry() const;

    // The window (the parent of DoA windows and dialogs), null before `attach`.
    QWidget* window_widget() const { return links_ ? links_->window.window : nullptr; }

    MainWindowContext& context_;
    const PartLinks* links_ = nullptr;
    // Cleared when the part goes: callbacks handed to windows (which the main window destroys later) check it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kvr::gui

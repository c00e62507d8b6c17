#pragma once
// The main window's part for its companion windows (DoA, Transcription, polar, benchmark) and the DoA take
// writers of live slots. GUI thread only.
// Not built yet: its operations are declared with their final signatures and do nothing until the companion
// windows land. Tests derive from it to spy on it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/main_window_context.h"

namespace kvr::gui {

class FileWidget;
struct LoadedFile;

class CompanionWindows {
public:
    explicit CompanionWindows(MainWindowContext& context) : context_(context) {}
    virtual ~CompanionWindows();
    CompanionWindows(const CompanionWindows&) = delete;
    CompanionWindows& operator=(const CompanionWindows&) = delete;

    // Empties the scratch folder of the previous run's take videos.
    virtual void _prune_doa_take_scratch();
    // Brings every open live DoA window in line with its card.
    virtual void _sync_all_live_doa_windows();
    // Closes the DoA windows, then the Transcription windows (the window's close).
    virtual void close_all();
    // Tools > Apply DoA to Recording.
    virtual void _on_apply_doa_clicked();

    // What the file registry calls (nothing yet: they come with the companion windows).
    // A card's DoA, Ambisonics and Transcription buttons.
    virtual void _on_doa_clicked(const std::string& file_path);
    virtual void _on_ambisonics_clicked(const std::string& file_path);
    virtual void _on_transcription_clicked(const std::string& file_path);
    // A finished take's video is kept; a failed take's is deleted with its sidecar.
    virtual void _finalize_doa_video_capture(const std::string& file_path);
    virtual void _discard_doa_video_capture(const std::string& file_path);
    // What the kit gating asks of a card after its picker settled (no until the companion windows land).
    virtual bool _doa_button_applies(FileWidget* card);
    virtual bool _ambisonics_button_applies(FileWidget* card);
    virtual bool _transcription_button_applies(FileWidget* card);
    // Closes the card's live DoA window when it no longer fits the selected kit; never opens one.
    virtual void _sync_live_doa_window(FileWidget* card);
    // The card's Transcription window, when open and alive, shows the rows of the recording's active section.
    virtual void _resync_transcription_window(const std::string& file_path);
    // A take started on the live slot `path`: its DoA video starts with the take's first captured block when the
    // slot has a running DoA camera; and the slot's DoA window comes to the front.
    virtual void _arm_doa_video_capture(const std::string& path, const std::shared_ptr<LoadedFile>& lf, int sample_rate);
    virtual void _raise_doa_window(const std::string& path);
    // Closes the card's live DoA window for good; closes its Transcription window. Nothing when it has none.
    virtual void _close_doa_window(const std::string& file_path);
    virtual void _close_transcription_window(const std::string& file_path);

    // A take's sample 0 moved (its start was trimmed): the running DoA take writer of the card, if any, dates
    // its video against `audio_t0` (nothing until DoA take videos land).
    virtual void _set_doa_take_audio_t0(const std::string& file_path, double audio_t0) {
        (void)file_path;
        (void)audio_t0;
    }
    // Whether any Transcription window is open (none until the companion windows land).
    virtual bool _has_transcription_windows() const { return false; }

    // Card path -> running DoA take writer; card path -> finished writers awaiting export (their folders).
    std::map<std::string, std::string> _doa_take_writers;
    std::map<std::string, std::vector<std::string>> _doa_take_pending;

protected:
    MainWindowContext& context_;
};

}  // namespace kvr::gui

#pragma once
// The tracks part's kit gating, Source lists and track lookups: the window's widgets and records read into the
// plain rules of kit_gating.h and track_sources.h, their answers applied to the card and its panes, and each
// track's Mode rows kept in the track table. Finds tracks through the files part's cards (the links); reaches
// into no other piece. GUI thread only.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/base/main_window_context.h"
#include "mainwindow/parts/tracks/track_table.h"
#include "mainwindow/render/render_cache.h"
#include "mainwindow/rules/kit_gating.h"
#include "mainwindow/rules/part_links.h"

namespace kvr::views {
class TrackPane;
}

namespace kvr::gui {

class FileWidget;

class TrackGating {
public:
    TrackGating(MainWindowContext& context, TrackTable& table) : context_(context), table_(table) {}
    TrackGating(const TrackGating&) = delete;
    TrackGating& operator=(const TrackGating&) = delete;

    // Called once with the part's links (borrowed).
    void attach(const PartLinks& links) { links_ = &links; }
    // The files part, null before `attach`.
    const OpenFiles* open_files() const { return links_ ? links_->files : nullptr; }
    // The window's Automatic Normalization option (off without a window).
    bool auto_normalize_on() const { return links_ && links_->window.auto_normalize(); }

    // The gating rules over the context's registry (else the process-wide one) and the window's channel.
    KitGating gating() const;
    // The selected capture device as the gating reads it (the no-device state without a window).
    DeviceFacts device_facts() const;
    // The kit dropdown's labels that the release channel shows, in dropdown order.
    std::vector<std::string> hw_labels_for() const;
    // Kit gating of a card for its recording, then its tracks' Source lists.
    void sync_hw_for_file(const std::string& file_path);
    // The card's DoA, Ambisonics and Transcription buttons, its live DoA window and its export text.
    void refresh_doa_button(FileWidget* card);
    // The track's Mode list for its card's kit and recording; its rows kept in the track table.
    void rebuild_source_list_for_proc(int proc_id);
    // The track's pane and card, or (null, null); echo-reference panes are not searched.
    std::pair<views::TrackPane*, FileWidget*> find_proc(int proc_id) const;
    // The first track of the first card that has one.
    std::optional<int> get_leader_proc_id() const;
    std::optional<std::string> pane_hw_id(views::TrackPane* pp, FileWidget* fw) const;
    int pane_output_sr(const std::optional<std::string>& hw_id, int input_sr, views::TrackPane* pp) const;
    bool pane_has_mode(int proc_id) const;
    bool fw_has_mode(FileWidget* fw) const;
    processors::SourceFactory lookup_factory(int proc_id, const std::string& source_label) const;
    ProcCacheKey proc_cache_key(int proc_id, const std::string& path, const std::optional<std::string>& hw_id,
                                const std::string& source_label, int section_idx, double sample_rate) const;
    // The factor a track's raw buffer is shown at: its gain, and the window's automatic normalization.
    double pane_display_scale(int gain_db, double peak_factor) const;

private:
    MainWindowContext& context_;
    TrackTable& table_;
    const PartLinks* links_ = nullptr;
};

}  // namespace kvr::gui

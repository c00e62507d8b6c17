#pragma once
// The export of a track's output as a 32-bit float WAV file: the record a track hands out (`PaneAudio`, also
// read by the Transcription window), the Export button's action with its file-name rules, and the remembered
// export folder. The file is written by the float audio writer the console program uses, so both programs give
// the same bytes for the same output.
// An export writes raw algorithm output only: a track whose render has left the cache and whose display
// carries a gain or normalization (scale other than exactly 1) writes nothing; it is rendered again and the
// user is told to wait, so a file never carries display gain.
// Ownership: TrackExport borrows the track source and the settings store, which outlive it; buffers are shared
// and never written. GUI thread only.
#include <QString>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "mainwindow/base/result_queue.h"
#include "mainwindow/render/render_cache.h"

class QSettings;
class QWidget;

namespace kvr::gui {

// A shared, immutable buffer of output: float32 frames x channels (one-dimensional for a mono output).
using TrackBuffer = RenderBuffer;

// What a track hands out. `buf` is shared (the render cache's buffer or the track's display buffer): a caller
// that changes samples copies first.
struct PaneAudio {
    TrackBuffer buf;                  // none: nothing to hand out
    std::optional<int> sample_rate;   // Hz; none exactly when buf is none
    bool pending = false;             // the track's current render key is being rendered
    std::optional<ProcCacheKey> key;  // the key of the track's settings; none without a file record
};

// The file record behind a track's card, as far as the export reads it.
struct ExportRecord {
    std::string path;      // the record's path ("<live>/..." for a live take)
    std::string basename;  // the record's basename
};

// One track as the tracks part resolves it at the moment of the call.
struct TrackAudioInfo {
    std::string card_path;               // the card's file_path
    std::optional<ExportRecord> record;  // none: the card has no file record
    std::optional<ProcCacheKey> key;     // with a record: the track's render-cache key
    int output_rate = 48000;             // with a record: the track's output rate
    std::string selected_source;         // the track's mode key ("" with no mode)
    std::string shown_source;            // the mode's name as the card shows it (translated); "": the key
};

// What the export reads and asks of the tracks part; implemented by it over its render cache, job maps and
// per-track buffers. GUI thread only.
class TrackAudioSource {
public:
    virtual ~TrackAudioSource() = default;
    // The track's pane and card (`find_proc`): none when either is missing.
    virtual std::optional<TrackAudioInfo> track_info(int proc_id) = 0;
    // Whether `key` is being rendered (`in_flight_`).
    virtual bool in_flight(const ProcCacheKey& key) = 0;
    // The render cache's buffer for `key`, null on a miss; a hit becomes the most recently used.
    virtual TrackBuffer cache_get(const ProcCacheKey& key) = 0;
    // The samples last pushed to the track (`proc_result_`: its buffer as read through its display gain, the
    // buffer itself when no gain applies), null when none, and the display scale (gain and normalization) they
    // carry over the raw output; exactly 1.0 when they are the raw output itself.
    virtual TrackBuffer display_buffer(int proc_id) = 0;
    virtual double display_scale(int proc_id) = 0;
    // The unscaled output a track shows without a render (a raw-channel track's channel), else null.
    virtual TrackBuffer unscaled_buffer(int proc_id) = 0;
    // Renders the track again (`refresh_proc`).
    virtual void refresh_proc(int proc_id) = 0;
};

// The render-cache half of a TrackAudioSource, over the tracks part's render cache and in-flight set (both
// borrowed; they outlive this object). The tracks part derives from it for the per-track half.
class RenderCacheAudioSource : public TrackAudioSource {
public:
    using InFlight = std::unordered_set<ProcCacheKey, ProcCacheKeyHash>;
    RenderCacheAudioSource(RenderCache& cache, const InFlight& in_flight) : cache_(cache), in_flight_(in_flight) {}
    bool in_flight(const ProcCacheKey& key) override { return in_flight_.contains(key); }
    TrackBuffer cache_get(const ProcCacheKey& key) override {
        const std::optional<ProcCacheEntry> entry = cache_.get(key);
        return entry ? entry->buf : nullptr;
    }

private:
    RenderCache& cache_;
    const InFlight& in_flight_;
};

// The toolkit's save-file dialog: (parent, title, start path, filter) -> the chosen path, empty on cancel.
using SaveFileDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

// The track's output: the render cache's raw buffer, else its display buffer (see PaneAudio). Never fails for a
// missing record or render; failures of the source propagate.
PaneAudio pane_audio_for(TrackAudioSource& tracks, int proc_id, const TrackAudioInfo& info);

// "Export failed: ..." for a write of `out_path` that threw `error`: a folder that does not exist, is no folder
// or may not be written gives its sentence (refusal_texts.h), any other failure the writer's own reason.
QString export_failure_text(const std::exception& error, const std::filesystem::path& out_path);
// Stores the folder part of `out_path` under "last_export_dir" when it is not empty.
void remember_export_dir(QSettings& settings, const std::string& out_path);

// The Export button of every track.
class TrackExport {
public:
    struct Services {
        QSettings* settings = nullptr;                    // the window's settings store
        std::function<void(const QString&)> show_status;  // status bar, no time-out
        SaveFileDialog save_file_dialog;                  // the tracks part's (the toolkit's); empty: no export
        QWidget* dialog_parent = nullptr;                 // the main window
        // Where the chooser may open (user_folders.h); empty: the user's documents, the program's folders.
        std::filesystem::path documents;
        std::optional<std::vector<std::filesystem::path>> own_folders;
        std::function<void(const QString&)> show_failure;  // the error line; empty: show_status
    };
    TrackExport(TrackAudioSource& tracks, Services services) : tracks_(tracks), services_(std::move(services)) {}

    // The slot of a pane's `export_requested`: asks for a path and writes the track's raw output there, or tells
    // why there is nothing to write. Failures of the write are shown, never raised.
    void on_proc_export(int proc_id);

private:
    void show(const QString& text) const;

    TrackAudioSource& tracks_;
    Services services_;
};

}  // namespace kvr::gui

#pragma once
// The undo history of the file registry and the track records it keeps: plain values, no window. An entry
// holds settings only, never audio: a closed recording ("file") is opened again from its file, a removed
// track ("pane") is added again to the card that now holds its registry key. GUI thread only.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plugins/param_config.h"

namespace kvr::gui {

// How many entries the history keeps; the oldest goes beyond it.
inline constexpr std::size_t UNDO_STACK_LIMIT = 10;

// One track's mode, rate and gain as a "file" entry lists it (each field may be absent when read back).
struct TrackRecord {
    std::optional<std::string> source;   // the Mode row's source key; absent reads as "(None)"
    std::optional<std::string> variant;  // absent for single-variant families and raw rows
    std::optional<int> sample_rate;      // Hz; absent is ignored
    std::optional<int> gain_db;          // absent reads as 0
};

// One entry of the history: a closed recording (`type` "file") or a removed track (`type` "pane").
struct UndoEntry {
    std::string type;
    // "file": the recording's file on disk (not its registry key), its kit label and its tracks in order.
    std::optional<std::string> path;
    std::optional<std::string> hardware;
    std::optional<std::vector<TrackRecord>> processors;
    // "pane": the registry key of the card the track belonged to, the track and its colour.
    std::optional<std::string> file_path;
    TrackRecord track;
    std::optional<std::string> color;
};

// A track's parameter configurations: (kit id, mode) -> its values (shared: configurations are replaced whole,
// never edited in place).
using TrackConfigs = std::map<std::pair<std::string, std::string>, std::shared_ptr<const plugin_params::ParamConfig>>;

// Everything a track's look and output depend on; every field is always present.
struct TrackState {
    std::string source;
    std::optional<std::string> variant;
    int sample_rate = 0;
    int gain_db = 0;
    std::string color;
    TrackConfigs cfg;
};

// Readers of an entry, tolerant of absent fields.
std::string entry_hardware(const UndoEntry& entry);                 // absent: "External"
std::vector<TrackRecord> entry_processors(const UndoEntry& entry);  // absent or empty: one "(None)" track
inline std::string record_source(const TrackRecord& r) { return r.source.value_or("(None)"); }
inline int record_gain_db(const TrackRecord& r) { return r.gain_db.value_or(0); }

// Appends `entry`; drops the oldest entry while more than UNDO_STACK_LIMIT remain.
void push_undo_entry(std::vector<UndoEntry>& stack, UndoEntry entry);
// Points every entry whose `file_path` is `old_key` at `new_key` ("file" entries have none and stay).
void rekey_undo_entries(std::vector<UndoEntry>& stack, const std::string& old_key, const std::string& new_key);

}  // namespace kvr::gui

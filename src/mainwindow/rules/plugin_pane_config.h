#pragma once
// Per-track plugin parameters: for every (track, kit, mode) a track has been pointed at, the parameter values
// its renders use; the wrapped source factory that hands a track's current values to each source it builds;
// and the render-cache key, whose parameter signature comes from here.
// Ownership: the store is shared (std::shared_ptr) by the window's tracks part and every wrapped factory, so a
// factory called after the window is gone still answers. Thread rules: the GUI thread alone writes; any
// thread reads. The whole table is one immutable snapshot behind a shared pointer: a write builds a new table
// outside any lock and publishes it by swapping the pointer, a read copies the pointer; `mutex_` is held only
// for that swap or copy, so neither side waits for the other's work. Entries are replaced whole, never edited
// in place: a reader sees an entry's old or new values, never a mix.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>

#include "mainwindow/render/render_cache.h"
#include "pipeline/source_stream.h"
#include "plugins/param_config.h"

namespace kvr::kit_registry {
class Registry;
}

namespace kvr::gui {

// (proc_id, kit id, mode key).
using PaneCfgKey = std::tuple<int, std::string, std::string>;
using PaneCfgTable = std::map<PaneCfgKey, std::shared_ptr<const plugin_params::ParamConfig>>;

class PluginPaneConfigs {
public:
    PluginPaneConfigs() : table_(std::make_shared<const PaneCfgTable>()) {}
    PluginPaneConfigs(const PluginPaneConfigs&) = delete;
    PluginPaneConfigs& operator=(const PluginPaneConfigs&) = delete;

    // Any thread: the entry's values as they are now, or none.
    std::shared_ptr<const plugin_params::ParamConfig> lookup(const PaneCfgKey& key) const;
    // Any thread: the whole table as it is now (never changes once taken).
    std::shared_ptr<const PaneCfgTable> snapshot() const {
        std::lock_guard lock(mutex_);
        return table_;
    }
    bool contains(const PaneCfgKey& key) const { return snapshot()->contains(key); }

    // GUI thread: stores `values` under `key` unless an entry exists; true when it stored them.
    bool seed(const PaneCfgKey& key, plugin_params::ParamConfig values);
    // GUI thread: replaces the entry whole (a saved track-settings dialog; the copy of a duplicated track).
    void replace(const PaneCfgKey& key, plugin_params::ParamConfig values);
    // GUI thread: `_drop_plugin_pane_cfg`: removes every entry of the track; other tracks' stay.
    void drop_track(int proc_id);

private:
    void publish(PaneCfgTable table) {
        auto next = std::make_shared<const PaneCfgTable>(std::move(table));
        std::lock_guard lock(mutex_);
        table_.swap(next);  // the old table is released outside the lock (with `next`)
    }

    mutable std::mutex mutex_;
    std::shared_ptr<const PaneCfgTable> table_;  // guarded by mutex_
};

// The render-cache key of a track: `hw_id` none or empty becomes ""; the rate is truncated to an integer; the
// parameter signature is the track's stored entry for (proc_id, hw_id, source_label), sorted by name, when the
// kit has a configurable interface and the entry is not empty; else none.
ProcCacheKey proc_cache_key(const kit_registry::Registry& registry, const PluginPaneConfigs& configs, int proc_id,
                            const std::string& path, const std::optional<std::string>& hw_id,
                            const std::string& source_label, int section_idx, double sample_rate);

}  // namespace kvr::gui

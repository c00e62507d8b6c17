#pragma once
// The identity of one render: the render-cache key, a plain value compared field by field and hashed, built on
// the GUI thread and carried unchanged by a render job to its worker and back in every result message.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plugins/param_config.h"

namespace kvr::gui {

// A track's parameter signature: (parameter name, value) pairs sorted by name.
using CfgSignature = std::vector<std::pair<std::string, plugin_params::ParamValue>>;

// The identity of one render; equal keys render equal audio. Built by `proc_cache_key` (plugin_pane_config.h)
// so that lookups, stores and the matching of chunks to tracks agree.
struct ProcCacheKey {
    std::string path;                     // the recording's registry key
    std::string hw_id;                    // the kit id; "" for no kit (External)
    std::string source_label;             // the selected mode key, or a channel label
    int section_idx = -1;                 // the selected label section; -1 without sections
    std::optional<CfgSignature> cfg_sig;  // none: no configurable interface or no (non-empty) configuration
    int sample_rate = 0;                  // the track's pipeline rate, Hz

    friend bool operator==(const ProcCacheKey&, const ProcCacheKey&) = default;
};

// Hash of one parameter value, consistent with its equality (calibration records compare by identity).
std::size_t hash_param_value(const plugin_params::ParamValue& value) noexcept;

struct ProcCacheKeyHash {
    std::size_t operator()(const ProcCacheKey& key) const noexcept;
};

}  // namespace kvr::gui

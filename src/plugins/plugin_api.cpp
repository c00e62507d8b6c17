// The shared plugin surface: the parts every implementation has in common.
#include "plugins/plugin_api.h"

#include <vector>

namespace kvr::plugin {

std::string Plugin::display_name() const {
    const PluginInfo& i = info();
    return i.name.empty() ? i.version : i.name + " - " + i.version;
}

SampleFrames PluginStream::chunk_columns(std::span<const InputColumn> columns, std::size_t frames) {
    std::vector<std::vector<float>> gathered(columns.size(), std::vector<float>(frames));
    std::vector<std::span<const float>> spans;
    spans.reserve(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (std::size_t f = 0; f < frames; ++f) gathered[c][f] = columns[c].first[f * columns[c].stride];
        spans.emplace_back(gathered[c]);
    }
    return chunk(spans);
}

std::optional<std::size_t> PluginStream::chunk_columns_into(std::span<const InputColumn> /*columns*/,
                                                            std::size_t /*frames*/, std::span<float> /*dst*/,
                                                            std::size_t /*width*/, SampleStore /*store*/) {
    return std::nullopt;
}

}  // namespace kvr::plugin

#pragma once
// Loopback (echo-reference) routing: which kits read the host's loopback, which capture columns their
// microphones use on a live slot, which WAV columns hold a loaded file's loopback channels, and the per-input
// column list of a live slot's plugin source with loopback inputs routed to the slot's loopback columns.
// Stateless; reads the registry and the interfaces as they are at the call, on the caller's thread.
#include <optional>
#include <string>
#include <vector>

#include "pipeline/source_stream.h"
#include "registry/kit_registry.h"

namespace kvr::processors {

using kit_registry::MAX_LOOPBACK_CHANNELS;  // loopback channels a live slot carries
using kit_registry::PluginPtr;
// "No channel" in every channel list.
inline constexpr int NO_CHANNEL = 15;

bool iface_has_loopback(const plugin::Plugin& iface);
// The interfaces of one kit that read the loopback (built-in modes hidden on this release channel left out).
std::vector<PluginPtr> loopback_ifaces(const kit_registry::Registry& registry, const kit_registry::EntryPtr& cfg);
bool kit_has_loopback(const kit_registry::Registry& registry, const std::optional<std::string>& label);
bool family_has_loopback(const kit_registry::Registry& registry, const std::optional<std::string>& family);
// Ascending, each column once: the capture columns the loopback kits of `family` read as microphones on a
// live slot (generic device when live_audiodev, else the Torvu device).
std::vector<int> loopback_mic_columns(const kit_registry::Registry& registry, const std::optional<std::string>& family,
                                      bool live_audiodev);
// The WAV column of each loopback channel one interface reads, in ascending channel order (the lowest input
// reading a channel decides).
std::vector<int> iface_loopback_wav_columns(const plugin::Plugin& iface);
// The WAV columns a kit, or a family's first loopback kit, reads its loopback channels from.
std::vector<int> loopback_wav_columns(const kit_registry::Registry& registry, const std::optional<std::string>& label);
// One live-slot column per algorithm input: microphone inputs take mic_cols in order, loopback channel c takes
// loopback_columns[c] or LOOPBACK_ZEROS when there is none. mic_cols unchanged for an interface without
// loopback. Throws InvalidValueError when mic_cols has fewer entries than the microphone inputs.
std::vector<int> live_cols_with_loopback(const plugin::Plugin& iface, const std::vector<int>& mic_cols,
                                         const std::optional<std::vector<int>>& loopback_columns);

}  // namespace kvr::processors

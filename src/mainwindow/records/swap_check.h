#pragma once
// Whether a recording can take the place of a card's current one with every track kept: the plain check behind
// Swap Recording, over what the card shows (its kit and its tracks) and the candidate file's header. Reads
// only; GUI thread (the services it calls read the kit registry).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/records/loaded_file.h"

namespace kvr::gui {

// One track of the card, in card order.
struct SwapTrack {
    int proc_id = 0;
    std::string source;                // the selected source key ("" or "(None)": no source)
    std::optional<std::string> hw_id;  // the kit the track runs (`pane_hw_id`), absent for none
    int sample_rate = 0;               // the track's pipeline rate, Hz (0: none)
};

// The kit questions the check asks.
struct SwapCheckServices {
    // `loaded_file_fits_kit`: the kit (label or id) runs on a recording of that many channels at that rate.
    std::function<bool(const std::string& kit, int n_channels, int sample_rate)> fits_kit;
    // `available_pipeline_rates`: the rates a track on the kit may run at from that input rate.
    std::function<std::vector<int>(const std::string& hw_id, int input_rate)> pipeline_rates;
    // `hardware_display_label` of the card's kit.
    std::function<std::string(const std::string& kit)> display_label;
};

// (problem, relabel): the text of the first reason the file cannot replace `lf`, absent when it can; and, for
// each track of an External card that passed, the new file's label of the channel it plays.
using SwapProblem = std::pair<std::optional<std::string>, std::map<int, std::string>>;

// `kit`: the card's selected kit label. `path`, `n_channels`, `sample_rate`, `channel_names`: the candidate.
SwapProblem swap_recording_problem(const std::string& kit, const std::vector<SwapTrack>& tracks, const LoadedFile& lf,
                                   const std::string& path, int n_channels, int sample_rate,
                                   const std::optional<std::vector<std::string>>& channel_names,
                                   const SwapCheckServices& services);

// A rate in Hz as kHz with %g: 48000 -> "48", 44100 -> "44.1", 11025 -> "11.025".
std::string rate_text_khz(int sample_rate);

}  // namespace kvr::gui

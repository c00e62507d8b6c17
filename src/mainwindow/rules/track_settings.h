#pragma once
// The rules behind a track's Settings button and its polar request, as plain functions: what the settings
// dialog is started with (parameter values, rate rows, the fixed-beam steering angle, the parameters the DoA
// window owns), how its answer is folded into the stored values, and the polar-pattern request of a track.
// The dialog itself runs behind a runner (`ConfigDialogRunner`) so tests can script its answer.
// GUI thread only; interfaces are shared and only read.
#include <QString>

#include <nlohmann/json.hpp>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/param_config.h"
#include "polar/polar_records.h"

class QWidget;

namespace kvr::plugin {
class Plugin;
}
namespace kvr::kit_registry {
struct HardwareEntry;
}
namespace kvr::views {
struct PolarRequest;
}

namespace kvr::gui {

// The Pellavine kit's fixed-beam modes: their settings dialog gets a horizontal steering angle.
inline constexpr std::array<std::string_view, 2> PELLAVINE_FIXED_BEAM_SOURCES = {"Linear Fixed", "Nonlinear Fixed"};

// What the track-settings dialog is built with.
struct ConfigDialogRequest {
    std::shared_ptr<plugin::Plugin> plugin;  // null: the dialog edits the rate only
    plugin_params::ParamConfig config;       // the current values
    std::vector<int> sample_rates;           // the track's rate rows, in order
    int current_rate = 0;
    std::optional<std::vector<plugin_params::AngleParam>> angle_params;
    std::set<std::string> omit_params;
    bool dev_mode = false;
    bool show_version = true;
    QString mode_name;
};

// What a run of the dialog answered: whether it was saved, and then its values and rate.
struct ConfigDialogOutcome {
    bool accepted = false;
    plugin_params::OrderedParamConfig result_config;
    int selected_sample_rate = 0;
};

// Runs the dialog modally over `parent`. The program's runner, over views::PluginConfigDialog, is the tracks
// part's.
using ConfigDialogRunner = std::function<ConfigDialogOutcome(const ConfigDialogRequest&, QWidget* parent)>;

// The steering-angle slider of a fixed-beam mode (label "Horizontal angle (°)", 0-359); none for other modes.
std::optional<std::vector<plugin_params::AngleParam>> angle_params_for(const std::string& mode,
                                                                       const plugin_params::ParamConfig& config);
// `current` overlaid by the dialog's answer: a returned value wins, a parameter it did not return (one left
// out, such as the DoA window's) keeps its current value.
plugin_params::ParamConfig overlay_config(plugin_params::ParamConfig current,
                                          const plugin_params::OrderedParamConfig& result);
// The first row of `rates` equal to `rate`; -1 when `rate` is 0 or no row holds it.
int rate_row_for(const std::vector<int>& rates, int rate);

// The polar index's answer for (index, vantrel, mode); polar_pattern::entry_for in the program.
using PolarEntryLookup = std::function<std::optional<polar_pattern::PolarEntry>(
    const std::optional<nlohmann::ordered_json>& index, const std::optional<std::string>& vantrel,
    const std::optional<std::string>& mode)>;

// The polar-pattern request of a track running kit `cfg` (its hardware entry, null when none) as `hw_id` in
// mode `source`, at pane rate `pane_rate` (0: the interface's own) with its stored values `config` (null or
// empty: the interface's defaults). None without a kit, mode or index, for a kit or mode the index does not
// know, or a built-in kit without its own interface for the mode. The title is "<vantrel> | <mode>", with
// " (<version>)" after the vantrel for a plugin kit that carries a version.
std::optional<polar_pattern::PolarRequest> polar_request(const kit_registry::HardwareEntry* cfg,
                                                         const std::optional<nlohmann::ordered_json>& polar_index,
                                                         const std::optional<std::string>& hw_id,
                                                         const std::optional<std::string>& source, int pane_rate,
                                                         const plugin_params::ParamConfig* config,
                                                         const PolarEntryLookup& entry_for = {});

}  // namespace kvr::gui

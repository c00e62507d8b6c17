#pragma once
// Private pieces of doa_postprocess reachable from tests.
#include "doa/offline/doa_postprocess.h"
#include "plugins/plugin_api.h"

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <functional>
#include <memory>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace kvr::kit_registry {
class Registry;
}
namespace kvr::avi_writer {
class AviWriter;
}

namespace kvr::doa_postprocess {

// The sibling of `p` with the same stem and one of `exts` (in order of preference): an exact probe first, then
// one listing of the folder sorted by path, stem and extension compared after lower-casing, regular files only.
// None when there is no such file or the folder cannot be listed.
std::optional<std::filesystem::path> _partner(const std::filesystem::path& p,
                                              const std::vector<std::string_view>& exts);

// (azimuth, elevation) in degrees of a DoA vector of any length.
std::pair<double, double> _as_angles(double x, double y, double z);

// The values file's text (what write_doa_values writes), built with `generated` as the time line's value.
std::pair<std::string, int> _values_text(const std::filesystem::path& out_path, const Timeline& timeline,
                                         const ValuesOptions& options, const std::string& generated);

// Where soundtrack_for finds its interfaces: the built-in kits' (errors end the call), then the runtime
// plugins' (errors are ignored). The defaults are load_bundled_interfaces and the kit registry's
// loaded_plugin_interfaces.
struct SoundtrackSources {
    std::function<std::vector<std::shared_ptr<plugin::Plugin>>()> bundled;
    std::function<std::vector<std::shared_ptr<plugin::Plugin>>()> loaded;
};
SoundtrackSources default_soundtrack_sources();

// soundtrack_for over the given interface sources.
std::optional<std::vector<float>> _soundtrack_for(const dsp::AudioView& audio, int sample_rate,
                                                  const SoundtrackBeam& beam, const SoundtrackSources& sources);

// soundtrack_beam_for_kit over the given registry.
SoundtrackBeam _soundtrack_beam_for_kit(const kit_registry::Registry& registry,
                                        std::optional<std::string_view> kit) noexcept;

// Where the ground-truth crosses go at second `t`: each label covering t (ends included, ignore spans
// skipped) projected untrimmed, kept when it lies within GT_EDGE_MARGIN pixels of the picture.
std::vector<cv::Point> _cross_points(const std::vector<doa_score::Label>& labels, double t, cv::Size frame_size,
                                     const RenderOptions& options);

// What one output slot draws on its frame copy: the lit tracks at `sample` (dots, edge arrows), then the
// crosses of the labels covering sample / rate seconds.
void _draw_overlay(cv::Mat& frame, const Timeline& timeline, std::int64_t sample, int rate,
                   const RenderOptions& options);

// render_doa_video with `on_writer` called on the freshly built writer (tests force a finishing failure) and,
// when `capture` is given, the take's frames read through it instead of from video_path.
int _render_doa_video(const doa_take::DoaTake& take, const Timeline& timeline, const std::filesystem::path& out_path,
                      const RenderOptions& options, const std::function<void(avi_writer::AviWriter&)>& on_writer,
                      std::unique_ptr<doa_take::FrameCapture> capture = nullptr);

// The makeup gain for a soundtrack peaking at `peak`: 1.0 at or below 1e-6 and at or above
// SOUNDTRACK_QUIET_PEAK, else SOUNDTRACK_TARGET_PEAK / peak.
double _soundtrack_makeup(double peak);

}  // namespace kvr::doa_postprocess

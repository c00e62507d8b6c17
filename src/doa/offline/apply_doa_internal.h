#pragma once
// Private pieces of the Apply DoA passes reachable from tests: the seams through which a pass loads its take,
// reads its audio and runs its sweeps or estimator, the gain choice and the run-settings map.
#include "doa/offline/apply_doa.h"
#include "pipeline/doa_estimator_stream.h"
#include "pipeline/recording_reader.h"

#include <memory>

namespace kvr::doa_postprocess {

// Where apply_doa gets its take, its samples and its sweeps (tests count or replace them).
struct ApplyDoaSeams {
    std::function<std::optional<doa_take::DoaTake>(const std::filesystem::path& audio)> load_take;
    std::function<std::optional<doa_take::DoaTake>(const std::filesystem::path& audio,
                                                   const std::filesystem::path& video)>
        infer_take;
    std::function<recording_reader::Recording(const std::string& path)> read_recording;
    TrackTimelineFn sweep;
};
// The real ones: doa_take::load_take, doa_take::infer_take, recording_reader::read_recording,
// doa_engine::track_timeline.
ApplyDoaSeams default_apply_doa_seams();

ApplyDoaSummary _apply_doa(const std::filesystem::path& path, const ApplyDoaOptions& options,
                           const ApplyDoaSeams& seams);

// The first of the caller's gain, the take's and the EngineSpec's that is given and not 0 (the EngineSpec's whatever
// its value).
double _choose_gain(std::optional<double> input_gain, double take_gain, double spec_gain);

// The run-settings map of a camera pass: the fourteen computed entries, the note merged (a present key keeps
// its place), "search_grid" last.
nlohmann::ordered_json _run_settings(const doa_take::DoaTake& take, const doa_engine::EngineSpec& spec, double gain,
                                     const ApplyDoaOptions& options, bool only_1d);

// Merges `note` (when an object) into `settings`: a present key keeps its place and takes the note's value, a new
// key is appended.
void _merge_note(nlohmann::ordered_json& settings, const std::optional<nlohmann::ordered_json>& note);

// The ground-truth labels beside a recording, parsed once for the scorer and the renderer.
struct LabelsBeside {
    std::filesystem::path path;            // labels_path_for(audio)
    std::vector<doa_score::Label> labels;  // empty when missing, unreadable or without usable lines
    // The label file's path when it exists but gave no labels, else none.
    std::optional<std::filesystem::path> unreadable() const;
};
LabelsBeside _labels_beside(const std::filesystem::path& audio_path);

// True when `cancel` is given and asks to stop now.
inline bool _cancelled(const PassCancel& cancel) { return cancel && cancel(); }

// Opens the estimator stream of a Pellavine pass.
using EstimatorFactory =
    std::function<std::unique_ptr<doa_estimator::DoaEstimatorStream>(const std::string& algorithm, bool three_d)>;
// PellavineDoaLightStream for "light", else PellavineDoaStream(three_d).
EstimatorFactory default_estimator_factory();

// The estimator over W, X, Y, Z laid out as four contiguous rows of `frames` samples each (`rows` holds
// 4 x frames values).
Timeline _pellavine_timeline(const std::vector<float>& rows, std::size_t frames,
                             const PellavineTimelineOptions& options, const EstimatorFactory& open);

ApplyDoaSummary _apply_doa_pellavine(const std::filesystem::path& path, const PellavineOptions& options,
                                     const EstimatorFactory& open);

}  // namespace kvr::doa_postprocess

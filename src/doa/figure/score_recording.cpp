// Scoring a finished DoA pass: labels, predictions, score, figure and one summary line; never fails.
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <string>
#include <typeinfo>

#include "common/diagnostics.h"
#include "doa/figure/score_figure.h"
#include "doa/figure/score_figure_internal.h"

namespace kvr::doa_score {

namespace {

// "<short type name>: <message>" of a failure.
std::string describe(const std::exception& error) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
    std::string type = status == 0 && demangled ? demangled : typeid(error).name();
    std::free(demangled);
    if (const auto colon = type.rfind("::"); colon != std::string::npos) type = type.substr(colon + 2);
    return type + ": " + error.what();
}

}  // namespace

namespace detail {

std::optional<ScoreResult> score_recording_with(const std::filesystem::path& audio_path,
                                                const doa_engine::Timeline& timeline, int sample_rate, int hop_size,
                                                const ScoreRecordingOptions& options, const Encoder& encode) {
    const std::filesystem::path labels_path =
        options.labels_path && !options.labels_path->empty() ? *options.labels_path : labels_path_for(audio_path);
    try {
        const std::vector<Label> labels = options.labels ? *options.labels : parse_labels(labels_path);
        if (labels.empty()) return std::nullopt;
        const std::vector<Prediction> predictions = predictions_from_timeline(timeline, sample_rate, hop_size);
        std::optional<ScoreResult> result =
            score(labels, predictions, {GRID_S, SINGLE_TALKER_ONLY, options.azimuth_only});
        if (!result) return std::nullopt;
        result->labels_path = labels_path;
        if (options.write_png) {
            const std::filesystem::path figure = score_path_for(audio_path);
            render_score_png_with(figure, *result, "", options.ring, encode);
            result->score_out = figure;
        }
        diagnostic("[doa-score] " + labels_path.filename().string() + ": " + std::to_string(labels.size()) +
                   " labels, " + summary_line(result));
        return result;
    } catch (const std::exception& error) {
        diagnostic("[doa-score] scoring failed (" + describe(error) + ")");
    } catch (...) {
        diagnostic("[doa-score] scoring failed (unknown: a failure that is not a standard exception)");
    }
    return std::nullopt;
}

}  // namespace detail

std::optional<ScoreResult> score_recording(const std::filesystem::path& audio_path,
                                           const doa_engine::Timeline& timeline, int sample_rate, int hop_size,
                                           const ScoreRecordingOptions& options) {
    return detail::score_recording_with(audio_path, timeline, sample_rate, hop_size, options, {});
}

}  // namespace kvr::doa_score

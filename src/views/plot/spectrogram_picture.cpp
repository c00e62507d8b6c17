#include "views/plot/spectrogram_picture.h"

#include "views/plot/plot_items.h"
#include "views/plot/spectrogram_internal.h"

namespace kvr::views {

std::optional<SpectrogramPicture> make_spectrogram_picture(const SpectrogramRequest& request, std::stop_token stop) {
    std::vector<SpectrogramResult> results;
    results.reserve(request.lanes.size());
    for (const SpectrogramRequest::Lane& lane : request.lanes) {
        results.push_back(
            _compute_spectrogram(lane.data, request.length, request.sample_rate, lane.stride, stop, lane.gain));
        if (stop.stop_requested()) return std::nullopt;
    }
    SpectrogramPicture picture;
    std::vector<const SpectrogramResult*> lanes;
    for (const SpectrogramResult& result : results) lanes.push_back(&result);
    if (lanes.empty() || !spectrogram_drawable_(lanes)) return picture;
    const SpectrogramResult& first = results.front();
    std::tie(picture.low, picture.high) = spectrogram_levels_(lanes);
    picture.rect = QRectF(0.0, first.log10_f_min, first.t_max, first.log10_f_max - first.log10_f_min);
    picture.log10_f_min = first.log10_f_min;
    picture.log10_f_max = first.log10_f_max;
    for (SpectrogramResult& result : results) {
        if (stop.stop_requested()) return std::nullopt;
        picture.images.push_back(LevelImage::paint(result, picture.low, picture.high, request.colour_table));
        result = {};  // the matrix is not needed once painted
    }
    return picture;
}

}  // namespace kvr::views

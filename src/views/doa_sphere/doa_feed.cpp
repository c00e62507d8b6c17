#include "views/doa_sphere/doa_feed.h"

#include "pipeline/streaming.h"

namespace kvr::views {

DoaStreamFactory default_doa_stream_factory() {
    return [](const std::string& algorithm, bool three_d_mode) -> std::unique_ptr<doa_estimator::DoaEstimatorStream> {
        if (algorithm == "light") return std::make_unique<streaming::PellavineDoaLightStream>();
        return std::make_unique<streaming::PellavineDoaStream>(three_d_mode);
    };
}

}  // namespace kvr::views

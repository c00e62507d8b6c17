// The DoA camera geometry's costs: one projection and one unprojection through the fisheye model, the geometry
// of one displayed frame of the camera window (the 1000-point half-sphere reference grid, 3 tracks, the marked
// direction and 3 edge arrows on a 640x360 frame from the 1280x720 Drasken calibration; target: at most 4 ms per
// frame), and a 15-view chessboard solve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "doa/doa_calibration.h"
#include "doa/doa_projection.h"
#include "synthetic_board.h"

namespace {

namespace proj = kvr::doa_projection;
namespace calib = kvr::doa_calibration;

const cv::Size FRAME(640, 360);
const cv::Size CALIBRATED(1280, 720);

const calib::StoredCalibration& drasken() {
    static const calib::StoredCalibration calibration =
        calib::read_calibration(std::filesystem::path(KVR_BENCH_SOURCE_DIR) /
                                "assets/doa/Camera Board Vantrel (Drasken)/doa_camera_calibration.json");
    return calibration;
}

// Directions spread evenly over the forward half-sphere (a Fibonacci spiral).
std::vector<cv::Vec3d> half_sphere_grid(int points) {
    std::vector<cv::Vec3d> grid;
    const double golden = M_PI * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < points; ++i) {
        const double z = (i + 0.5) / points;  // forward component in (0, 1)
        const double r = std::sqrt(1.0 - z * z);
        grid.emplace_back(r * std::cos(golden * i), r * std::sin(golden * i), z);
    }
    return grid;
}

void BM_ProjectVector(benchmark::State& state) {
    const auto& c = drasken();
    for (auto _ : state)
        benchmark::DoNotOptimize(proj::project_vector(c.mtx, c.dist, 0.3, 0.1, 0.9, FRAME, CALIBRATED));
}
BENCHMARK(BM_ProjectVector);

void BM_UnprojectPixel(benchmark::State& state) {
    const auto& c = drasken();
    for (auto _ : state) benchmark::DoNotOptimize(proj::unproject_pixel(c.mtx, c.dist, 123, 77, FRAME, CALIBRATED));
}
BENCHMARK(BM_UnprojectPixel);

// What the camera window computes for one displayed frame: the grid without the trim, the tracks and the marked
// direction with it, and an edge arrow for each track.
void BM_CameraWindowFrame(benchmark::State& state) {
    const auto& c = drasken();
    const auto grid = half_sphere_grid(1000);
    const auto trim = proj::angle_trim_rotation(2.0, -1.0);
    const cv::Vec3d tracks[] = {{0.4, 0.1, 0.8}, {-0.9, 0.2, -0.3}, {0.05, -0.2, 0.95}};
    const cv::Vec3d marked(0.1, 0.05, 0.99);
    std::vector<cv::Point> pixels(grid.size() + 4);
    for (auto _ : state) {
        std::size_t n = 0;
        for (const auto& d : grid)
            pixels[n++] = proj::project_vector(c.mtx, c.dist, d[0], d[1], d[2], FRAME, CALIBRATED);
        for (const auto& t : tracks) {
            pixels[n++] = proj::project_vector(c.mtx, c.dist, t[0], t[1], t[2], FRAME, CALIBRATED, trim);
            benchmark::DoNotOptimize(proj::edge_arrow_points(t[0], t[1], t[2], FRAME, 20, 25, trim));
        }
        pixels[n++] = proj::project_vector(c.mtx, c.dist, marked[0], marked[1], marked[2], FRAME, CALIBRATED, trim);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetLabel("target: at most 4 ms per frame");
}
BENCHMARK(BM_CameraWindowFrame)->Unit(benchmark::kMillisecond);

// Solving fifteen banked views of the synthetic board (corners as the camera would see them).
void BM_Solve15Views(benchmark::State& state) {
    calib::ChessboardCollector collector;
    collector.detect(kvr::doa_test::render_board(kvr::doa_test::varied_poses()[0]));  // records the frame size
    for (const auto& pose : kvr::doa_test::varied_poses()) collector.add_view(kvr::doa_test::true_corners(pose));
    for (auto _ : state) benchmark::DoNotOptimize(collector.solve());
}
BENCHMARK(BM_Solve15Views)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

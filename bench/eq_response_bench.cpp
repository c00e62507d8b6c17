// How long the EQ dialog's redraw takes: the whole-EQ curve plus one curve per active stage over a log grid,
// and the design of a full ten-stage EQ into its blob.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "plugins/eq_design.h"

namespace {

using kvr::eq_design::Eq;

Eq ten_stage_eq() {
    return kvr::eq_design::parse_spec(
        "gain:-2;lowshelf:60:3:0.7;peaking:120:-2:1;peaking:250:1.5:1.4;peaking:500:-3:2;peaking:1000:2:1;"
        "peaking:2000:-1:1.4;peaking:4000:4:2;peaking:8000:-2:1;highshelf:12000:3:0.7;highpass:30::0.7");
}

std::vector<double> log_grid(int points) {
    std::vector<double> f(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) f[static_cast<std::size_t>(i)] = 10.0 * std::pow(2400.0, i / double(points - 1));
    return f;
}

void BM_DialogRedraw(benchmark::State& state) {
    const Eq eq = ten_stage_eq();
    const std::vector<double> f = log_grid(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(eq.response_db(f, 48000.0));
        for (int s = 0; s < eq.n_active; ++s) benchmark::DoNotOptimize(eq.response_db(f, 48000.0, s));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * (eq.n_active + 1));
}
BENCHMARK(BM_DialogRedraw)->Arg(512)->Arg(2048);

void BM_ToBytes(benchmark::State& state) {
    const Eq eq = ten_stage_eq();
    for (auto _ : state) benchmark::DoNotOptimize(eq.to_bytes(48000.0));
}
BENCHMARK(BM_ToBytes);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// The enhancer's frame, reachable from its stages and tests: the call's arguments, the state that passes from
// stage to stage, and the stage table that alone fixes the order and the gates of the thirty stages.
// Channel axes come in three index spaces: source column (a column of the caller's x), analysed position (the
// channel axis of X after channel selection and a stored calibration's reordering) and kept position (the axis
// after vetting: the analysed positions not in `dropped`, ascending).
// A state belongs to one call on one thread; stages mutate it in table order.
#include <array>
#include <complex>
#include <functional>
#include <span>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "calibrator/offline/pipeline.h"

namespace kvr::calibrator {

// The arguments of one call of `process`, held by reference: the caller's arrays are read, never modified.
struct ProcessArgs {
    const NdArray<double>& x;  // the caller's input as passed (the one-capsule re-run selects from it)
    long long sr;
    UBFConfig cfg;
    std::optional<std::vector<long long>> channels;
    bool return_debug = false;
    const std::optional<Spans>& spans;
    const std::optional<NdArray<double>>& ref_sig;
    const std::optional<CalFile>& cal;
    bool return_cal = false;
    int depth = 0;  // 0 for the caller's call, 1 inside the one-capsule re-run (never deeper)
    // Called with the second run's `channels` just before the one-capsule re-run starts (tests watch it).
    std::function<void(const std::vector<long long>&)> on_rerun;
};

using ComplexGrid = NdArray<std::complex<double>>;

// The pipeline state. T is the precision of the spectra X and P (float with cfg.float32, else double); the beam
// output and everything after it are held in double precision. Absent is std::nullopt (or std::monostate).
template <class T>
struct PipelineState {
    explicit PipelineState(const ProcessArgs& a) : args(a), cfg(a.cfg), sr(a.sr) {}

    const ProcessArgs& args;
    UBFConfig cfg;
    long long sr;
    NdArray<double> x;  // (n, Mx) after channel selection and high-pass
    Index n = 0, M = 0, F = 0, T_ = 0;
    std::vector<Index> x_columns;          // the column of x behind every analysed position
    Spectrum<T> X;                         // (F, T, M)
    std::optional<ComplexGrid> g_wpe_out;  // (F, taps*M, M)
    NdArray<T> P;                          // (F, T, M) |X|^2
    Index prov = 0;
    BinGrid<double> N0, p0;
    std::vector<double> cons;
    std::vector<Index> dropped;
    std::optional<std::vector<double>> wind_ev_pre;
    std::optional<Index> ref_req;
    Index ref = 0;
    BinGrid<double> p;
    std::optional<BinGrid<double>> Pnull;
    std::variant<std::monostate, Calibration, FixedCalibration> calib;
    bool stream_done = false;
    bool from_cal = false;
    std::optional<ComplexGrid> w;      // (F, M)
    std::optional<ComplexGrid> w_all;  // (F, frames, M)
    std::optional<ComplexGrid> Y;      // (F, T)
    std::optional<BinGrid<double>> Nb;
    std::optional<std::string> steer_note;
    std::optional<std::vector<double>> wind_ev;
    nlohmann::ordered_json wind_meta = nlohmann::ordered_json::object();
    BinGrid<double> Gtot;
    std::optional<BinGrid<double>> G;
    std::optional<ComplexGrid> d_cal;
    std::optional<std::vector<double>> kappa_out, gate_thr_out;
    std::optional<double> agc_gain_out;
    std::optional<BinGrid<double>> Ndyn_dbg, gd_dbg;
    std::optional<FixedCalibration> fixed_;
    std::optional<std::vector<double>> eq_out;
    NdArray<double> y;
    std::optional<CalFile> out_cal;

    // Set by the one-capsule re-run: the call's whole result; no later stage runs.
    std::optional<ProcessResult> early_result;

    // The measured calibration, or nullptr when absent.
    const Calibration* calib_record() const {
        if (const auto* c = std::get_if<Calibration>(&calib)) return c;
        return std::get_if<FixedCalibration>(&calib);
    }
    Calibration* calib_record() {
        return const_cast<Calibration*>(static_cast<const PipelineState&>(*this).calib_record());
    }
};

// One row of the stage table: its number, its name, its gate and its body.
template <class T>
struct Stage {
    int number;
    const char* name;
    bool (*gate)(const PipelineState<T>&);
    void (*run)(PipelineState<T>&);
};

template <class T>
const std::array<Stage<T>, 30>& stage_table();

// Runs the stages first ... last (numbers, inclusive) of the table on the state, in order, each when its gate
// holds; stops after a stage that set early_result.
template <class T>
void run_stages(PipelineState<T>& s, int first = 1, int last = 30);

// The call with its arguments in one record (process forwards to it).
ProcessResult process_(const ProcessArgs& args);

// Refusals made before any work: more than two dimensions, a channels entry outside x's columns, non-finite
// samples in x or ref_sig.
void check_arguments_(const ProcessArgs& args);

// ---- Stages (bodies in front_stages.cpp and the other stage files) ----
template <class T>
void stage_analysis_(PipelineState<T>& s);  // 1
template <class T>
void stage_cal_channels_(PipelineState<T>& s);  // 2
template <class T>
void stage_statistics_(PipelineState<T>& s);  // 4
template <class T>
void stage_reference_(PipelineState<T>& s);  // 5
template <class T>
void stage_stored_beam_(PipelineState<T>& s);  // 6
template <class T>
void stage_dereverb_(PipelineState<T>& s);  // 3
template <class T>
void stage_streaming_(PipelineState<T>& s);  // 7
template <class T>
void stage_measured_calibration_(PipelineState<T>& s);  // 8
template <class T>
void stage_steering_(PipelineState<T>& s);  // 9
template <class T>
void stage_measured_beam_(PipelineState<T>& s);  // 10
template <class T>
void stage_adaptive_beam_(PipelineState<T>& s);  // 11
template <class T>
void stage_wind_(PipelineState<T>& s);  // 12
template <class T>
void stage_multiframe_mvdr_(PipelineState<T>& s);  // 13
template <class T>
void stage_stationary_nr_(PipelineState<T>& s);  // 14
template <class T>
void stage_post_filter_(PipelineState<T>& s);  // 15
template <class T>
void stage_neural_(PipelineState<T>& s);  // 16
template <class T>
void stage_speech_protection_(PipelineState<T>& s);  // 17
template <class T>
void stage_dynamic_post_(PipelineState<T>& s);  // 18
template <class T>
void stage_fixed_wiener_(PipelineState<T>& s);  // 19
template <class T>
void stage_front_mask_(PipelineState<T>& s);  // 20
template <class T>
void stage_directional_mask_(PipelineState<T>& s);  // 21
template <class T>
void stage_harmonic_comb_(PipelineState<T>& s);  // 22
template <class T>
void stage_band_gate_(PipelineState<T>& s);  // 23
template <class T>
void stage_matching_eq_(PipelineState<T>& s);  // 24
template <class T>
void stage_band_gain_(PipelineState<T>& s);  // 25
template <class T>
void stage_long_term_shaping_(PipelineState<T>& s);  // 27
template <class T>
void stage_level_control_(PipelineState<T>& s);  // 28
template <class T>
void stage_export_(PipelineState<T>& s);  // 30
template <class T>
void stage_synthesis_(PipelineState<T>& s);  // 26
template <class T>
void stage_output_level_(PipelineState<T>& s);  // 29

// ---- Helpers shared by the stages ----

// Channels `keep` of X (F, T, M), in that order.
template <class S>
NdArray<S> select_channels_(const NdArray<S>& X, const std::vector<Index>& keep);
// Channel m of X (F, T, M) as (F, T).
template <class S>
NdArray<S> channel_(const NdArray<S>& X, Index m);
// Per bin and frame y = w^H x of the weights w (F, M) and the spectrum X (F, T, M), in double precision.
template <class S>
ComplexGrid apply_weights_(const ComplexGrid& w, const NdArray<S>& X);
// The 90th percentile of per-frame values.
double p90_(const std::vector<double>& v);
// The channel of largest mean power of P (F, T, M); the first on ties.
template <class S>
Index loudest_channel_(const NdArray<S>& P);
// The provisional reference, N0 and p0 of the state's P (steps 2-4 of the statistics stage).
template <class T>
void reference_statistics_(PipelineState<T>& s);
// The positions kept by vetting cons at ratio with the requested reference (analysed position) put back; empty
// result or all positions mean nothing is dropped.
std::vector<Index> vetted_positions_(const std::vector<double>& cons, double ratio,
                                     std::optional<long long> ref_channel);
// The analysed positions that survived vetting, ascending (kept position k is element k).
std::vector<Index> kept_positions_(const std::vector<Index>& dropped, Index kept_count);
// The source column of every analysed position: channels, or 0 ... columns - 1.
std::vector<long long> source_columns_(const ProcessArgs& args);

// Mean power over the M - 1 null beams of the steering d (F, M) per bin and frame of X (F, T, M).
template <class S>
BinGrid<double> null_beam_power_(const NdArray<S>& X, const ComplexGrid& d);
// The first `frames` frames of a (F, T) grid, its last frame repeated when it has fewer.
BinGrid<double> first_frames_(const BinGrid<double>& a, Index frames);
// Gtot cut to the frames both grids have, times g.
void multiply_frames_(BinGrid<double>& Gtot, const BinGrid<double>& g);
// The frames X, Y and Gtot all have (the neural stage may have shortened Y and Gtot).
template <class T>
Index common_frames_(const PipelineState<T>& s);
// d_cal, refused with InvalidValueError unless it is (F, M) for this analysis.
template <class T>
const ComplexGrid& checked_steering_(const PipelineState<T>& s);
// The frames of the labelled "noise" span below `frames`, or nothing when no such span was given.
template <class T>
std::optional<std::vector<Index>> labelled_noise_frames_(const PipelineState<T>& s, Index frames);
// Hangover over frames: g[f, t] = max(g[f, t], g[f, t - 1]*(1 - 1/H)), in order.
void hangover_(BinGrid<double>& g, long long H);
// The geometric mean of a forward and a backward one-pole smoother with coefficient `at`.
BinGrid<double> zero_phase_smooth_(const BinGrid<double>& g, double at);

// The band gate's asymmetric smoother: acc = x[0]; a = a_up when x[t] > acc, else a_dn; acc = a*acc + (1-a)*x[t].
// Throws InvalidValueError for no values.
std::vector<double> smooth_asym_(const std::vector<double>& x, double a_up, double a_dn);
// The bins of each gate band (log-spaced 300-4000 Hz; lower edge included, upper excluded). Throws
// InvalidValueError naming the band when one holds no bin.
std::vector<std::vector<Index>> gate_band_bins_(Index F, long long sr, long long nfft, long long bands);
// The speech flag per frame and the thresholds (dB) of the band gate's decision.
struct GateDecision {
    std::vector<bool> speech;
    std::vector<double> thresholds;
};
GateDecision gate_decision_(const std::vector<std::vector<double>>& r_bands, const UBFConfig& cfg, double a_up,
                            double a_dn, const std::optional<std::vector<Index>>& ni,
                            const std::optional<std::vector<double>>& stored_thr);
// The gate position per frame (0 closed ... 1 open): look-ahead la, hold `hang` frames, `att`-frame average.
std::vector<double> gate_position_(std::vector<bool> speech, Index hang, Index att, Index la);
// The pause tilt: Gtot[i, t] *= 10^(tilt(f_i)*(1 - gclip[t])/20), full tilt_db four octaves above 1 kHz.
void pause_tilt_(BinGrid<double>& Gtot, const std::vector<double>& gclip, long long sr, long long nfft, double tilt_db);

// The harmonic comb's pitch of one frame from its band-limited autocorrelation (lag 0 first): the first
// largest value over the lags lag_lo ... min(lag_hi, size) - 1, its ratio to lag 0, f0 and the voicing.
struct FramePitch {
    Index k = 0;
    double conf = 0.0, f0 = 0.0;
    bool voiced = false;
};
FramePitch frame_pitch_(std::span<const double> ac, Index lag_lo, Index lag_hi, long long sr);
// The raw comb gain per bin of a voiced frame with fundamental f0.
std::vector<double> comb_gain_(Index F, long long sr, long long nfft, double f0, const UBFConfig& cfg);

// The full and the short debug records of a finished state.
template <class T>
DebugRecord full_debug_record_(PipelineState<T>& s);
template <class T>
DebugRecord short_debug_record_(PipelineState<T>& s);

}  // namespace kvr::calibrator

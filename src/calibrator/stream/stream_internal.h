#pragma once
// Internals of the real-time engine UBFStream (module "stream"), reachable from its stages and tests: the causal
// minimum tracker, the one-frame smoothing across frequency, the bounded diagnostic series and the engine's whole
// state. A trailing underscore marks a member the engine keeps to itself; an absent value is std::nullopt
// throughout.
// Thread rules: as UBFStream: one thread drives an engine (and its state) at a time; no locks.
#include <array>
#include <memory>
#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "calibrator/record/calfile.h"
#include "dsp/fft.h"
#include "calibrator/base/nd_array.h"
#include "calibrator/stream/stream.h"
#include "common/parallel_for.h"
#include "calibrator/record/ubf_config.h"

namespace kvr::calibrator::stream {

using cplx = std::complex<double>;
using CArray = NdArray<cplx>;
using RVec = std::vector<double>;
using Mask = std::vector<bool>;

// Causal minimum statistics over about `win` frames, held as at most U finished sub-window minima plus the
// running minimum of the sub-window under way. A seed counts as one finished sub-window. All storage is made at
// construction: update() allocates nothing.
class MinTracker {
public:
    static constexpr int U = 4;

    // `shape` bins, window `win` frames (sub = max(1, win / 4)), coefficient `alpha`, optional seed of `shape`
    // values. Throws InvalidValueError for a negative shape or a seed of another length.
    MinTracker(Index shape, long long win, double alpha, const std::optional<RVec>& init = std::nullopt);

    // Smooths P (the tracker's length) into the running minimum and returns this frame's floor estimate, valid
    // until the next update.
    const RVec& update(std::span<const double> P);

    long long sub() const { return sub_; }
    double alpha() const { return alpha_; }
    long long frames() const { return k_; }
    // The smoothed periodogram; absent before the first update.
    std::optional<RVec> acc() const { return has_acc_ ? std::optional<RVec>(acc_) : std::nullopt; }
    // The stored sub-window minima, oldest first.
    std::vector<RVec> mins() const;

    bool operator==(const MinTracker&) const = default;

private:
    long long sub_;
    double alpha_;
    bool has_acc_ = false;
    RVec acc_;
    RVec cur_;
    std::array<RVec, U + 1> ring_;  // stored minima; ring_[(first_ + i) % (U + 1)] is the i-th oldest
    int first_ = 0;
    int stored_ = 0;
    long long k_ = 0;
    RVec estimate_;
};

// Moving average of `bins` taps of 1/bins across v, zero-padded and centred (h = bins / 2 taps below), into
// `out` (v's length; may not alias v). bins <= 1 copies v.
void smooth1_(std::span<const double> v, long long bins, std::span<double> out);
RVec smooth1_(std::span<const double> v, long long bins);

// An append-only diagnostic series of rows of `width` values that keeps at most `capacity` newest rows, so a
// stream running for hours holds bounded memory. Storage grows by doubling until full, then rows are
// overwritten oldest first; clear() keeps the storage.
class BoundedSeries {
public:
    // The number of newest entries every engine series keeps: 2^20 frames, over three hours at 48 kHz with a
    // hop of 512 and nine hours at 16 kHz.
    static constexpr std::size_t DEFAULT_CAPACITY = std::size_t{1} << 20;

    explicit BoundedSeries(std::size_t width = 1, std::size_t capacity = DEFAULT_CAPACITY);
    void push(std::span<const double> row);
    void push(double value) { push(std::span<const double>(&value, 1)); }
    void clear();
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::size_t width() const { return width_; }
    std::size_t capacity() const { return capacity_; }
    // Row i, 0 the oldest kept.
    std::span<const double> row(std::size_t i) const;
    double value(std::size_t i) const { return row(i)[0]; }
    double latest() const { return row(count_ - 1)[0]; }
    std::vector<double> values() const;                                      // first value of every row, oldest first
    std::size_t bytes() const { return data_.capacity() * sizeof(double); }  // storage held

    bool operator==(const BoundedSeries& other) const;

private:
    std::size_t width_, capacity_;
    std::vector<double> data_;
    std::size_t head_ = 0;  // index of the oldest row once the storage is full
    std::size_t count_ = 0;
};

// The front-mask record: the omni column, the directional columns taking part and the talker's lobe of each.
struct FrontMask {
    int omni = 0;
    std::vector<int> grads;
    RVec sign;
    bool operator==(const FrontMask&) const = default;
};

// The LF-burst partition: bins 0 .. k-1, their attenuation weights and the sub-bands (start, end exclusive).
struct LfBurst {
    Index k = 0;
    RVec w;
    std::vector<std::pair<Index, Index>> bands;
    std::vector<Index> band_of;  // the band of each bin below k
    bool operator==(const LfBurst&) const = default;
};

// The LF-burst correction of the current frame: the low bins it covers, their weights and the values they take.
struct LfBurstOut {
    Index k = 0;
    RVec wf;
    std::vector<cplx> Xo;
    bool operator==(const LfBurstOut&) const = default;
};

// Everything a frame carries to the next, set by reset(). Two engines built alike and reset compare equal.
struct RunState {
    // Buffers and bookkeeping.
    RVec buf;  // input history, row-major (rows, M) with room for nfft rows; its first nfft rows are a frame
    long long buf_rows = 0;
    RVec ola, olanorm;
    long long discard = 0, n_in = 0, n_out = 0;
    std::optional<NdArray<double>> hp_zi;
    CArray xh;  // (delay + taps, F, M) recent spectra: entry j (the frame j + 1 back) at slot (xh_head + j) % count
    long long xh_head = 0;
    // Accumulators of the gain stages.
    std::optional<RVec> acc_stat, acc_ndyn, acc_dyn_g, dyn_hang_prev, gate_acc, dd_prev;
    long long gate_hold = 0;
    double gate_peak = 0.0;
    RVec gate_ring;
    double gg_db = 0.0;
    double wind_acc = 0.0;
    std::optional<RVec> wind_exc_acc;
    std::optional<int> wind_pick;
    bool flushed = false;
    // Working calibration values.
    RVec nb;
    std::optional<RVec> kappa, gate_thr;
    // Live trackers.
    std::optional<MinTracker> trk_b, trk_n;
    long long n_pause = 0;
    std::optional<RVec> nb_pm;
    // AGC and level anchor.
    double agc_db = 0.0, agc_speech_s = 0.0, sp_p = 0.0;
    std::optional<double> agc_lvl;
    double agc_prev = 1.0;
    bool kp_fresh = false;
    double lvl_off = 0.0;
    std::optional<double> lvl_sp, lvl_ref;
    bool calm_fresh = false;
    RVec kp_b, kp_n;
    // Wind.
    std::optional<double> calm_lf;
    std::optional<RVec> calm_lf_ch;
    std::optional<double> lfmid_env;
    bool heavy_state = false;
    double heavy = 0.0;
    // Front mask and pauses.
    std::optional<RVec> fm_acc, fm_raw;
    double fm_auto = 0.0;
    long long pf_run = 0;
    bool last_pause = true;
    std::optional<CArray> ng_Phi;
    // Adaptive blocking matrix (present when B is present and M >= 2).
    std::optional<CArray> abm_zy;
    std::optional<RVec> abm_yy;
    // LF burst.
    double lb_a = 0.0;
    std::optional<LfBurstOut> lb_out;  // storage of the correction, made on the first frame
    bool lb_out_active = false;        // a correction is present for this frame
    std::optional<RVec> lb_pb, lb_po;
    // Post-filter strengths for this stream.
    double stat_nr = 0.0, dyn_post = 0.0;
    std::optional<double> speech_floor_db;
    // Automatic noise-reduction strength.
    std::optional<double> nr_sp;
    double nr_s = 1.0, nr_spa = 0.0, nr_sa = 0.0;
    double ng_a = 0.0;
    // Live dereverberation (present when lw).
    std::optional<CArray> lw_G, lw_Ri;
    RVec lw_sp;                 // (bins,) sized at reset; meaningful once seeded
    bool lw_sp_seeded = false;  // by the first adapted frame since the reset
    double lw_r = 0.0;
    RVec lw_dr;
    double lw_ra = 0.0, lw_spa = 0.0;
    // Live beam (present when ln).
    std::optional<CArray> Phi, Rx;
    std::optional<RVec> Phi_s, Rx_s;
    long long ln_k = 0;

    bool operator==(const RunState&) const = default;
};

// The live beam: weights, their conjugate, the steering vector and the blocking matrix. Construction sets it from
// the calibration; reset restores it when live nulls run.
struct BeamState {
    CArray w, wc;                 // (F, M)
    std::optional<CArray> d;      // (F, M) working steering (live nulls only)
    std::optional<CArray> B, Bc;  // (F, M, M - 1)
    bool operator==(const BeamState&) const = default;
};

// The diagnostic series that reset empties.
struct TraceSeries {
    BoundedSeries lb_trace{1}, lb_ex{1}, snr_trace{1}, wpe_trace{1}, wpe_dr_trace{1};
    std::size_t bytes() const {
        return lb_trace.bytes() + lb_ex.bytes() + snr_trace.bytes() + wpe_trace.bytes() + wpe_dr_trace.bytes();
    }
    bool operator==(const TraceSeries&) const = default;
};

// The per-frame values passed from stage to stage, sized at construction.
// The live dereverberation's bins run in this many groups, each on a thread of the engine's pool with scratch of
// its own (on one thread, one group after another: the same bits either way).
inline constexpr std::size_t LIVE_WPE_GROUPS = 8;

struct FrameScratch {
    RVec samples;            // nfft: one capsule's windowed frame
    std::vector<cplx> spec;  // F: one capsule's spectrum
    std::vector<cplx> X;     // (F, M) row-major: the frame's spectrum
    std::vector<cplx> Y;     // F: beam output
    RVec Py, Gtot;           // F
    std::vector<cplx> Zn;    // (F, M - 1) row-major: null-beam reference, valid while has_Zn
    bool has_Zn = false;
    RVec det, Pn_now, Nn_min;  // F: detection floor, null-beam power and its minimum (live floor); det also Ndyn
    bool pause_now = false;
    RVec g, g2;                       // F: a gain before and after smoothing across frequency
    RVec lb_ex, lb_sorted;            // per LF-burst band: the excess in dB, and sorted
    std::vector<char> band_has_bins;  // per gate band
    RVec lf_ch, per_capsule;          // M: low-band level per capsule (dB); a per-capsule working value
    std::vector<cplx> xx;             // (F, M, M): the frame's outer products (live nulls and steering)
    std::vector<char> ok;             // F: bins whose live noise covariance is old enough to solve
    // (LIVE_WPE_GROUPS, K): per group of bins, the stacked delayed frames, the RLS gain, v^H Ri (live
    // dereverberation)
    std::vector<cplx> lw_v, lw_Riv, lw_u;
    std::vector<cplx> lw_y, lw_z;  // (live bins, M): observed spectrum and prediction error
    double nr_s = 1.0;
    double h_bypass = 0.0;
    std::vector<cplx> wc;           // (F, M): the weights applied this frame (noise guard)
    std::vector<cplx> ng_D, ng_PD;  // M: the noise guard's blocked direction and its covariance product
    std::vector<cplx> Z;            // F: output spectrum
    RVec out;                       // nfft: synthesised frame
    RVec y;                         // hop: the frame's output
    void size(Index nfft, Index hop, Index F, Index M);
    void size_bands(std::size_t lf_bands, std::size_t gate_bands);
    void size_live_dereverb(std::size_t K, std::size_t bins, std::size_t M);
};

// The frame step's stages, in order, for the optional per-stage timing of benchmarks.
enum class Stage : int {
    Analysis,
    Dereverb,
    Beam,
    LfBurst,
    WindDetect,
    WindFallback,
    NullBeam,
    LiveFloor,
    NrStrength,
    StationaryNr,
    DynamicPost,
    BandGate,
    FrontMask,
    LiveBeam,
    OutputGains,
    Synthesis,
    LevelAnchor,
    Agc,
    Count
};
inline constexpr const char* STAGE_NAMES[] = {
    "analysis",   "dereverberation",     "beam",         "LF burst",      "wind detection",      "wind fallback",
    "null beam",  "live floor",          "NR strength",  "stationary NR", "dynamic post filter", "band gate",
    "front mask", "live nulls/steering", "band gain/EQ", "synthesis",     "level anchor",        "live AGC"};

// Accumulated seconds per stage while enabled (off by default: the frame step then reads no clock).
struct StageClock {
    bool enabled = false;
    std::array<double, static_cast<int>(Stage::Count)> seconds{};
};

struct StreamState {
    CalFile cal;
    UBFConfig cfg;
    bool use_eq = true, use_agc = true;
    long long sr = 0, nfft = 0, hop = 0, M = 0, F = 0;
    // Framing and stored calibration.
    RVec win, w2;
    BeamState beam;
    std::optional<RVec> eq;
    std::optional<CArray> g_wpe;  // (F, taps * M, M)
    long long wpe_taps = 10, wpe_delay = 3;
    double agc_lin = 1.0;
    std::optional<RVec> band;
    RVec f;
    std::vector<Mask> gate_masks;
    // Gate, wind, high-pass and noise-reduction constants.
    double a_up = 0, a_dn = 0;
    long long gate_hang = 1, gate_att = 1;
    double gate_floor = 0, gg_up = 0, gg_dn = 0;
    Mask wind_lo;
    RVec wind_band;
    std::optional<int> omni_ch;
    std::optional<double> wind_lf_ref, wind_gain;
    std::optional<RVec> wind_gain_ch;
    double wind_a = 0;
    bool wind_on = false;
    std::optional<NdArray<double>> hp_sos;
    double stat_floor = 0, dyn_floor = 0, dyn_xi_min = 0, a_stat = 0, a_dyn_n = 0, a_dyn_g = 0;
    RVec nb_cal;
    std::optional<RVec> kappa_cal, thr_cal;
    // Live tracking, level, AGC, heavy wind and LF burst.
    bool live = false;
    long long live_win = 4;
    double live_alpha = 0;
    Mask speech_band;
    double a_pause = 0, lvl_a = 0, abm_a = 0, sp_up = 0, sp_dn = 0, agc_db0 = 0;
    Mask lf_band, mid_band;
    bool heavy_on = false;
    double a_env_up = 0, a_env_dn = 0, a_heavy = 0, a_calm = 0;
    std::optional<LfBurst> lb;
    double lb_rel = 0;
    // Front mask and front gate (set when fm is present).
    std::optional<FrontMask> fm;
    double fm_floor = 0, fm_a = 0, fm_au = 0;
    Mask fm_hi, fm_mid;
    double fm_auto_up = 0;
    std::optional<double> fm_bg;  // carried across reset
    double fg = 0.0;              // front gate factor 0 (open) .. 1; carried across reset
    double fg_up = 0, fg_dn = 0, fm_bg_a = 0, fm_auto_dn = 0;
    // Live dereverberation.
    bool lw = false;
    std::vector<Index> lw_bins;
    // The threads its bin groups run on, kept for the engine's life (none with live dereverberation off or a
    // thread limit of 1).
    std::unique_ptr<parallel::WorkerPool> lw_pool;
    double lw_alpha = 0;
    // Live nulls and live steering.
    bool ln = false;
    std::optional<CArray> w_cal, d_cal;
    double ln_a = 0;
    bool ls = false;
    double ls_a = 0;
    int ref = 0;
    std::vector<int> sign_caps;

    RunState run;
    TraceSeries traces;

    // Frame work (made at construction; never reallocated per frame).
    dsp::RealFft<double> fft;
    FrameScratch frame;
    StageClock clock;
    explicit StreamState(const CalFile& c, int fft_size) : cal(c), fft(fft_size) {}
};

// The bins of a mask, ascending.
std::vector<Index> mask_bins(const Mask& mask);

// The reset of an engine's state (both halves), as UBFStream::reset runs it.
void reset_state(StreamState& s);

// The frame step: runs the first nfft rows of run.buf through every stage and returns the frame's hop of output
// (frame.y, valid until the next frame). Appends to `trace` and `agc_trace` while they are installed.
std::span<const double> advance(StreamState& s, std::optional<std::vector<FrameRecord>>& trace,
                                std::optional<std::vector<AgcRecord>>& agc_trace);

// The level anchor in dB: the talker's level above the calibration talker once heard, before that the live floor
// above the calibration floor in the speech band (0 to 30 dB), 0 without a stored speech-band level.
double level_anchor(const StreamState& s);

// The stages of the frame step that this module's files implement (frame_step.cpp).
void stage_dereverb_stored(StreamState& s);
void stage_beam(StreamState& s);
void stage_output_gains(StreamState& s);
void stage_level_anchor(StreamState& s);
// noise_stages.cpp
// The log-spectral-amplitude gain of one bin: xi/(1 + xi) * exp(0.5 * E1(v)), v = clip(xi*gamma/(1 + xi), 1e-6, 500).
double lsa_bin_gain(double xi, double gamma);
void stage_null_beam(StreamState& s);
void stage_live_floor(StreamState& s);
void stage_nr_strength(StreamState& s);
void stage_stationary_nr(StreamState& s);
void stage_dynamic_post(StreamState& s);
// deciding_stages.cpp
void stage_lf_burst(StreamState& s);
void stage_band_gate(StreamState& s);
void stage_front_mask(StreamState& s);
// wind_stages.cpp
void stage_wind_detect(StreamState& s);
void stage_wind_fallback(StreamState& s);
void stage_agc(StreamState& s, std::optional<std::vector<AgcRecord>>& agc_trace);
// live_beam.cpp
void stage_live_beam(StreamState& s);
// live_wpe.cpp
// The blend weight of the live dereverberation (trust or auto pair); nothing when neither pair is set.
std::optional<double> live_blend_weight(const StreamState& s);
void stage_dereverb_live(StreamState& s);

}  // namespace kvr::calibrator::stream

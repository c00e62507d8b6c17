// UBFStream: construction in the engine's order, reset and the read-only facts.
#include "calibrator/stream/stream.h"

#include "calibrator/stream/construction_internal.h"
#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

namespace {

std::unique_ptr<StreamState> build_state(const CalFile& cal, const std::optional<UBFConfig>& cfg,
                                         std::optional<long long> sr, bool eq, bool agc) {
    const UBFConfig resolved = cfg.value_or(UBFConfig{});
    const long long rate = sr.value_or(0) != 0 ? *sr : cal.sr;
    check_calibration(cal, resolved, rate);
    const MetaReader meta(cal.meta);
    const auto signature = read_front_signature(meta, cal.w->dim(1));
    auto state = std::make_unique<StreamState>(cal, static_cast<int>(cal.nfft));
    build_framing(*state, resolved, rate, eq, agc);
    state->frame.size(state->nfft, state->hop, state->F, state->M);
    build_constants(*state);
    build_live(*state);
    if (state->lb) state->traces.lb_ex = BoundedSeries(state->lb->bands.size());
    build_front_and_live_beam(*state, signature);
    state->frame.size_bands(state->lb ? state->lb->bands.size() : 0, state->gate_masks.size());
    if (state->lw) {
        state->frame.size_live_dereverb(static_cast<std::size_t>(state->wpe_taps * state->M), state->lw_bins.size(),
                                        static_cast<std::size_t>(state->M));
        const auto threads = std::min<std::size_t>({parallel::thread_count(), LIVE_WPE_GROUPS, state->lw_bins.size()});
        if (threads > 1) state->lw_pool = std::make_unique<parallel::WorkerPool>(static_cast<unsigned>(threads));
    }
    reset_state(*state);
    return state;
}

}  // namespace

UBFStream::UBFStream(const CalFile& cal, const std::optional<UBFConfig>& cfg, std::optional<long long> sr, bool eq,
                     bool agc)
    : state_(build_state(cal, cfg, sr, eq, agc)) {}

UBFStream::~UBFStream() = default;
UBFStream::UBFStream(UBFStream&&) noexcept = default;
UBFStream& UBFStream::operator=(UBFStream&&) noexcept = default;

void UBFStream::reset() { reset_state(*state_); }

long long UBFStream::sr() const { return state_->sr; }
long long UBFStream::nfft() const { return state_->nfft; }
long long UBFStream::hop() const { return state_->hop; }
long long UBFStream::channels() const { return state_->M; }
long long UBFStream::bins() const { return state_->F; }
long long UBFStream::latency_samples() const { return state_->nfft - state_->hop; }
const CalFile& UBFStream::cal() const { return state_->cal; }
const UBFConfig& UBFStream::cfg() const { return state_->cfg; }
bool UBFStream::use_eq() const { return state_->use_eq; }
bool UBFStream::use_agc() const { return state_->use_agc; }

}  // namespace kvr::calibrator::stream

// Construction of UBFStream: the calibration checked against its framing and capsule count, then the members in
// the engine's order (framing and stored calibration; gate, wind, high-pass and noise-reduction constants; live
// tracking, level, AGC, heavy wind and LF burst; front mask, live dereverberation, live nulls and steering).
#include <cmath>
#include <string>
#include <utility>

#include "calibrator/base/filters.h"
#include "calibrator/stages/beamformer.h"
#include "calibrator/stages/stft_internal.h"
#include "calibrator/stream/construction_internal.h"
#include "calibrator/stream/stream_internal.h"
#include "common/text_forms.h"

namespace kvr::calibrator::stream {

namespace {

using json = nlohmann::ordered_json;

[[noreturn]] void refuse(const std::string& message) { throw InvalidValueError(message); }

std::string shape_text(const Shape& shape) {
    std::string out = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(shape[i]);
    }
    return out + (shape.size() == 1 ? ",)" : ")");
}

template <class S>
void require_shape(const std::optional<NdArray<S>>& array, const std::string& field, const Shape& expected) {
    if (array && array->shape() != expected) {
        refuse("calibration " + field + " must be " + shape_text(expected) + ", got " + shape_text(array->shape()));
    }
}

void require_capsule(long long value, long long M, const std::string& field) {
    if (value < 0 || value >= M) {
        refuse("calibration " + field + " must be a capsule 0.." + std::to_string(M - 1) + ", got " +
               std::to_string(value));
    }
}

RVec as_reals(const NdArray<double>& a) { return a.values(); }

Mask band_mask(const RVec& f, double lo, double hi) {
    Mask m(f.size());
    for (std::size_t k = 0; k < f.size(); ++k) m[k] = f[k] > lo && f[k] < hi;
    return m;
}

// Frames of a duration in milliseconds: ms / 1000 * sr / hop, truncated, at least 1.
long long frames_of_ms(double ms, long long sr, long long hop) {
    const double frames = ms / 1000.0 * static_cast<double>(sr) / static_cast<double>(hop);
    const double whole = std::trunc(frames);
    return whole < 1.0 ? 1 : static_cast<long long>(whole);
}

}  // namespace

// ---- the calibration's meta map, read with its types checked ----

MetaReader::MetaReader(const json& meta) {
    if (meta.is_null()) return;
    if (!meta.is_object()) refuse("calibration meta must be a map");
    meta_ = &meta;
}

const json* MetaReader::find(const std::string& key) const {
    if (meta_ == nullptr) return nullptr;
    const auto it = meta_->find(key);
    if (it == meta_->end() || it->is_null()) return nullptr;
    return &*it;
}

bool MetaReader::has_key(const std::string& key) const { return meta_ != nullptr && meta_->contains(key); }

std::optional<double> MetaReader::number(const std::string& key) const {
    const json* v = find(key);
    if (v == nullptr) return std::nullopt;
    if (!v->is_number()) refuse("calibration meta " + key + " must be a number");
    return v->get<double>();
}

std::optional<long long> MetaReader::integer(const std::string& key) const {
    const json* v = find(key);
    if (v == nullptr) return std::nullopt;
    return json_integer(*v, "calibration meta " + key);
}

std::optional<RVec> MetaReader::number_list(const std::string& key) const {
    const json* v = find(key);
    if (v == nullptr) return std::nullopt;
    return json_number_list(*v, "calibration meta " + key);
}

long long json_integer(const json& v, const std::string& what) {
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15) return static_cast<long long>(d);
    }
    refuse(what + " must be an integer");
}

RVec json_number_list(const json& v, const std::string& what) {
    if (!v.is_array()) refuse(what + " must be a list of numbers");
    RVec out;
    out.reserve(v.size());
    for (const json& item : v) {
        if (!item.is_number()) refuse(what + " must be a list of numbers");
        out.push_back(item.get<double>());
    }
    return out;
}

// ---- checks that come before anything is built ----

void check_calibration(const CalFile& cal, const UBFConfig& cfg, long long sr) {
    if (!cal.w) refuse("calibration has no beam weights (w)");
    if (cal.w->ndim() != 2) refuse("calibration w must be a two-dimensional matrix, got " + shape_text(cal.w->shape()));
    if (cal.nfft < 2 || cal.nfft % 2 != 0) refuse("calibration nfft must be an even number of at least 2");
    if (cal.hop < 1 || cal.hop > cal.nfft / 2) refuse("calibration hop must lie in 1..nfft/2");
    if (sr <= 0) refuse("stream sample rate must be positive");
    const Index F = cal.nfft / 2 + 1;
    const Index M = cal.w->dim(1);
    if (M < 1) refuse("calibration w must have at least one capsule column");
    require_shape(cal.w, "w", {F, M});
    if (!cal.nb) refuse("calibration has no noise floor (nb)");
    require_shape(cal.nb, "nb", {F});
    require_shape(cal.eq, "eq", {F});
    require_shape(cal.kappa, "kappa", {F});
    require_shape(cal.d, "d", {F, M});
    require_shape(cal.phi_prior, "phi_prior", {F, M, M});
    if (cal.gate_thr && cal.gate_thr->ndim() != 1) refuse("calibration gate_thr must be a list of values");
    if (cal.wpe_delay < 1) refuse("calibration wpe_delay must be at least 1");
    if (cal.wpe_taps < 0) refuse("calibration wpe_taps must not be negative");
    require_shape(cal.g_wpe, "g_wpe", {F, cal.wpe_taps * M, M});
    require_capsule(cal.ref, M, "ref");
    if (cfg.live_wpe && cfg.dereverb_delay < 1) refuse("dereverb_delay must be at least 1");
    if (cfg.live_wpe && cfg.dereverb_taps < 0) refuse("dereverb_taps must not be negative");
    if (cfg.live_wpe && !(cfg.live_wpe_tc_s > 0.0)) refuse("live_wpe_tc_s must be above 0 with live_wpe");
    if (cfg.live_agc && !(cfg.live_agc_attack_s > 0.0)) refuse("live_agc_attack_s must be above 0 with live_agc");
    if (cfg.live_nulls && cfg.live_nulls_every < 1) refuse("live_nulls_every must be at least 1 with live_nulls");
    if (cfg.live_steer && cfg.live_steer_max_dev && !(*cfg.live_steer_max_dev >= 0.0)) {
        refuse("live_steer_max_dev must not be negative");
    }

    const MetaReader meta(cal.meta);
    if (const auto omni = meta.integer("omni_ch")) require_capsule(*omni, M, "meta omni_ch");
    meta.number("wind_lf_ref");
    meta.number("wind_gain");
    for (const char* key : {"wind_gain_ch", "wind_lf_ref_ch"}) {
        const auto list = meta.number_list(key);
        if (list && !list->empty() && static_cast<Index>(list->size()) != M) {
            refuse(std::string("calibration meta ") + key + " must hold " + std::to_string(M) + " values, got " +
                   std::to_string(list->size()));
        }
    }
    for (const char* key : {"talker_level_db", "speech_band_db", "stat_nr", "dyn_post", "speech_floor_db"}) {
        meta.number(key);
    }
}

// The front signature under meta "front", checked where the engine will index capsules by it.
std::optional<FrontSignature> read_front_signature(const MetaReader& meta, long long M) {
    const json* front = meta.find("front");
    if (front == nullptr || (front->is_object() && front->empty())) return std::nullopt;
    if (!front->is_object()) refuse("calibration meta front must be a map");
    FrontSignature sig;
    const auto list_of = [&](const char* key) -> std::optional<RVec> {
        const auto it = front->find(key);
        if (it == front->end() || it->is_null()) return std::nullopt;
        return json_number_list(*it, std::string("calibration meta front ") + key);
    };
    if (const auto it = front->find("omni"); it != front->end() && !it->is_null()) {
        sig.omni = json_integer(*it, "calibration meta front omni");
        require_capsule(*sig.omni, M, "meta front omni");
    }
    if (const auto it = front->find("grads"); it != front->end() && !it->is_null()) {
        if (!it->is_array()) refuse("calibration meta front grads must be a list of integers");
        std::vector<long long> grads;
        for (const json& g : *it) {
            grads.push_back(json_integer(g, "calibration meta front grads"));
            require_capsule(grads.back(), M, "meta front grads");
        }
        sig.grads = std::move(grads);
    }
    sig.sign = list_of("sign");
    sig.lobe = list_of("lobe");
    return sig;
}

// ---- the members, in the engine's order ----

void build_framing(StreamState& s, const std::optional<UBFConfig>& cfg, long long sr, bool eq, bool agc) {
    const CalFile& cal = s.cal;
    s.cfg = cfg.value_or(UBFConfig{});
    s.use_eq = eq;
    s.use_agc = agc;
    s.sr = sr;
    s.nfft = cal.nfft;
    s.hop = cal.hop;
    s.M = cal.w->dim(1);
    s.F = s.nfft / 2 + 1;
    s.win.resize(static_cast<std::size_t>(s.nfft));
    s.w2.resize(s.win.size());
    const double pi = 3.141592653589793;
    for (long long n = 0; n < s.nfft; ++n) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(n) / static_cast<double>(s.nfft));
        s.win[n] = std::sqrt(hann);
        s.w2[n] = s.win[n] * s.win[n];
    }
    s.beam.w = *cal.w;
    s.beam.wc = s.beam.w;
    for (Index i = 0; i < s.beam.wc.size(); ++i) s.beam.wc[i] = std::conj(s.beam.wc[i]);
    s.run.nb = as_reals(*cal.nb);
    for (double& v : s.run.nb) v = std::max(v, 1e-20);
    if (cal.eq) s.eq = as_reals(*cal.eq);
    if (cal.d) {
        s.beam.B = blocking_matrix(*cal.d);
        s.beam.Bc = *s.beam.B;
        for (Index i = 0; i < s.beam.Bc->size(); ++i) (*s.beam.Bc)[i] = std::conj((*s.beam.Bc)[i]);
    }
    if (cal.kappa) s.run.kappa = as_reals(*cal.kappa);
    if (cal.gate_thr) s.run.gate_thr = as_reals(*cal.gate_thr);
    s.agc_lin = cal.gain_db ? std::pow(10.0, *cal.gain_db / 20.0) : 1.0;
    s.g_wpe = cal.g_wpe;
    s.wpe_taps = cal.wpe_taps;
    s.wpe_delay = cal.wpe_delay;
    const UBFConfig& c = s.cfg;
    s.f.resize(static_cast<std::size_t>(s.F));
    for (Index k = 0; k < s.F; ++k)
        s.f[k] = static_cast<double>(k) * static_cast<double>(s.sr) / static_cast<double>(s.nfft);
    if (c.lowpass_hz || c.highpass_hz) {
        s.band = band_gain_(s.F, s.sr, s.nfft, c.lowpass_hz, c.lowpass_slope_hz, c.highpass_hz, c.highpass_slope_hz);
    }
    const long long B = std::max<long long>(c.gate_bands, 1);
    std::vector<double> edges(static_cast<std::size_t>(B + 1));
    for (long long i = 0; i <= B; ++i) {
        edges[i] = 300.0 * std::pow(4000.0 / 300.0, static_cast<double>(i) / static_cast<double>(B));
    }
    edges.front() = 300.0;
    edges.back() = 4000.0;
    s.gate_masks.assign(static_cast<std::size_t>(B), Mask(s.f.size()));
    for (long long b = 0; b < B; ++b) {
        for (std::size_t k = 0; k < s.f.size(); ++k) s.gate_masks[b][k] = s.f[k] >= edges[b] && s.f[k] < edges[b + 1];
    }
}

void build_constants(StreamState& s) {
    const UBFConfig& c = s.cfg;
    const auto alpha = [&](double t) { return tc_to_alpha_(t, s.hop, s.sr); };
    s.a_up = alpha(c.gate_attack_tc_ms / 1000.0);
    s.a_dn = alpha(c.gate_release_tc_ms / 1000.0);
    s.gate_hang = frames_of_ms(c.gate_hang_ms, s.sr, s.hop);
    s.gate_att = frames_of_ms(c.gate_attack_ms, s.sr, s.hop);
    s.gate_floor = std::pow(10.0, c.gate_floor_db / 20.0);
    s.gg_up = alpha(c.gate_open_ms / 1000.0);
    s.gg_dn = alpha(c.gate_close_ms.value_or(0.0) / 1000.0);
    s.wind_lo = band_mask(s.f, 20.0, 300.0);
    s.wind_band.assign(s.f.size(), 0.0);
    for (std::size_t k = 0; k < s.f.size(); ++k) {
        if (c.wind_cutoff_hz > 0.0 && s.f[k] < c.wind_cutoff_hz) s.wind_band[k] = 1.0;
    }
    const MetaReader meta(s.cal.meta);
    if (const auto omni = meta.integer("omni_ch")) s.omni_ch = static_cast<int>(*omni);
    s.wind_lf_ref = meta.number("wind_lf_ref");
    s.wind_gain = meta.number("wind_gain");
    if (auto list = meta.number_list("wind_gain_ch"); list && !list->empty()) s.wind_gain_ch = std::move(*list);
    s.wind_a = std::exp(-static_cast<double>(s.hop) / (0.3 * static_cast<double>(s.sr)));
    s.wind_on = c.wind_fallback && s.M >= 2 && s.omni_ch.has_value() && s.wind_lf_ref.has_value();
    if (c.hp_hz > 0.0) s.hp_sos = butter2_highpass(c.hp_hz, static_cast<double>(s.sr));
    s.stat_floor = std::pow(10.0, c.calib_nr_floor_db / 20.0);
    s.dyn_floor = std::pow(10.0, c.dyn_floor_db / 20.0);
    s.dyn_xi_min = std::pow(10.0, c.dyn_xi_min_db / 10.0);
    s.a_stat = c.post_smooth_t;
    s.a_dyn_n = alpha(0.08);
    s.a_dyn_g = c.dyn_smooth_t;
    if (!c.stream_wpe) s.g_wpe.reset();
    s.nb_cal = s.run.nb;
    s.kappa_cal = s.run.kappa;
    s.thr_cal = s.run.gate_thr;
}

// The LF-burst partition over the bins below and at the upper edge of lf_burst_hz.
LfBurst lf_burst_partition(const RVec& f, RealPair edges_hz) {
    const auto [lo, hi] = edges_hz;
    const Index F = static_cast<Index>(f.size());
    RVec shape(f.size());
    for (Index k = 0; k < F; ++k) {
        const double t = (hi - f[k]) / std::max(hi - lo, 1e-06);
        shape[k] = f[k] < 20.0 ? 1.0 : std::clamp(t, 0.0, 1.0);
    }
    const auto first_at_or_above = [&](double hz) {
        Index k = 0;
        while (k < F && !(f[k] >= hz)) ++k;
        return k;
    };
    LfBurst lb;
    lb.k = first_at_or_above(hi) + 1;
    std::vector<Index> idx;
    for (double cut : {0.0, 100.0, 200.0, 350.0}) {
        if (cut < hi) idx.push_back(first_at_or_above(cut));
    }
    idx.push_back(lb.k);
    for (std::size_t i = 0; i + 1 < idx.size(); ++i) {
        lb.bands.emplace_back(idx[i], idx[i + 1]);
        for (Index b = idx[i]; b < idx[i + 1]; ++b) lb.band_of.push_back(static_cast<Index>(i));
    }
    lb.w.assign(shape.begin(), shape.begin() + std::min(lb.k, F));
    return lb;
}

void build_live(StreamState& s) {
    const UBFConfig& c = s.cfg;
    const auto alpha = [&](double t) { return tc_to_alpha_(t, s.hop, s.sr); };
    s.live = c.live_noise || c.live_kappa || c.live_gate || c.live_agc;
    const double win = std::trunc(c.live_noise_win_s * static_cast<double>(s.sr) / static_cast<double>(s.hop));
    s.live_win = win < 4.0 ? 4 : static_cast<long long>(win);
    s.live_alpha = alpha(c.live_noise_tc_s);
    s.speech_band = band_mask(s.f, 300.0, 4000.0);
    s.a_pause = alpha(c.live_pause_tc_s);
    s.lvl_a = alpha(1.0);
    s.abm_a = alpha(c.abm_tc_s);
    s.sp_up = alpha(0.01);
    s.sp_dn = alpha(0.15);
    s.agc_db0 = s.cal.gain_db.value_or(0.0);
    s.lf_band = band_mask(s.f, 20.0, 150.0);
    s.mid_band = band_mask(s.f, 500.0, 2000.0);
    s.heavy_on = c.wind_heavy_stream && c.wind_switch_lfmid_db.has_value() && s.wind_on;
    s.a_env_up = alpha(0.1);
    s.a_env_dn = alpha(3.0);
    s.a_heavy = alpha(0.3);
    s.a_calm = alpha(10.0);
    if (c.lf_burst && s.M >= 2) {
        const double nyquist = static_cast<double>(s.sr) / 2.0;
        if (c.lf_burst_hz.second > nyquist)
            refuse("lf_burst_hz upper edge must not lie above " + text_forms::float_repr(nyquist) + " Hz");
        if (c.lf_burst_db.first == c.lf_burst_db.second) refuse("lf_burst_db must hold two different values");
        s.lb = lf_burst_partition(s.f, c.lf_burst_hz);
        if (s.lb->bands.size() < 2) refuse("lf_burst_hz must give at least two LF-burst bands");
        s.lb_rel = alpha(c.lf_burst_release_s);
    }
}

void build_front_and_live_beam(StreamState& s, const std::optional<FrontSignature>& sig) {
    const UBFConfig& c = s.cfg;
    const auto alpha = [&](double t) { return tc_to_alpha_(t, s.hop, s.sr); };
    if (c.stream_front_mask && sig && c.front_mask_floor_db) {
        if (!sig->omni || !sig->grads || !sig->sign) refuse("calibration meta front needs omni, grads and sign");
        const std::vector<long long>& grads = *sig->grads;
        if (grads.empty()) refuse("calibration meta front grads must name at least one capsule");
        if (sig->sign->size() != grads.size()) {
            refuse("calibration meta front sign must hold " + std::to_string(grads.size()) + " values");
        }
        RVec lobes = sig->lobe && !sig->lobe->empty() ? *sig->lobe : RVec(grads.size(), 1.0);
        if (lobes.size() < grads.size()) {
            refuse("calibration meta front lobe must hold " + std::to_string(grads.size()) + " values");
        }
        std::vector<std::size_t> keep;
        for (std::size_t i = 0; i < lobes.size(); ++i) {
            if (std::fabs(lobes[i]) >= c.front_mask_min_lobe) keep.push_back(i);
        }
        if (keep.empty()) {
            for (std::size_t i = 0; i < grads.size(); ++i) keep.push_back(i);
        }
        FrontMask fm;
        fm.omni = static_cast<int>(*sig->omni);
        for (std::size_t i : keep) {
            if (i >= grads.size())
                refuse("calibration meta front lobe must hold " + std::to_string(grads.size()) + " values");
            fm.grads.push_back(static_cast<int>(grads[i]));
            fm.sign.push_back((*sig->sign)[i]);
        }
        s.fm = std::move(fm);
        s.fm_floor = std::pow(10.0, *c.front_mask_floor_db / 20.0);
        s.fm_a = alpha(c.front_mask_smooth_s);
        s.fm_au = c.front_mask_up_s ? alpha(*c.front_mask_up_s) : s.fm_a;
        s.fm_hi = band_mask(s.f, 6000.0, INFINITY);
        s.fm_mid = band_mask(s.f, 1000.0, 4000.0);
        s.fm_auto_up = alpha(c.front_mask_auto_attack_s);
        s.fm_bg.reset();
        s.fg = 0.0;
        s.fg_up = alpha(c.front_gate_attack_s);
        s.fg_dn = alpha(c.front_gate_release_s);
        s.fm_bg_a = alpha(0.5);
        s.fm_auto_dn = alpha(c.front_mask_auto_release_s);
    }
    s.lw = c.live_wpe;
    if (s.lw) {
        s.g_wpe.reset();
        s.wpe_taps = c.dereverb_taps;
        s.wpe_delay = c.dereverb_delay;
        s.lw_bins.clear();
        for (Index k = 0; k < s.F; ++k) {
            if (s.f[k] > 50.0 && s.f[k] < c.dereverb_max_hz) s.lw_bins.push_back(k);
        }
        s.lw_alpha = std::exp(-static_cast<double>(s.hop) / (c.live_wpe_tc_s * static_cast<double>(s.sr)));
    }
    s.ln = c.live_nulls && s.cal.d.has_value() && s.M >= 2;
    if (s.ln) {
        s.beam.d = *s.cal.d;
        s.w_cal = s.beam.w;
        s.ln_a = alpha(c.live_nulls_tc_s);
        s.d_cal = *s.beam.d;
        s.ls = c.live_steer;
        s.ls_a = alpha(c.live_steer_tc_s);
        s.ref = static_cast<int>(s.cal.ref);
        s.sign_caps.clear();
        if (sig && sig->grads && sig->lobe) {
            const std::size_t n = std::min(sig->grads->size(), sig->lobe->size());
            for (std::size_t i = 0; i < n; ++i) {
                if (std::fabs((*sig->lobe)[i]) >= c.live_steer_sign_min)
                    s.sign_caps.push_back(static_cast<int>((*sig->grads)[i]));
            }
        }
    }
}

}  // namespace kvr::calibrator::stream

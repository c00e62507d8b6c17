#include "polar/polar_compute.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "common/errors.h"
#include "common/text_forms.h"
#include "polar/binning.h"
#include "polar/deconvolution.h"
#include "polar/polar_drive_internal.h"
#include "polar/polar_numeric_internal.h"
#include "polar/spectral_analysis.h"
#include "polar/stimuli.h"

namespace kvr::polar_pattern {

namespace {

constexpr double BAND_HIGH = 1.122462048309373;  // 2^(1/6)

using text_forms::format_fixed;

std::string gain_text(double gain_db) { return format_fixed(gain_db, 0, true); }

double wrap_angle(double a) {
    double m = std::fmod(a + 180.0, 360.0);
    if (m < 0) m += 360.0;
    return (m == 0.0 ? 0.0 : m) - 180.0;
}

double peak_of(const dsp::AudioBlock& out) {
    double peak = 0.0;
    for (float v : out.data) peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

dsp::AudioBlock scaled(const dsp::AudioBlock& x, float gain) {
    dsp::AudioBlock y = x;
    for (float& v : y.data) v = v * gain;
    return y;
}

std::vector<double> column_of(const dsp::AudioBlock& x, std::size_t c) {
    std::vector<double> col(x.frames());
    for (std::size_t n = 0; n < col.size(); ++n) col[n] = x.at(n, c);
    return col;
}

NdArray<double> db_of(NdArray<double> power) {
    for (double& v : power.data) v = _db(v);
    return power;
}

// |rfft(row, length)|^2 of every row of a [..., T] array (cut or zero-padded to `length`): [..., length/2+1].
NdArray<double> power_spectra(const NdArray<double>& rows, std::size_t length) {
    const std::size_t T = rows.shape.back(), R = rows.data.size() / std::max<std::size_t>(T, 1), bins = length / 2 + 1;
    NdArray<double> out{rows.shape, std::vector<double>(R * bins)};
    out.shape.back() = bins;
    for (std::size_t r = 0; r < R; ++r) {
        const auto X = numeric::rfft(std::span<const double>(rows.data.data() + r * T, std::min(T, length)), length);
        for (std::size_t j = 0; j < bins; ++j) out.data[r * bins + j] = std::norm(X[j]);
    }
    return out;
}

// Row `index` of the first axis of a [A, ...] array.
NdArray<double> slice(const NdArray<double>& a, std::size_t index) {
    const std::size_t per = a.data.size() / a.shape[0];
    return NdArray<double>{std::vector<std::size_t>(a.shape.begin() + 1, a.shape.end()),
                           std::vector<double>(a.data.begin() + index * per, a.data.begin() + (index + 1) * per)};
}

NdArray<double> stack(const std::vector<NdArray<double>>& blocks) {
    NdArray<double> out;
    out.shape = {blocks.size()};
    if (!blocks.empty()) out.shape.insert(out.shape.end(), blocks[0].shape.begin(), blocks[0].shape.end());
    for (const auto& b : blocks) out.data.insert(out.data.end(), b.data.begin(), b.data.end());
    return out;
}

class PolarRun {
public:
    PolarRun(const PolarRequest& req, const Measurement& meas, const ComputeOptions& options)
        : req_(req), meas_(meas), entry_(req.entry), options_(options) {}

    PolarResult run();

private:
    void tick(int done, PolarStep step, double angle_deg = 0.0, double gain_db = 0.0) const {
        if (options_.cancelled && options_.cancelled()) throw PolarCancelled();
        if (options_.progress) options_.progress(PolarProgress{step, done, total_, angle_deg, gain_db});
    }
    dsp::AudioBlock input_at(std::size_t a) const;
    void check_and_set_up();
    void calibrate();
    void run_angles();
    void sweep_curves();
    void speech_curves();
    void output_noise();
    void sensitivity_and_snr();

    const PolarRequest& req_;
    const Measurement& meas_;
    const PolarEntry& entry_;
    const ComputeOptions& options_;

    Drive drive_;
    int out_sr_ = 0, fs_ = 0, total_ = 0;
    bool speech_ = false;
    std::vector<double> stim_, reference_;
    // Computed once per run, used by every angle (the same numbers as recomputing them per angle).
    mutable std::optional<StimulusSpectrum> stim_spectrum_;
    std::optional<DeconvolutionReference> deconvolution_;
    std::size_t n_ = 0, front_idx_ = 0;
    double gain_db_ = 0.0;
    float gain_ = 1.0f;
    std::vector<bool> mask_;
    std::optional<std::string> ref_name_;
    std::vector<NdArray<double>> blocks_;  // per angle: [n_out, W] responses or [n_out, 513] spectra
    std::optional<std::vector<double>> front_in_;
    std::size_t n_out_ = 0;
    double nyq_ = 0.0;
    PolarResult result_;
};

dsp::AudioBlock PolarRun::input_at(std::size_t a) const {
    const std::size_t C = meas_.ir.shape[1], T = meas_.ir.shape[2];
    NdArray<double> h{{C, T}, std::vector<double>(meas_.response(a, 0), meas_.response(a, 0) + C * T)};
    if (!stim_spectrum_ || stim_spectrum_->response_length != T) stim_spectrum_ = stimulus_spectrum(stim_, T);
    const NdArray<double> recorded = fft_convolve(*stim_spectrum_, h);
    const dsp::AudioBlock wav = place_inputs(recorded, meas_.channels, entry_.binary_input_order, req_.cols);
    return resample(wav.view(), fs_, out_sr_);
}

void PolarRun::check_and_set_up() {
    if (req_.stimulus != STIMULI[0] && req_.stimulus != STIMULI[1])
        throw InvalidValueError("unknown stimulus " + text_forms::quoted(req_.stimulus));
    if (!entry_.runs())
        throw PolarError(PolarFault::NoMeasurement, entry_.skipped_reason.value_or("").empty()
                                                        ? "this mode has no measurement"
                                                        : *entry_.skipped_reason);
    if (entry_.binary_input_order.size() != req_.cols.size())
        throw PolarError(PolarFault::ChannelCount, std::to_string(entry_.binary_input_order.size()) +
                                                       " measurement channels for " + std::to_string(req_.cols.size()) +
                                                       " inputs");
    // Refused before any kit run: the steps below would index an empty list.
    if (meas_.angles.empty()) throw PolarError(PolarFault::NoAngles, "the measurement has no angles");
    if (meas_.channels.empty() || meas_.ir.shape.size() != 3 || meas_.ir.shape[2] == 0)
        throw PolarError(PolarFault::NoChannels, "the measurement has no channels");
    if (meas_.sample_rate <= 90)
        throw PolarError(PolarFault::RateTooLow,
                         "the measurement's sample rate of " + std::to_string(meas_.sample_rate) + " Hz is too low");
    speech_ = req_.stimulus == STIMULI[1];
    out_sr_ = req_.out_sr;
    fs_ = static_cast<int>(meas_.sample_rate);
    const auto* params = req_.iface ? &req_.iface->info().params : nullptr;
    const Differences diffs = reference_differences(params, &req_.config, entry_.reference_params);
    if (!diffs.empty()) {
        PolarWarning warning{PolarWarningKind::DiffersFromReference, {}, {}, 0.0, 0.0};
        for (const auto& [name, labels] : diffs) warning.differences.push_back({name, labels.first, labels.second});
        result_.warnings.push_back(std::move(warning));
    }
    if (!options_.drive && !req_.iface)
        throw PolarError(PolarFault::NoInterface, "the track has no kit interface to run");
    drive_ = options_.drive ? options_.drive : _default_drive(req_.iface, req_.cols, out_sr_, req_.config);
    stim_ = stimulus_signal(req_.stimulus, fs_, options_.speech_path);
    const std::vector<float> stim32(stim_.begin(), stim_.end());
    const dsp::AudioBlock ref = resample(dsp::AudioView::mono(stim32), fs_, out_sr_);
    reference_.assign(ref.data.begin(), ref.data.end());
    n_ = meas_.angles.size();
    total_ = static_cast<int>(n_ + 4 * CALIBRATION_GAINS_DB.size() + 1);
}

void PolarRun::calibrate() {
    const std::vector<double> probe = select_calibration_angles(meas_.angles);
    std::vector<std::size_t> probe_idx;
    for (double p : probe) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < n_; ++i)
            if (std::fabs(meas_.angles[i] - p) < std::fabs(meas_.angles[best] - p)) best = i;
        probe_idx.push_back(best);
    }
    std::vector<std::pair<std::size_t, dsp::AudioBlock>> inputs;
    for (std::size_t a : probe_idx)
        if (std::none_of(inputs.begin(), inputs.end(), [&](const auto& x) { return x.first == a; }))
            inputs.emplace_back(a, input_at(a));
    std::optional<double> chosen;
    int done = 0;
    for (double g : CALIBRATION_GAINS_DB) {
        const double gain = std::pow(10.0, g / 20.0);
        double peak = 0.0;
        for (std::size_t a : probe_idx) {
            tick(done, PolarStep::Calibrating, meas_.angles[a], g);
            const auto& input =
                std::find_if(inputs.begin(), inputs.end(), [&](const auto& x) { return x.first == a; })->second;
            peak = std::max(peak, peak_of(drive_(scaled(input, static_cast<float>(gain)).view())));
            ++done;
        }
        if (peak <= CALIBRATION_TARGET_PEAK) {
            chosen = g;
            break;
        }
    }
    if (!chosen)
        throw PolarError(PolarFault::Clips, "the output clips at every calibration gain down to " +
                                                gain_text(CALIBRATION_GAINS_DB.back()) + " dB");
    gain_db_ = *chosen;
    gain_ = static_cast<float>(std::pow(10.0, gain_db_ / 20.0));
}

void PolarRun::run_angles() {
    if (speech_) {
        mask_ = speech_frames(reference_);
        if (std::none_of(mask_.begin(), mask_.end(), [](bool b) { return b; }))
            throw PolarError(PolarFault::NoSpeech, "no speech frames in the clip");
    }
    for (std::size_t a = 1; a < n_; ++a)
        if (std::fabs(wrap_angle(meas_.angles[a])) < std::fabs(wrap_angle(meas_.angles[front_idx_]))) front_idx_ = a;
    std::vector<std::string> fed;
    for (const auto& name : entry_.binary_input_order)
        if (name) fed.push_back(*name);
    for (const auto& name : fed)
        if (!name.empty() && (name[0] == 'W' || name[0] == 'w')) {
            ref_name_ = name;
            break;
        }
    if (!ref_name_ && !fed.empty()) ref_name_ = fed.front();
    const auto window = ir_window(out_sr_).first;
    int done = static_cast<int>(4 * CALIBRATION_GAINS_DB.size());
    for (std::size_t a = 0; a < n_; ++a) {
        tick(done, PolarStep::Angle, meas_.angles[a]);
        const dsp::AudioBlock wav = scaled(input_at(a), gain_);
        const dsp::AudioBlock out = drive_(wav.view());
        n_out_ = out.channels;
        const bool null = peak_of(out) < NULL_PEAK;
        if (null) result_.null_angles.push_back(meas_.angles[a]);
        if (!speech_) {
            NdArray<double> outs{{n_out_, out.frames()}, {}};
            for (std::size_t c = 0; c < n_out_; ++c) {
                const auto col = column_of(out, c);
                outs.data.insert(outs.data.end(), col.begin(), col.end());
            }
            if (null) {
                blocks_.push_back(
                    NdArray<double>{{n_out_, window.size()}, std::vector<double>(n_out_ * window.size(), 0.0)});
            } else {
                if (!deconvolution_ || deconvolution_->signal_length != out.frames())
                    deconvolution_ = prepare_deconvolution(out.frames(), reference_, out_sr_);
                blocks_.push_back(deconvolve(*deconvolution_, outs));
            }
        } else {
            NdArray<double> spectra{{n_out_, SPEECH_NFFT / 2 + 1}, {}};
            for (std::size_t c = 0; c < n_out_; ++c) {
                const auto s = masked_spectrum(column_of(out, c), mask_);
                spectra.data.insert(spectra.data.end(), s.begin(), s.end());
            }
            blocks_.push_back(std::move(spectra));
            if (a == front_idx_ && ref_name_) {
                const auto pos =
                    std::find(entry_.binary_input_order.begin(), entry_.binary_input_order.end(), ref_name_) -
                    entry_.binary_input_order.begin();
                front_in_ = masked_spectrum(column_of(wav, static_cast<std::size_t>(req_.cols[pos])), mask_);
            }
        }
        ++done;
    }
    result_.output_names = _output_names(req_.iface.get(), n_out_ == 0 ? 1 : n_out_);
    nyq_ = 0.95 * out_sr_ / 2.0;
}

void PolarRun::sweep_curves() {
    const NdArray<double> ir = stack(blocks_);
    const std::size_t W = ir.shape.back();
    const auto [f_bins, binned] = log_bin(numeric::rfft_freqs(W, out_sr_), power_spectra(ir, W),
                                          {POLAR_RANGE_HZ[0], std::min(POLAR_RANGE_HZ[1], nyq_)});
    result_.spectra_freqs = f_bins;
    result_.spectra_db = relative_to_loudest(db_of(binned));
    for (int f : SWEEP_FREQS)
        if (f <= f_bins.back()) result_.polar_freqs.push_back(f);
    const std::vector<double> pf(result_.polar_freqs.begin(), result_.polar_freqs.end());
    result_.polar_db =
        pf.empty() ? NdArray<double>{{n_, n_out_, 0}, {}} : _interp_freqs(f_bins, result_.spectra_db, pf);
    auto [front_freqs, front_power] = log_bin(numeric::rfft_freqs(4096, out_sr_), power_spectra(ir, 4096),
                                              {SENSITIVITY_RANGE_HZ[0], std::min(SENSITIVITY_RANGE_HZ[1], nyq_)});
    result_.front_freqs = front_freqs;
    result_.front_db = db_of(slice(front_power, front_idx_));
    for (double& v : result_.front_db.data) v -= gain_db_;
    result_.ir = ir;
}

void PolarRun::speech_curves() {
    const NdArray<double> power = stack(blocks_);
    const auto freqs = numeric::rfft_freqs(SPEECH_NFFT, out_sr_);
    const auto [f_bins, binned] = log_bin(freqs, power, {POLAR_RANGE_HZ[0], std::min(POLAR_RANGE_HZ[1], nyq_)});
    result_.spectra_freqs = f_bins;
    result_.spectra_db = relative_to_loudest(db_of(binned));
    for (int f : SPEECH_FREQS)
        if (f * BAND_HIGH < nyq_) result_.polar_freqs.push_back(f);
    const std::vector<double> pf(result_.polar_freqs.begin(), result_.polar_freqs.end());
    result_.polar_db =
        pf.empty() ? NdArray<double>{{n_, n_out_, 0}, {}} : relative_to_loudest(band_levels(freqs, power, pf));
    const bool usable = front_in_ && std::any_of(front_in_->begin(), front_in_->end(), [](double v) { return v > 0; });
    if (!usable) {
        result_.front_db = NdArray<double>{{n_out_, 1}, std::vector<double>(n_out_, SILENT_DB)};
        result_.front_freqs = {POLAR_RANGE_HZ[0]};
        result_.warnings.push_back(PolarWarning{PolarWarningKind::NoFrontReference, {}, {}, 0.0, 0.0});
        return;
    }
    const std::array<double, 2> range{SENSITIVITY_RANGE_HZ[0], std::min(SENSITIVITY_RANGE_HZ[1], nyq_)};
    const auto [front_freqs, out_p] = log_bin(freqs, slice(power, front_idx_), range);
    const auto in_p = log_bin(freqs, NdArray<double>{{front_in_->size()}, *front_in_}, range).second;
    result_.front_freqs = front_freqs;
    result_.front_db = db_of(out_p);
    const std::size_t M = front_freqs.size();
    for (std::size_t o = 0; o < n_out_; ++o)
        for (std::size_t k = 0; k < M; ++k) result_.front_db.data[o * M + k] -= _db(in_p.data[k]);
}

void PolarRun::output_noise() {
    tick(static_cast<int>(n_ + 4 * CALIBRATION_GAINS_DB.size()), PolarStep::OutputNoise);
    if (!meas_.noise_psd || !meas_.frequency_spacing || *meas_.frequency_spacing == 0.0) {
        result_.warnings.push_back(PolarWarning{PolarWarningKind::NoNoiseSpectrum, {}, {}, 0.0, 0.0});
        return;
    }
    const NdArray<float>& psd = *meas_.noise_psd;
    const std::size_t K = psd.shape[1];
    if (psd.shape[0] < meas_.channels.size())
        throw PolarError(PolarFault::NoiseRows, "the noise spectrum has " + std::to_string(psd.shape[0]) +
                                                    " rows for " + std::to_string(meas_.channels.size()) + " channels");
    const auto n_noise = static_cast<std::size_t>(text_forms::round_half_even_to_int(NOISE_SECONDS * fs_));
    const std::size_t width = static_cast<std::size_t>(*std::max_element(req_.cols.begin(), req_.cols.end()) + 1);
    dsp::AudioBlock wav{std::vector<float>(n_noise * width, 0.0f), width, false};
    for (std::size_t i = 0; i < entry_.binary_input_order.size(); ++i) {
        const auto& name = entry_.binary_input_order[i];
        if (!name) continue;
        const auto row = static_cast<std::size_t>(std::find(meas_.channels.begin(), meas_.channels.end(), *name) -
                                                  meas_.channels.begin());
        const std::vector<double> row_psd(psd.data.begin() + row * K, psd.data.begin() + (row + 1) * K);
        const auto noise = noise_from_psd(row_psd, *meas_.frequency_spacing, n_noise, fs_, i);
        for (std::size_t t = 0; t < n_noise; ++t) wav.data[t * width + req_.cols[i]] = static_cast<float>(noise[t]);
    }
    const dsp::AudioBlock out = drive_(resample(wav.view(), fs_, out_sr_).view());
    NdArray<double> pxx{{out.channels, 2049}, {}};
    std::vector<double> f_n;
    for (std::size_t o = 0; o < out.channels; ++o) {
        auto [f, p] = welch_psd(column_of(out, o), out_sr_);
        f_n = f;
        pxx.data.insert(pxx.data.end(), p.begin(), p.end());
    }
    auto [noise_freqs, pn] = log_bin(f_n, pxx, {NOISE_RANGE_HZ[0], std::min(NOISE_RANGE_HZ[1], nyq_)});
    result_.noise_freqs = noise_freqs;
    result_.noise_db = db_of(pn);
}

void PolarRun::sensitivity_and_snr() {
    if (!speech_) {
        result_.sensitivity_db = result_.front_db;
    } else if (ref_name_ && front_in_ &&
               std::any_of(front_in_->begin(), front_in_->end(), [](double v) { return v > 0; })) {
        const auto ch = static_cast<std::size_t>(std::find(meas_.channels.begin(), meas_.channels.end(), *ref_name_) -
                                                 meas_.channels.begin());
        const std::size_t T = meas_.ir.shape[2];
        const NdArray<double> own{
            {T}, std::vector<double>(meas_.response(front_idx_, ch), meas_.response(front_idx_, ch) + T)};
        const auto [f_hb, h_bin] = log_bin(numeric::rfft_freqs(4096, fs_), power_spectra(own, 4096),
                                           {SENSITIVITY_RANGE_HZ[0], std::min(SENSITIVITY_RANGE_HZ[1], nyq_)});
        std::vector<double> lf(f_hb.size()), h_db(f_hb.size());
        for (std::size_t k = 0; k < f_hb.size(); ++k) {
            lf[k] = std::log(f_hb[k]);
            h_db[k] = _db(h_bin.data[k]);
        }
        NdArray<double> sens = result_.front_db;
        const std::size_t M = result_.front_freqs.size();
        for (std::size_t o = 0; o < n_out_; ++o)
            for (std::size_t k = 0; k < M; ++k)
                sens.data[o * M + k] += numeric::interp(std::log(result_.front_freqs[k]), lf, h_db);
        result_.sensitivity_db = sens;
    }
    if (result_.sensitivity_db && result_.noise_db) {
        result_.snr_freqs = result_.noise_freqs;
        auto [referred, snr] =
            snr_against_noise(result_.front_freqs, *result_.sensitivity_db, *result_.noise_freqs, *result_.noise_db);
        result_.input_noise_db = referred;
        result_.snr_a_db = snr;
    }
}

PolarResult PolarRun::run() {
    check_and_set_up();
    calibrate();
    run_angles();
    if (speech_)
        speech_curves();
    else
        sweep_curves();
    auto [angles, closed] = close_circle(meas_.angles, {result_.spectra_db, result_.polar_db});
    result_.angles = angles;
    result_.spectra_db = closed[0];
    result_.polar_db = closed[1];
    if (!result_.null_angles.empty())
        result_.warnings.push_back(PolarWarning{PolarWarningKind::SilentAngles, {}, result_.null_angles, 0.0, 0.0});
    if (gain_db_ != 0.0)
        result_.warnings.push_back(
            PolarWarning{PolarWarningKind::InputLowered, {}, {}, gain_db_, CALIBRATION_TARGET_PEAK});
    output_noise();
    sensitivity_and_snr();
    result_.key = req_.key();
    result_.stimulus = req_.stimulus;
    result_.title = req_.title;
    result_.measurement_id = entry_.measurement_id;
    result_.out_sr = out_sr_;
    result_.input_gain_db = gain_db_;
    return std::move(result_);
}

}  // namespace

PolarResult compute(const PolarRequest& req, const Measurement& meas, const ComputeOptions& options) {
    return PolarRun(req, meas, options).run();
}

}  // namespace kvr::polar_pattern

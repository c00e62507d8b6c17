// Loading a take: the folder's checks, the band-limited alignment of the device recording to the reference, and
// the cut to the labelled stretch.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>

#include "dsp/fft.h"
#include "calibrator/base/sound_file_internal.h"
#include "calibrator/base/stats.h"
#include "calibrator/takes/take_internal.h"
#include "common/parallel_for.h"

namespace kvr::calibrator::take {

namespace fs = std::filesystem;

namespace {

constexpr const char* UNRELIABLE_NOTE = "no channel correlates with the reference; alignment unreliable";

// The path as the platform usually writes it: repeated separators and "." components dropped, no trailing
// separator, "." for an empty path.
fs::path usual_form(const fs::path& folder) {
    fs::path out = folder.root_path();
    for (const fs::path& part : folder.relative_path()) {
        if (!part.empty() && part != ".") out /= part;
    }
    return out.empty() ? fs::path(".") : out;
}

// The mean-removed first n samples of a one-dimensional signal.
std::vector<double> centred(const NdArray<double>& x, Index n) {
    std::vector<double> out(x.data(), x.data() + n);
    double sum = 0.0;
    for (double v : out) sum += v;
    const double mean = sum / static_cast<double>(n);
    for (double& v : out) v -= mean;
    return out;
}

// The band-masked spectrum of x zero-padded to the transform's size, and its norm.
std::vector<std::complex<double>> band_spectrum(dsp::RealFft<double>& fft, const std::vector<double>& x,
                                                const std::vector<double>& mask, double& norm) {
    std::vector<double> padded(static_cast<std::size_t>(fft.size()), 0.0);
    std::copy(x.begin(), x.end(), padded.begin());
    std::vector<std::complex<double>> spectrum(static_cast<std::size_t>(fft.bins()));
    fft.forward(padded, spectrum);
    double power = 0.0;
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        spectrum[k] *= mask[k];
        power += std::norm(spectrum[k]);
    }
    norm = std::sqrt(power);
    return spectrum;
}

// Every time of the rows the loader uses must be a finite number of seconds.
void require_finite_times(const StandardRowMap& map, const fs::path& labels) {
    for (const auto& [key, row] : map) {
        if (!std::isfinite(row.start) || !std::isfinite(row.end)) {
            throw InvalidValueError(labels.filename().string() + ": the '" + row.text +
                                    "' row's times must be finite numbers of seconds");
        }
    }
}

// Frames of `seconds` at sr, truncated toward zero and held within [0, limit].
Index frames_within(double seconds, int sr, Index limit) {
    const double frames = std::trunc(seconds * sr);
    if (!(frames > 0.0)) return 0;
    return frames >= static_cast<double>(limit) ? limit : static_cast<Index>(frames);
}

// The lag shared by every device channel: the truncated median of the lags of the channels correlating at
// least corr_min, else of all lags (with the note). Records each channel's correlation in the take.
long long common_lag(const NdArray<double>& reference, const std::vector<NdArray<double>>& columns, int sr,
                     double corr_min, Take& take) {
    // The columns' correlations on the thread pool, each into its own slot; then taken in column order. One
    // correlation holds about 200 MB for a 30 s take, so no more than four run at once.
    std::vector<std::pair<long long, double>> measured(columns.size());
    parallel::parallel_for(
        columns.size(), [&](std::size_t i) { measured[i] = xcorr_lag_(reference, columns[i], sr); }, 4);
    std::vector<double> lags, good;
    for (const auto& [lag, corr] : measured) {
        take.channel_corr.push_back(corr);
        lags.push_back(static_cast<double>(lag));
        if (corr >= corr_min) good.push_back(static_cast<double>(lag));
    }
    if (good.empty()) take.notes.emplace_back(UNRELIABLE_NOTE);
    return static_cast<long long>(std::trunc(median(std::span<const double>(good.empty() ? lags : good))));
}

}  // namespace

std::pair<long long, double> xcorr_lag_(const NdArray<double>& ref, const NdArray<double>& x, int sr, double max_s,
                                        double max_lag_s) {
    const double n_real = std::min({static_cast<double>(ref.size()), static_cast<double>(x.size()), max_s * sr});
    const Index n = static_cast<Index>(std::max(0.0, std::trunc(n_real)));
    if (n < 1) throw InvalidValueError("cannot align a recording that has no samples");
    const std::vector<double> a = centred(ref, n);
    const std::vector<double> b = centred(x, n);
    double peak = 0.0;
    for (double v : b) peak = std::max(peak, std::abs(v));
    if (peak < 1e-6) return {0, 0.0};

    Index N = 1;
    while (N < 2 * n) N *= 2;
    if (N > (Index{1} << 30)) throw InvalidValueError("the alignment window is too long to correlate");
    dsp::RealFft<double> fft(static_cast<int>(N));
    const double bin_hz = 1.0 / (static_cast<double>(N) * (1.0 / sr));
    std::vector<double> mask(static_cast<std::size_t>(fft.bins()));
    for (std::size_t k = 0; k < mask.size(); ++k) {
        const double hz = static_cast<double>(k) * bin_hz;
        mask[k] = hz >= 300.0 && hz <= 3400.0 ? 1.0 : 0.0;
    }
    double norm_a = 0.0, norm_b = 0.0;
    const std::vector<std::complex<double>> A = band_spectrum(fft, a, mask, norm_a);
    std::vector<std::complex<double>> cross = band_spectrum(fft, b, mask, norm_b);
    for (std::size_t k = 0; k < cross.size(); ++k) cross[k] *= std::conj(A[k]);
    std::vector<double> c(static_cast<std::size_t>(N));
    fft.inverse(cross, c);
    for (double& v : c) v /= static_cast<double>(N);

    const Index max_lag = std::min<Index>(static_cast<Index>(std::trunc(max_lag_s * sr)), n - 1);
    long long best_lag = 0;
    double best = -std::numeric_limits<double>::infinity();
    for (Index lag = -max_lag; lag <= max_lag; ++lag) {
        const double value = c[static_cast<std::size_t>(lag >= 0 ? lag : N + lag)];
        if (value >= best) {  // ties go to the larger lag
            best = value;
            best_lag = lag;
        }
    }
    const double corr = best * static_cast<double>(N) / (norm_a * norm_b + 1e-12) / 2.0;
    return {best_lag, corr};
}

NdArray<double> shift_(const NdArray<double>& x, long long lag, Index n_out) {
    NdArray<double> out(Shape{n_out});
    for (Index i = 0; i < n_out; ++i) {
        const long long source = static_cast<long long>(i) + lag;
        if (source >= 0 && source < x.size()) out[i] = x[static_cast<Index>(source)];
    }
    return out;
}

Take load_take(const fs::path& folder_arg, double pad_end_s, double corr_min) {
    const fs::path folder = usual_form(folder_arg);
    const TakeFiles files = find_take_files(folder_arg);
    const std::string where = folder.string();
    if (!files.reference) throw InvalidValueError("no *_reference.wav in " + where);
    if (!files.dut) throw InvalidValueError("no device recording (*_dut.wav) in " + where);
    if (!files.labels) {
        throw InvalidValueError("no *_labels.txt in " + where +
                                ": the calibration needs the clean-prefix and noise-only spans of a standard 3QUEST "
                                "take");
    }
    const std::optional<StandardRowMap> map = standard_spans_(parse_labels_(*files.labels));
    if (!map || !map->contains("prefix") || !map->contains("noise")) {
        throw InvalidValueError(files.labels->filename().string() + " has no '" + STD_LABEL +
                                "' clean-prefix / noise-only rows");
    }
    require_finite_times(*map, *files.labels);
    const SoundFileHeader ref_header = read_sound_header(*files.reference);
    const SoundFileHeader dut_header = read_sound_header(*files.dut);
    const int sr = ref_header.samplerate;
    if (dut_header.samplerate != sr) {
        throw InvalidValueError(files.dut->filename().string() + " is " + std::to_string(dut_header.samplerate) +
                                " Hz but the reference is " + std::to_string(sr) + " Hz");
    }
    for (const auto& [path, header] : {std::pair{*files.reference, ref_header}, std::pair{*files.dut, dut_header}}) {
        if (header.frames <= 0) throw InvalidValueError(path.filename().string() + " holds no audio frames");
    }

    const double speech_end = map->at("speech").end;
    const double read_s = std::max(speech_end + pad_end_s + MAX_LAG_S_ + 1.0, XCORR_S_ + MAX_LAG_S_ + 1.0);
    const Index stop = frames_within(read_s, sr, std::numeric_limits<Index>::max());
    const NdArray<double> ref_frames = read_sound_frames(*files.reference, stop);
    const NdArray<double> D = read_sound_frames(*files.dut, stop);
    const Index n_ref = ref_frames.dim(0), C = D.dim(1);
    NdArray<double> reference(Shape{n_ref});
    for (Index i = 0; i < n_ref; ++i) reference[i] = ref_frames(i, 0);

    double earliest = std::numeric_limits<double>::infinity();
    for (const auto& [key, row] : *map) earliest = std::min(earliest, row.start);
    const double t0 = std::max(0.0, earliest);
    const double t1 = std::min(static_cast<double>(n_ref) / sr, speech_end + pad_end_s);

    Take take;
    take.folder = folder;
    take.name = folder.filename().string();
    take.sr = sr;
    for (const char* key : {"prefix", "noise"}) {
        const LabelRow& row = map->at(key);
        take.spans[key] = {row.start - t0, row.end - t0};
    }
    std::vector<NdArray<double>> columns;
    for (Index c = 0; c < C; ++c) {
        NdArray<double> column(Shape{D.dim(0)});
        for (Index i = 0; i < D.dim(0); ++i) column[i] = D(i, c);
        columns.push_back(std::move(column));
    }
    const long long common = common_lag(reference, columns, sr, corr_min, take);

    const Index i0 = frames_within(t0, sr, n_ref);
    const Index i1 = std::max(i0, frames_within(t1, sr, n_ref));
    take.ref = NdArray<double>(Shape{i1 - i0});
    take.dut = NdArray<double>(Shape{i1 - i0, C});
    for (Index i = i0; i < i1; ++i) take.ref[i - i0] = reference[i];
    for (Index c = 0; c < C; ++c) {
        const NdArray<double> aligned = shift_(columns[static_cast<std::size_t>(c)], common, n_ref);
        for (Index i = i0; i < i1; ++i) take.dut(i - i0, c) = aligned[i];
    }
    return take;
}

}  // namespace kvr::calibrator::take

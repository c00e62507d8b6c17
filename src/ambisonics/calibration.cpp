#include "ambisonics/calibration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ambisonics/ambisonics_internal.h"
#include "ambisonics/system_netcdf.h"
#include "dsp/fft.h"
#include "common/system_library.h"
#include "config/runtime_paths.h"

namespace kvr::ambisonics {

namespace {

constexpr std::array<const char*, 4> DIMENSIONS{"out_channel", "channel", "frequency", "reim"};

[[noreturn]] void io_fail(const std::filesystem::path& path, const std::string& what) {
    throw CalibrationIoError(path.string() + ": " + what);
}

// The netCDF library's functions; the first call opens it.
const system_netcdf::NetCdf& nc() { return system_netcdf::netcdf(); }

// An open netCDF file, closed on every path out.
class NcFile {
public:
    explicit NcFile(const std::filesystem::path& path) : path_(path) {
        // A library that cannot be opened fails the read of this table like any other reason.
        try {
            nc();
        } catch (const system_library::SystemLibraryError& e) {
            io_fail(path, e.what());
        }
        const int status = nc().open(path.c_str(), NC_NOWRITE, &id_);
        if (status != NC_NOERR) io_fail(path, nc().strerror(status));
    }
    ~NcFile() { nc().close(id_); }
    NcFile(const NcFile&) = delete;
    NcFile& operator=(const NcFile&) = delete;

    int id() const { return id_; }
    void check(int status) const {
        if (status != NC_NOERR) io_fail(path_, nc().strerror(status));
    }

private:
    std::filesystem::path path_;
    int id_ = -1;
};

// The string labels of the coordinate variable named after a dimension.
std::vector<std::string> read_labels(const NcFile& file, const std::filesystem::path& path, const char* dim_name,
                                     std::size_t length) {
    int var = -1;
    if (nc().inq_varid(file.id(), dim_name, &var) != NC_NOERR) io_fail(path, std::string("no labels for ") + dim_name);
    nc_type type = NC_NAT;
    int ndims = 0;
    file.check(nc().inq_var(file.id(), var, nullptr, &type, &ndims, nullptr, nullptr));
    if (type != NC_STRING || ndims != 1) io_fail(path, std::string("labels of ") + dim_name + " are not strings");
    std::vector<char*> raw(length, nullptr);
    file.check(nc().get_var_string(file.id(), var, raw.data()));
    std::vector<std::string> labels;
    for (char* text : raw) labels.emplace_back(text != nullptr ? text : "");
    nc().free_string(length, raw.data());
    return labels;
}

std::size_t label_index(const std::vector<std::string>& labels, const std::string& wanted,
                        const std::filesystem::path& path, const char* dim_name) {
    const auto it = std::find(labels.begin(), labels.end(), wanted);
    if (it == labels.end()) io_fail(path, std::string("label ") + wanted + " missing on " + dim_name);
    return static_cast<std::size_t>(it - labels.begin());
}

CalibrationTable read_table(const std::filesystem::path& path, bool four) {
    NcFile file(path);
    // Dimension ids and lengths by name.
    std::array<int, 4> dim_ids{};
    std::array<std::size_t, 4> lengths{};
    for (std::size_t d = 0; d < 4; ++d) {
        if (nc().inq_dimid(file.id(), DIMENSIONS[d], &dim_ids[d]) != NC_NOERR)
            io_fail(path, std::string("dimension ") + DIMENSIONS[d] + " missing");
        file.check(nc().inq_dimlen(file.id(), dim_ids[d], &lengths[d]));
    }
    // The one data variable: the variable over all four dimensions, whatever its name.
    int nvars = 0;
    file.check(nc().inq_nvars(file.id(), &nvars));
    int data_var = -1;
    std::array<int, 4> var_dims{};
    for (int v = 0; v < nvars && data_var < 0; ++v) {
        int ndims = 0;
        file.check(nc().inq_varndims(file.id(), v, &ndims));
        if (ndims == 4) {
            data_var = v;
            file.check(nc().inq_vardimid(file.id(), v, var_dims.data()));
        }
    }
    if (data_var < 0) io_fail(path, "no data variable over out_channel, channel, frequency and reim");
    // axis_of[d]: the position of canonical dimension d among the variable's axes.
    std::array<std::size_t, 4> axis_of{};
    for (std::size_t d = 0; d < 4; ++d) {
        const auto it = std::find(var_dims.begin(), var_dims.end(), dim_ids[d]);
        if (it == var_dims.end()) io_fail(path, std::string("data variable lacks dimension ") + DIMENSIONS[d]);
        axis_of[d] = static_cast<std::size_t>(it - var_dims.begin());
    }
    std::size_t total = 1;
    for (std::size_t length : lengths) total *= length;
    std::vector<double> data(total);
    if (total > 0) file.check(nc().get_var_double(file.id(), data_var, data.data()));

    const std::size_t n_freq = lengths[2];
    if (n_freq < 2) io_fail(path, "fewer than two frequencies");
    int freq_var = -1;
    if (nc().inq_varid(file.id(), "frequency", &freq_var) != NC_NOERR) io_fail(path, "no frequency values");
    std::array<double, 2> first_two{};
    const std::size_t start = 0, count = 2;
    file.check(nc().get_vara_double(file.id(), freq_var, &start, &count, first_two.data()));
    const double spacing = first_two[1] - first_two[0];
    if (!(spacing > 0.0) || !std::isfinite(spacing)) io_fail(path, "frequency spacing is not positive");
    // Nearest integer, a tie to the even one (the default rounding mode).
    const double nfft_value = std::nearbyint(SAMPLE_RATE / spacing);
    if (!(nfft_value >= 2.0 && nfft_value <= NFFT)) io_fail(path, "FFT length outside 2 ... 2048");

    const std::vector<std::string> outs = read_labels(file, path, "out_channel", lengths[0]);
    const std::vector<std::string> ins = read_labels(file, path, "channel", lengths[1]);
    const std::vector<std::string> reim = read_labels(file, path, "reim", lengths[3]);
    const std::vector<std::string> out_wanted =
        four ? std::vector<std::string>{"W", "X", "Y", "Z"} : std::vector<std::string>{"W", "X", "Y"};
    const std::vector<std::string> in_wanted =
        four ? std::vector<std::string>{"W", "L", "R", "Z"} : std::vector<std::string>{"W", "L", "R"};
    const std::size_t re_at = label_index(reim, "real", path, "reim");
    const std::size_t im_at = label_index(reim, "imag", path, "reim");

    // Row-major strides of the variable's own axis order.
    std::array<std::size_t, 4> stride_of_axis{};
    std::size_t stride = 1;
    for (std::size_t a = 4; a-- > 0;) {
        stride_of_axis[a] = stride;
        stride *=
            lengths[static_cast<std::size_t>(std::find(dim_ids.begin(), dim_ids.end(), var_dims[a]) - dim_ids.begin())];
    }
    auto offset = [&](std::size_t o, std::size_t i, std::size_t f, std::size_t r) {
        return o * stride_of_axis[axis_of[0]] + i * stride_of_axis[axis_of[1]] + f * stride_of_axis[axis_of[2]] +
               r * stride_of_axis[axis_of[3]];
    };

    CalibrationTable table;
    table.size = out_wanted.size();
    table.nfft = static_cast<int>(nfft_value);
    const std::size_t bins = table.bins();
    table.matrix.assign(table.size * table.size * bins, std::complex<double>{});
    for (std::size_t o = 0; o < table.size; ++o) {
        const std::size_t fo = label_index(outs, out_wanted[o], path, "out_channel");
        for (std::size_t i = 0; i < table.size; ++i) {
            const std::size_t fi = label_index(ins, in_wanted[i], path, "channel");
            for (std::size_t b = 0; b < bins; ++b) {
                // Bins past the file's last frequency repeat it; a longer file is cut.
                const std::size_t f = std::min(b, n_freq - 1);
                const std::complex<double> w(data[offset(fo, fi, f, re_at)], data[offset(fo, fi, f, im_at)]);
                if (!std::isfinite(w.real()) || !std::isfinite(w.imag())) io_fail(path, "a weight is not finite");
                table.at(o, i, b) = w;
            }
        }
    }
    return table;
}

}  // namespace

std::optional<std::filesystem::path> _asset_path(std::string_view rel) {
    for (const std::filesystem::path& dir : runtime_paths::data_dirs()) {
        std::error_code ec;
        const std::filesystem::path candidate = dir / std::filesystem::path(std::string(rel));
        if (std::filesystem::exists(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

CalibrationTable load_calibration(const std::optional<std::filesystem::path>& path, bool four) {
    const std::string_view rel = four ? CAL4_ASSET : CAL_ASSET;
    const std::optional<std::filesystem::path> file = path ? path : _asset_path(rel);
    std::error_code ec;
    if (!file || !std::filesystem::exists(*file, ec))
        throw CalibrationNotFoundError("Pellavine B-format calibration missing (" + std::string(rel) + ")");
    return read_table(*file, four);
}

std::vector<double> _taper(std::span<const double> h, std::size_t length, std::size_t taps, std::size_t fade) {
    const std::size_t count = length == 0 ? 0 : h.size() / length;
    std::vector<double> out(count * taps, 0.0);
    for (std::size_t r = 0; r < count; ++r) {
        double* dst = out.data() + r * taps;
        std::copy_n(h.data() + r * length, std::min(taps, length), dst);
        for (std::size_t i = 0; i < fade && i < taps; ++i) {
            const double gain =
                fade == 1 ? 1.0 : 0.5 * (1.0 + std::cos(M_PI * static_cast<double>(i) / static_cast<double>(fade - 1)));
            dst[taps - fade + i] *= gain;
        }
    }
    return out;
}

std::vector<double> _fade(std::span<const double> f, std::array<double, 2> band) {
    std::vector<double> gains(f.size());
    for (std::size_t k = 0; k < f.size(); ++k) {
        const double x = std::clamp((f[k] - band[0]) / (band[1] - band[0]), 0.0, 1.0);
        gains[k] = 0.5 - 0.5 * std::cos(M_PI * x);
    }
    return gains;
}

namespace {

// Inverse real FFT of every spectrum of `bank` (`bins` each) at `length` points, scaled by 1/length.
std::vector<double> impulse_responses(const std::vector<std::complex<double>>& spectra, std::size_t bins, int length) {
    dsp::RealFft<double> fft(length);
    const std::size_t count = spectra.size() / bins;
    const std::size_t n = static_cast<std::size_t>(length);
    std::vector<double> out(count * n);
    for (std::size_t r = 0; r < count; ++r) {
        fft.inverse({spectra.data() + r * bins, bins}, {out.data() + r * n, n});
        for (std::size_t t = 0; t < n; ++t) out[r * n + t] /= static_cast<double>(length);
    }
    return out;
}

}  // namespace

// Responses of `taps` samples (back to back) to NFFT-point spectra, zero-padded.
std::vector<std::complex<double>> _spectra_of(const std::vector<double>& responses, std::size_t taps) {
    dsp::RealFft<double> fft(NFFT);
    const std::size_t count = responses.size() / taps;
    std::vector<double> padded(NFFT, 0.0);
    std::vector<std::complex<double>> out(count * FilterBank::BINS);
    for (std::size_t r = 0; r < count; ++r) {
        std::fill(padded.begin(), padded.end(), 0.0);
        std::copy_n(responses.data() + r * taps, std::min<std::size_t>(taps, NFFT), padded.begin());
        fft.forward(padded, {out.data() + r * FilterBank::BINS, FilterBank::BINS});
    }
    return out;
}

std::vector<std::complex<double>> _shorten(const std::vector<std::complex<double>>& spectra, std::size_t taps,
                                           std::size_t fade) {
    const std::vector<double> long_responses = impulse_responses(spectra, FilterBank::BINS, NFFT);
    return _spectra_of(_taper(long_responses, NFFT, taps, fade), taps);
}

FilterBank calibration_filters(const CalibrationTable& cal, int sample_rate) {
    if (cal.prefilter.size() != 6) throw InvalidValueError("calibration pre-filter must hold six numbers");
    const std::size_t rows = cal.size;
    if (rows != 3 && rows != 4) throw InvalidValueError("calibration table must be 3 x 3 or 4 x 4");
    if (cal.nfft < 2 || cal.nfft > NFFT || cal.matrix.size() != rows * rows * cal.bins())
        throw InvalidValueError("calibration table has no weights for an FFT length of 2 ... 2048");
    const std::size_t d = static_cast<std::size_t>(cal.nfft);
    // Zero-centred responses made causal: a circular shift by D/2, then onto the processing grid.
    std::vector<double> responses = impulse_responses(cal.matrix, cal.bins(), cal.nfft);
    for (std::size_t r = 0; r < rows * rows; ++r)
        std::rotate(responses.begin() + static_cast<std::ptrdiff_t>(r * d),
                    responses.begin() + static_cast<std::ptrdiff_t>(r * d + (d - d / 2)),
                    responses.begin() + static_cast<std::ptrdiff_t>((r + 1) * d));
    const std::vector<std::complex<double>> table_spectra = _spectra_of(responses, d);

    constexpr std::size_t B = FilterBank::BINS;
    std::vector<double> f(B);
    std::vector<std::complex<double>> prefilter(B);
    const auto& p = cal.prefilter;
    for (std::size_t k = 0; k < B; ++k) {
        f[k] = static_cast<double>(k) * sample_rate / NFFT;
        const std::complex<double> z = std::exp(std::complex<double>(0.0, -2.0 * M_PI * static_cast<double>(k) / NFFT));
        prefilter[k] = (p[0] + p[1] * z + p[2] * z * z) / (p[3] + p[4] * z + p[5] * z * z);
    }
    const std::vector<double> dip = _fade(f, DIPOLE_FADE_HZ);
    const std::vector<double> zf = _fade(f, Z_FADE_HZ);

    // Table row feeding each field output (W, F, L, U), its sign and its fade.
    const std::array<int, 4> source_row{0, 2, 1, rows == 4 ? 3 : -1};
    const std::array<double, 4> scale{1.0, DIPOLE_SCALE, -DIPOLE_SCALE, DIPOLE_SCALE};
    std::vector<std::complex<double>> mapped(16 * B, std::complex<double>{});
    for (std::size_t o = 0; o < 4; ++o) {
        if (source_row[o] < 0) continue;
        const std::size_t tr = static_cast<std::size_t>(source_row[o]);
        for (std::size_t i = 0; i < rows; ++i)
            for (std::size_t k = 0; k < B; ++k) {
                const double fade = o == 0 ? 1.0 : (o == 3 ? zf[k] : dip[k]);
                std::complex<double> h = table_spectra[(tr * rows + i) * B + k];
                if (i != 0) h *= prefilter[k];
                mapped[(o * 4 + i) * B + k] = scale[o] * fade * h;
            }
    }
    return FilterBank{4, 4, _shorten(mapped, CAL_TAPS, 128)};
}

namespace {

template <class T>
bool live_z(const CapsuleArray<T>& capsules) {
    const std::size_t rows = capsules.rows();
    if (capsules.columns < 4 || rows == 0) return false;
    const std::size_t step = std::max<std::size_t>(1, rows / 200000);
    double w = 0.0, z = 0.0;
    std::size_t taken = 0;
    for (std::size_t r = 0; r < rows; r += step, ++taken) {
        const double wv = static_cast<double>(capsules.values[r * capsules.columns]);
        const double zv = static_cast<double>(capsules.values[r * capsules.columns + 3]);
        w += wv * wv;
        z += zv * zv;
    }
    w /= static_cast<double>(taken);
    z /= static_cast<double>(taken);
    return z > 0.0 && z > w * std::pow(10.0, Z_DEAD_DB / 10.0);
}

}  // namespace

bool has_live_z(const CapsuleArray<float>& capsules) { return live_z(capsules); }
bool has_live_z(const CapsuleArray<double>& capsules) { return live_z(capsules); }

}  // namespace kvr::ambisonics

// Block input of UBFStream: checks, the input high-pass with carried state, framing, the start-up discard and the
// static gain; flush, channel selection and the offline driver.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "calibrator/stream/stream.h"
#include "calibrator/stream/stream_internal.h"

namespace kvr::calibrator::stream {

namespace {

std::string index_list(const std::vector<long long>& indices) {
    std::string out = "[";
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) out += ", ";
        out += std::to_string(indices[i]);
    }
    return out + "]";
}

// Rows and columns of a block given as a vector (one column) or a matrix.
std::pair<Index, Index> block_shape(const Shape& shape, const char* what) {
    if (shape.size() == 1) return {shape[0], 1};
    if (shape.size() == 2) return {shape[0], shape[1]};
    throw InvalidValueError(std::string(what) + " must be a vector or a matrix of samples");
}

// The input high-pass over one block in place, per column, with the state carried from block to block: the
// recursion of sosfilt (y = b0 x + z0; z0 = (b1 x - a1 y) + z1; z1 = b2 x - a2 y) without its copies.
void highpass_in_place(StreamState& s, std::vector<double>& block, Index rows) {
    RunState& r = s.run;
    const NdArray<double>& sos = *s.hp_sos;
    const Index sections = sos.dim(0), M = s.M;
    if (!r.hp_zi) r.hp_zi = NdArray<double>({sections, 2, M});
    for (Index sec = 0; sec < sections; ++sec) {
        const double b0 = sos(sec, 0), b1 = sos(sec, 1), b2 = sos(sec, 2), a1 = sos(sec, 4), a2 = sos(sec, 5);
        for (Index c = 0; c < M; ++c) {
            double z0 = (*r.hp_zi)(sec, 0, c), z1 = (*r.hp_zi)(sec, 1, c);
            for (Index i = 0; i < rows; ++i) {
                const double xi = block[i * M + c];
                const double yi = b0 * xi + z0;
                z0 = (b1 * xi - a1 * yi) + z1;
                z1 = b2 * xi - a2 * yi;
                block[i * M + c] = yi;
            }
            (*r.hp_zi)(sec, 0, c) = z0;
            (*r.hp_zi)(sec, 1, c) = z1;
        }
    }
}

template <class T>
std::vector<double> process_block(UBFStream& engine, const NdArray<T>& x) {
    StreamState& s = engine.state();
    RunState& r = s.run;
    const auto [rows, cols] = block_shape(x.shape(), "a stream block");
    if (cols != s.M) {
        throw InvalidValueError("stream was calibrated for " + std::to_string(s.M) + " channels, got " +
                                std::to_string(cols));
    }
    for (Index i = 0; i < rows * cols; ++i) {
        if (!std::isfinite(static_cast<double>(x[i]))) {
            throw InvalidValueError("stream block holds a non-finite sample at row " + std::to_string(i / cols) +
                                    ", column " + std::to_string(i % cols));
        }
    }
    std::vector<double> block(static_cast<std::size_t>(rows * cols));
    for (Index i = 0; i < rows * cols; ++i) block[i] = static_cast<double>(x[i]);
    if (s.hp_sos && rows > 0) highpass_in_place(s, block, rows);
    r.n_in += rows;
    const Index M = s.M;
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>((r.buf_rows + rows) / s.hop * s.hop));
    Index taken = 0;
    while (taken < rows) {
        const Index room = s.nfft - r.buf_rows;
        const Index n = std::min(room, rows - taken);
        std::memcpy(r.buf.data() + r.buf_rows * M, block.data() + taken * M,
                    static_cast<std::size_t>(n * M) * sizeof(double));
        r.buf_rows += n;
        taken += n;
        if (r.buf_rows < s.nfft) break;
        const auto y = advance(s, engine.trace, engine.agc_trace);
        out.insert(out.end(), y.begin(), y.end());
        std::memmove(r.buf.data(), r.buf.data() + s.hop * M,
                     static_cast<std::size_t>((s.nfft - s.hop) * M) * sizeof(double));
        r.buf_rows -= s.hop;
    }
    if (r.discard > 0 && !out.empty()) {
        const auto k = static_cast<std::ptrdiff_t>(std::min<long long>(r.discard, static_cast<long long>(out.size())));
        out.erase(out.begin(), out.begin() + k);
        r.discard -= k;
    }
    r.n_out += static_cast<long long>(out.size());
    if (!s.cfg.live_agc && s.use_agc) {
        for (double& v : out) v *= s.agc_lin;
    }
    return out;
}

}  // namespace

std::vector<double> UBFStream::process(const NdArray<double>& x) { return process_block(*this, x); }
std::vector<double> UBFStream::process(const NdArray<float>& x) { return process_block(*this, x); }

std::vector<double> UBFStream::flush() {
    RunState& r = state_->run;
    if (r.flushed) return {};
    r.flushed = true;
    const long long owed = r.n_in - r.n_out;
    if (owed <= 0) return {};
    const long long n_in = r.n_in;
    std::vector<double> tail = process(NdArray<double>({state_->nfft, state_->M}));
    r.n_in = n_in;
    tail.resize(static_cast<std::size_t>(owed), 0.0);
    r.n_out = r.n_in;
    return tail;
}

double UBFStream::level_anchor() const { return stream::level_anchor(*state_); }

template <class T>
NdArray<T> select_channels(const NdArray<T>& x, const std::vector<long long>& channels) {
    const Shape& shape = x.shape();
    if (shape.size() != 1 && shape.size() != 2) {
        throw InvalidValueError("calibration needs channel(s) " + index_list(channels) +
                                ", the input is not a vector or a matrix of samples");
    }
    const auto [rows, cols] = block_shape(shape, "a recording");
    std::vector<long long> missing;
    for (long long c : channels) {
        if (c < 0 || c >= cols) missing.push_back(c);
    }
    if (!missing.empty()) {
        throw InvalidValueError("calibration needs channel(s) " + index_list(missing) + ", the input has " +
                                std::to_string(cols));
    }
    const auto n = static_cast<Index>(channels.size());
    NdArray<T> out({rows, n});
    for (Index i = 0; i < rows; ++i) {
        for (Index j = 0; j < n; ++j) out[i * n + j] = x[i * cols + channels[j]];
    }
    return out;
}

template NdArray<double> select_channels(const NdArray<double>&, const std::vector<long long>&);
template NdArray<float> select_channels(const NdArray<float>&, const std::vector<long long>&);

template <class T>
std::vector<double> run_offline(const NdArray<T>& x, const CalFile& cal, const std::optional<UBFConfig>& cfg,
                                std::optional<long long> sr, long long block) {
    if (block < 1)
        throw InvalidValueError("run_offline needs a block of at least 1 sample, got " + std::to_string(block));
    const NdArray<T> xs = select_channels(x, cal.channels);
    const Index n = xs.dim(0);
    if (n == 0) throw InvalidValueError("run_offline needs a recording with samples");
    UBFStream engine(cal, cfg, sr);
    const Index M = xs.dim(1);
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(n));
    for (Index start = 0; start < n; start += block) {
        const Index stop = std::min<Index>(start + block, n);
        std::vector<T> rows(xs.data() + start * M, xs.data() + stop * M);
        const auto part = engine.process(NdArray<T>({stop - start, M}, std::move(rows)));
        out.insert(out.end(), part.begin(), part.end());
    }
    const auto tail = engine.flush();
    out.insert(out.end(), tail.begin(), tail.end());
    out.resize(static_cast<std::size_t>(n), 0.0);
    return out;
}

template std::vector<double> run_offline(const NdArray<double>&, const CalFile&, const std::optional<UBFConfig>&,
                                         std::optional<long long>, long long);
template std::vector<double> run_offline(const NdArray<float>&, const CalFile&, const std::optional<UBFConfig>&,
                                         std::optional<long long>, long long);

}  // namespace kvr::calibrator::stream

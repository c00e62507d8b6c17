#pragma once
// The calibrator's causal enhancement engine (module "stream"): UBFStream applies a stored calibration (CalFile)
// block by block, the way a Generalized Beamformer kit runs it. Blocks of any size go in (samples by the
// calibrated capsules), mono output aligned sample for sample with the input comes out, late by nfft - hop samples
// plus the unfinished part of a hop; flush() hands out the rest, so every input sample gets its output sample.
// The engine frames as its calibration was measured (nfft, hop and weights from the CalFile) and follows the
// offline enhancement's frame arithmetic.
//
// Construction checks the calibration's arrays and stored facts against its framing and capsule count and
// refuses (InvalidValueError naming the field and the expected size) whatever a frame would otherwise read out
// of bounds; nothing is half built.
//
// Ownership and threads: an engine owns copies of its calibration and tuning record and never changes the
// caller's. It takes no lock: process, flush and reset change its state, so one thread drives an instance at a
// time; separate instances share nothing. With live dereverberation an engine keeps a pool of up to eight
// threads (parallel::WorkerPool, sized by parallel::thread_count() when it is made, joined when it goes) that
// share each frame's bins, done before the frame goes on; its output is the same for any thread count.
#include <complex>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "calibrator/base/nd_array.h"
#include "calibrator/record/calfile.h"
#include "calibrator/record/ubf_config.h"

namespace kvr::calibrator::stream {

struct StreamState;

// One frame's diagnostic record, appended while UBFStream::trace is installed. Every field is a copy.
struct FrameRecord {
    std::vector<double> Py;                              // beam output power per bin
    std::optional<std::vector<double>> Pnull;            // mean null-beam power per bin; absent without one
    std::vector<std::complex<double>> Y;                 // beam output
    std::optional<NdArray<std::complex<double>>> Zn;     // (F, M - 1) null-beam reference; absent without one
    std::vector<double> Pref;                            // reference capsule power per bin
    std::optional<std::vector<double>> kappa;            // null-beam scale in force; absent without one
    std::optional<std::vector<std::complex<double>>> Z;  // output spectrum, added at the end of the frame
};

// One live-AGC row, appended while UBFStream::agc_trace is installed.
struct AgcRecord {
    double t = 0.0;      // input seconds received so far
    double snr = 0.0;    // speech-band beam power over the noise floor, dB
    double front = 1.0;  // speech-band mean of the latest raw front mask (1.0 without one)
    double pw = 0.0;     // output power of the frame before gain control, dB
    double agc = 0.0;    // the AGC gain before this frame's update, dB
};

class UBFStream {
public:
    // An engine for `cal` with tuning `cfg` (defaults when absent) at input rate `sr` (absent or 0: the
    // calibration's). `eq`: apply the stored speech-path EQ; `agc`: apply gain control. Throws
    // InvalidValueError when the calibration or the tuning cannot drive the engine (see above).
    explicit UBFStream(const CalFile& cal, const std::optional<UBFConfig>& cfg = std::nullopt,
                       std::optional<long long> sr = std::nullopt, bool eq = true, bool agc = true);
    ~UBFStream();
    UBFStream(UBFStream&&) noexcept;
    UBFStream& operator=(UBFStream&&) noexcept;
    UBFStream(const UBFStream&) = delete;
    UBFStream& operator=(const UBFStream&) = delete;

    // Starts a new stream with the same calibration and tuning: every running state takes its starting value.
    void reset();

    // One block in (rows of samples by the M calibrated capsules, or a vector for one capsule), the mono output
    // that became ready out (possibly empty); output sample j belongs to input sample j. Throws InvalidValueError,
    // before anything changes, for another column count ("stream was calibrated for 4 channels, got 2"), a block
    // that is not a vector or a matrix, or a NaN or infinite sample (naming its row and column).
    std::vector<double> process(const NdArray<double>& x);
    std::vector<double> process(const NdArray<float>& x);
    // The output still owed at the end of the stream, once per reset; afterwards empty.
    std::vector<double> flush();
    // The level anchor in dB (the capture's talker or floor above the calibration's); see the frame step.
    double level_anchor() const;

    long long sr() const;
    long long nfft() const;
    long long hop() const;
    long long channels() const;  // M, the calibrated capsules every block must carry
    long long bins() const;      // F = nfft / 2 + 1
    // nfft - hop: the fixed part of the output's lag behind the input, in samples.
    long long latency_samples() const;

    const CalFile& cal() const;
    const UBFConfig& cfg() const;
    bool use_eq() const;
    bool use_agc() const;

    // Opt-in diagnostics: absent until the caller installs an empty list; reset leaves them alone.
    std::optional<std::vector<FrameRecord>> trace;
    std::optional<std::vector<AgcRecord>> agc_trace;

    // The engine's state, for its own stages and tests (stream_internal.h).
    StreamState& state() { return *state_; }
    const StreamState& state() const { return *state_; }

private:
    std::unique_ptr<StreamState> state_;
};

// The columns `channels` of a recording (samples by source columns, or a vector as one column), in list order,
// duplicates included, as a new matrix. Throws InvalidValueError "calibration needs channel(s) [6, 7], the input
// has 4" naming every index outside the input's columns (negative ones included), and in the same form for input
// that is not a vector or a matrix.
template <class T>
NdArray<T> select_channels(const NdArray<T>& x, const std::vector<long long>& channels);

// The engine run over a whole recording as a host would: the calibration's channels selected, blocks of `block`
// samples, then flush; exactly as many output samples as input rows. Throws InvalidValueError for a recording
// without samples, a block below 1, and whatever channel selection and the engine refuse.
template <class T>
std::vector<double> run_offline(const NdArray<T>& x, const CalFile& cal,
                                const std::optional<UBFConfig>& cfg = std::nullopt,
                                std::optional<long long> sr = std::nullopt, long long block = 4800);

}  // namespace kvr::calibrator::stream

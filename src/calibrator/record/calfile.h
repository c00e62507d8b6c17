#pragma once
// The calibration record (module "calfile"): what the calibrator's parts hand each other as a finished
// calibration. The pipeline builds it, the product calibration completes it, the real-time engine runs from it,
// and the ZIZ1 container (ziz.h) carries its hardware half out of the calibrator.
// Arrays use the calibrator's layout, bins first; F = nfft/2 + 1 bins, M = channels.size() capsules, B gate
// bands. An absent array (no value) is how a record says it lacks that piece. The record checks nothing: its
// consumers rely on the arrays agreeing on F and M, on 0 <= ref < M and on g_wpe being (F, wpe_taps*M, M).
// Thread rules: a plain value; concurrent reads are safe, writes need the owner's care.
#include <chrono>
#include <complex>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "calibrator/base/nd_array.h"

namespace kvr::calibrator {

// The clock that stamps "created" when a calibration is written; the system clock when empty.
using CreatedClock = std::function<std::chrono::system_clock::time_point()>;

namespace calfile {
// The format name every .npz save writes, and the names a load accepts.
inline constexpr std::string_view FORMAT = "ubfcal-2";
inline constexpr std::string_view ACCEPTED[] = {"ubfcal-1", "ubfcal-2"};
}  // namespace calfile

struct CalFile {
    using ComplexArray = NdArray<std::complex<double>>;
    using RealArray = NdArray<double>;

    // The seven fields every record must be given (w and nb may be given as absent).
    CalFile(std::optional<ComplexArray> w_, std::optional<RealArray> nb_, std::vector<long long> channels_,
            long long ref_, long long nfft_, long long hop_, long long sr_)
        : w(std::move(w_)),
          nb(std::move(nb_)),
          channels(std::move(channels_)),
          ref(ref_),
          nfft(nfft_),
          hop(hop_),
          sr(sr_) {}

    std::optional<ComplexArray> w;          // (F, M) MVDR beam weights; the beam output is sum conj(w) x
    std::optional<RealArray> nb;            // (F,) beam-domain noise power (a starting value)
    std::vector<long long> channels;        // the capsules the weights are for, as channels of the recording
    long long ref;                          // the reference capsule as an index into `channels`
    long long nfft;                         // STFT frame length
    long long hop;                          // STFT hop
    long long sr;                           // sample rate, Hz
    std::optional<ComplexArray> g_wpe;      // (F, wpe_taps*M, M) dereverberation filters
    long long wpe_taps = 10;                // their length in frames
    long long wpe_delay = 3;                // their delay in frames
    std::optional<RealArray> eq;            // (F,) speech-path magnitude correction, keyed by ref_channel()
    std::optional<ComplexArray> d;          // (F, M) the talker's transfer function
    std::optional<RealArray> kappa;         // (F,) null-beam scale (a starting value)
    std::optional<RealArray> gate_thr;      // (B,) gate thresholds in dB (starting values)
    std::optional<double> gain_db;          // static AGC gain, dB
    std::optional<ComplexArray> phi_prior;  // (F, M, M) the noise field's shape, unit trace per bin
    nlohmann::ordered_json meta = nlohmann::ordered_json::object();  // open annotations, in insertion order

    // The reference capsule as a channel of the recording: channels[ref] when 0 <= ref < M, else ref itself.
    long long ref_channel() const;
    // True exactly when w is absent.
    bool is_eq_only() const;
    // The shippable half: w and nb absent, the same channels, ref, framing and EQ curve, meta with "eq_only"
    // set to true; every other field at its default. This record is not changed.
    CalFile eq_only() const;
    // The one-line summary ("4 mics [0, 1, 2, 3], ref ch0, 1024/512 @ 48000 Hz, dereverb none, ...").
    std::string describe() const;

    // Writes the .npz calibration file: a ZIP of deflated NPY 1.0 members, "meta.npy" first (the meta map with
    // gain_db, ref_ch, format, channels, ref, nfft, hop, sr, wpe_taps, wpe_delay and created set, as one-line ASCII
    // JSON in a 0-d '<U' text), then w, nb, g_wpe, eq, d, kappa, gate_thr that are present (complex as '<c8', real
    // as '<f4'); phi_prior is not stored. The file is `path` with ".npz" appended unless it ends in ".npz";
    // missing folders are created; the file is written under a temporary name and renamed over the target, so
    // an existing calibration is never left half written. Returns `path` unchanged; this record is not changed.
    // Throws InvalidValueError (before any file is written) for meta the JSON writer cannot hold, and
    // std::filesystem::filesystem_error or std::system_error when the file cannot be written.
    std::filesystem::path save(const std::filesystem::path& path, const CreatedClock& clock = {}) const;

    // The record in the .npz file at exactly `path`: arrays widened to double precision, the seven required
    // fields and gain_db from meta, phi_prior absent, meta the whole stored map. Throws
    // std::filesystem::filesystem_error when the file cannot be read and InvalidValueError for everything else:
    // an archive or array the readers refuse (object arrays before they are decoded), a missing 'meta', JSON
    // that does not parse, "<path>: not a ubfcal-2 calibration" when the format is missing or not accepted, or
    // a missing or non-integer required key.
    static CalFile load(const std::filesystem::path& path);
};

// True when a meta value counts as set: not null, false, zero, empty text, an empty list or an empty map.
bool meta_value_set(const nlohmann::ordered_json& value);

}  // namespace kvr::calibrator

#pragma once
// ViewRenderer: raw Pellavine capsule blocks in, two headphone channels out, as heard from where the microphone
// stood looking along a head orientation. Stage 1 (calibration to W, F, L, U) and stage 3 (binaural) are
// overlap-save convolutions on NFFT-point spectra; stage 2 projects the dipoles onto the head axes sample by
// sample. Every filter bank, FFT plan (made under the program's one FFTW planning lock) and work buffer is made
// at construction: process() allocates and plans nothing.
// Thread rules: not synchronised. One thread at a time calls process(), reset() and writes use_z; `mode` alone
// may be written from another thread while a block runs (an atomic value, read once per block).
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ambisonics/ambisonics.h"
#include "ambisonics/calibration.h"

namespace kvr::ambisonics {

enum class RenderMode { beam, stereo, binaural };

// The mode named by one of RENDER_MODES; throws std::invalid_argument "unknown rendering mode '<name>'".
RenderMode render_mode_from_name(std::string_view name);
std::string_view render_mode_name(RenderMode mode);

class ViewRenderer {
public:
    // An absent table is loaded from its shipped file. Throws std::invalid_argument for an unknown mode and
    // load_calibration's errors for the horizontal table; a 3-D table that cannot be loaded or prepared prints
    // one "[ambisonics] 3D calibration unavailable, horizontal only: " line on standard output and is left out.
    // `cal4_path` names the file the 3-D table is read from when `cal4` is absent (the shipped asset without one).
    explicit ViewRenderer(std::optional<CalibrationTable> cal = std::nullopt, int sample_rate = SAMPLE_RATE,
                          std::string_view mode = RENDER_BEAM, std::optional<CalibrationTable> cal4 = std::nullopt,
                          const std::optional<std::filesystem::path>& cal4_path = std::nullopt);
    ~ViewRenderer();
    ViewRenderer(const ViewRenderer&) = delete;
    ViewRenderer& operator=(const ViewRenderer&) = delete;

    // Renders `rows` samples of `columns` (3: W, L, R with Z = 0; or 4: W, L, R, Z) values each, row-major,
    // into `out` (rows x 2: left, right). `head` is the orientation at the end of these samples. Throws
    // std::invalid_argument for another width or an `out` of another size.
    void process(std::span<const double> capsules, std::size_t columns, const HeadMatrix& head, std::span<float> out);
    void process(std::span<const float> capsules, std::size_t columns, const HeadMatrix& head, std::span<float> out);
    void process(std::span<const double> capsules, std::size_t columns, double yaw, std::span<float> out) {
        process(capsules, columns, yaw_matrix(yaw), out);
    }
    // Convenience form returning a new rows x 2 array.
    template <class T, class Head>
    std::vector<float> process(const CapsuleArray<T>& capsules, const Head& head) {
        std::vector<float> out(capsules.rows() * 2);
        process(std::span<const T>(capsules.values), capsules.columns, to_matrix(head), out);
        return out;
    }

    // Forgets the signal histories and the last orientation.
    void reset();

    bool has_z_calibration() const { return h1_4_ != nullptr; }
    const FieldStats& stats() const { return stats_; }

    std::atomic<RenderMode> mode;
    const int sample_rate;
    bool use_z = false;

private:
    struct Work;
    static HeadMatrix to_matrix(double yaw) { return yaw_matrix(yaw); }
    static HeadMatrix to_matrix(const HeadMatrix& head) { return head; }
    template <class T>
    void process_rows(std::span<const T> capsules, std::size_t columns, const HeadMatrix& head, std::span<float> out);
    void block(std::size_t n, const HeadMatrix& h0, const HeadMatrix& h1, float* out);
    void update_stats(std::size_t n);

    std::unique_ptr<FilterBank> h1_3_;
    std::unique_ptr<FilterBank> h1_4_;
    FilterBank h3_;
    std::vector<double> stat_win_;
    std::vector<std::size_t> band_bins_;
    FieldStats stats_{0.0, 0.0, -120.0, 0.0};
    std::optional<HeadMatrix> head_;
    std::unique_ptr<Work> work_;
};

}  // namespace kvr::ambisonics

#pragma once
// The spectrogram of one channel as the track plots draw it: power in decibels on a log-frequency grid from
// SPEC_F_MIN up to the Nyquist frequency. Plain values; any thread.
#include <QString>

#include <vector>

namespace kvr::views {

// Lowest plotted frequency in Hz: bins below it are dropped and the log-frequency grid starts here.
inline constexpr double SPEC_F_MIN = 40.0;

// One channel's spectrogram: `image` holds `rows` x `cols` decibel values, row-major, row 0 at SPEC_F_MIN and
// the last row at the Nyquist frequency (rows equally spaced in log10 Hz), column j the j-th analysis frame.
// The empty result (nothing to analyse) has no rows and zeros for the three numbers.
struct SpectrogramResult {
    std::vector<float> image;
    int rows = 0;
    int cols = 0;
    double t_max = 0.0;        // seconds from the first sample to the end of the last analysed frame
    double log10_f_min = 0.0;  // log10 of SPEC_F_MIN
    double log10_f_max = 0.0;  // log10 of half the sample rate

    bool has_image() const { return rows > 0 && cols > 0; }
    float at(int row, int col) const { return image[static_cast<std::size_t>(row) * cols + col]; }
};

// One tick of an axis with explicit ticks: position in axis units and its label (empty for a minor tick).
struct AxisTick {
    double position = 0.0;
    QString label;
};

// The two tick levels of an axis: labelled major ticks, then unlabelled minor ticks.
struct AxisTickLevels {
    std::vector<AxisTick> major;
    std::vector<AxisTick> minor;
};

}  // namespace kvr::views

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "ambisonics/ambisonics_internal.h"
#include "ambisonics/calibration.h"
#include "ambisonics/calibration_table_writer.h"
#include "ambisonics/view_renderer.h"
#include "dsp/fft.h"

namespace kvr::ambisonics {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t BULK_DELAY = 480;

fs::path scratch(const std::string& name) {
    const fs::path dir = fs::path(KVR_TEST_BINARY_DIR) / "ambisonics_fixtures";
    fs::create_directories(dir);
    return dir / name;
}

// A 3 x 3 layout with a distinct weight per (out, in, frequency, part), labels as given.
CalibrationFileLayout distinct_layout(std::size_t n_freq, double spacing) {
    CalibrationFileLayout layout;
    for (std::size_t k = 0; k < n_freq; ++k) layout.frequencies.push_back(spacing * static_cast<double>(k));
    layout.weight = [](std::size_t o, std::size_t i, std::size_t f, std::size_t r) {
        return static_cast<double>(o * 1000 + i * 100) + 0.01 * static_cast<double>(f) + (r == 1 ? 0.5 : 0.0);
    };
    return layout;
}

TEST(Calibration, ShippedHorizontalTable) {
    const CalibrationTable table = load_calibration();
    EXPECT_EQ(table.size, 3u);
    EXPECT_EQ(table.nfft, 960);
    EXPECT_EQ(table.bins(), 481u);
    EXPECT_EQ(table.sample_rate, SAMPLE_RATE);
    EXPECT_EQ(table.prefilter, (std::vector<double>{1, 0, 0, 1, 0, 0}));
    for (std::size_t o = 0; o < 3; ++o)
        for (std::size_t i = 0; i < 3; ++i) {
            const double want = o != i ? 0.0 : (o == 0 ? 1.0 : 0.5);
            EXPECT_EQ(table.at(o, i, 0), std::complex<double>(want, 0.0));
            for (std::size_t b = 321; b < 481; ++b) ASSERT_EQ(table.at(o, i, b), table.at(o, i, 320));
        }
    const CalibrationTable table4 = load_calibration(std::nullopt, true);
    EXPECT_EQ(table4.size, 4u);
    EXPECT_EQ(table4.at(3, 3, 100), std::complex<double>(0.5, 0.0));
}

TEST(Calibration, ShippedTablesRegenerateIdentically) {
    const fs::path dir = scratch("regenerated");
    const std::string command = std::string("\"") + KVR_TEST_MAKE_TABLES + "\" \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"ambisonic_filter_matrix_2d.nc", "ambisonic_filter_matrix.nc"}) {
        std::ifstream a(dir / name, std::ios::binary),
            b(fs::path(KVR_TEST_SOURCE_DIR) / "assets/ambisonics" / name, std::ios::binary);
        const std::string fresh((std::istreambuf_iterator<char>(a)), {});
        const std::string shipped((std::istreambuf_iterator<char>(b)), {});
        ASSERT_FALSE(shipped.empty()) << name;
        EXPECT_TRUE(fresh == shipped) << name << " differs from its generator's output";
    }
}

TEST(Calibration, LabelsAndDimensionsInAnyOrderLoadIdentically) {
    const CalibrationFileLayout plain = distinct_layout(12, 4000.0);  // nfft 12, 7 bins: 5 cut
    write_calibration_file(scratch("plain.nc"), plain);
    CalibrationFileLayout permuted = plain;
    permuted.in_labels = {"R", "W", "Z", "L"};
    permuted.reim_labels = {"imag", "real"};
    permuted.axis_order = {3, 2, 0, 1};
    permuted.variable_name = "anything";
    const std::array<std::size_t, 4> in_of{2, 0, 3, 1};  // label position -> plain input index (Z: 3)
    permuted.weight = [&](std::size_t o, std::size_t i, std::size_t f, std::size_t r) {
        return in_of[i] == 3 ? -7.0 : plain.weight(o, in_of[i], f, 1 - r);
    };
    write_calibration_file(scratch("permuted.nc"), permuted);
    const CalibrationTable a = load_calibration(scratch("plain.nc"));
    const CalibrationTable b = load_calibration(scratch("permuted.nc"));
    EXPECT_EQ(a.nfft, 12);
    EXPECT_EQ(a.bins(), 7u);
    EXPECT_EQ(a.matrix, b.matrix);
    EXPECT_EQ(a.at(2, 1, 3), std::complex<double>(2100.03, 2100.53));
}

TEST(Calibration, FrequencySpacingGivesNfftTiesToEven) {
    struct Case {
        double spacing;
        std::size_t n_freq;
        int nfft;
    };
    // 48000 / 50 = 960; 48000 / 19200 = 2.5 -> 2; 48000 / 13714.2857 = 3.5 -> 4; padding from 2 to 3 bins.
    for (const Case& c : {Case{50.0, 500, 960}, Case{19200.0, 2, 2}, Case{48000.0 / 3.5, 2, 4}}) {
        write_calibration_file(scratch("spacing.nc"), distinct_layout(c.n_freq, c.spacing));
        const CalibrationTable t = load_calibration(scratch("spacing.nc"));
        EXPECT_EQ(t.nfft, c.nfft) << c.spacing;
        EXPECT_EQ(t.matrix.size(), 9 * t.bins());
        EXPECT_EQ(t.at(1, 1, t.bins() - 1), t.at(1, 1, std::min(t.bins(), c.n_freq) - 1));
    }
}

TEST(Calibration, MalformedFilesAreRefusedAsIoErrors) {
    struct Case {
        const char* label;
        std::function<void(CalibrationFileLayout&)> spoil;
    };
    const Case cases[] = {
        {"one frequency", [](CalibrationFileLayout& l) { l.frequencies = {0.0}; }},
        {"zero spacing",
         [](CalibrationFileLayout& l) {
             l.frequencies = {0.0, 0.0, 0.0};
         }},
        {"falling spacing",
         [](CalibrationFileLayout& l) {
             l.frequencies = {100.0, 50.0, 0.0};
         }},
        {"infinite spacing",
         [](CalibrationFileLayout& l) {
             l.frequencies = {0.0, INFINITY, 1.0};
         }},
        {"nfft above 2048",
         [](CalibrationFileLayout& l) {
             l.frequencies = {0.0, 20.0, 40.0};
         }},
        {"nfft below 2",
         [](CalibrationFileLayout& l) {
             l.frequencies = {0.0, 40000.0};
         }},
        {"missing reim dimension", [](CalibrationFileLayout& l) { l.omit_dimensions = {"reim"}; }},
        {"missing channel label",
         [](CalibrationFileLayout& l) {
             l.in_labels = {"W", "L", "Q"};
         }},
        {"missing imag label",
         [](CalibrationFileLayout& l) {
             l.reim_labels = {"real", "img"};
         }},
        {"2 x 2 table",
         [](CalibrationFileLayout& l) {
             l.out_labels = {"W", "X"};
         }},
        {"non-finite weight",
         [](CalibrationFileLayout& l) {
             l.weight = [](std::size_t o, std::size_t, std::size_t f, std::size_t) {
                 return o == 1 && f == 3 ? NAN : 1.0;
             };
         }},
    };
    for (const Case& c : cases) {
        CalibrationFileLayout layout = distinct_layout(20, 50.0);
        c.spoil(layout);
        const fs::path path = scratch("bad.nc");
        write_calibration_file(path, layout);
        EXPECT_THROW(load_calibration(path), CalibrationIoError) << c.label;

        // As the 3-D table of a renderer it costs that table only, after the one line.
        testing::internal::CaptureStdout();
        ViewRenderer renderer(std::nullopt, SAMPLE_RATE, RENDER_BEAM, std::nullopt, path);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed.rfind("[ambisonics] 3D calibration unavailable, horizontal only: CalibrationIoError: ", 0),
                  0u)
            << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_FALSE(renderer.has_z_calibration());
        EXPECT_FALSE(renderer.use_z);
        const std::vector<float> out = renderer.process(CapsuleArray<double>{std::vector<double>(400, 0.1), 4}, 0.0);
        EXPECT_EQ(out.size(), 200u);
    }
    // A file that is no netCDF at all.
    const fs::path text = scratch("not_netcdf.nc");
    std::ofstream(text) << "hello";
    EXPECT_THROW(load_calibration(text), CalibrationIoError);
}

TEST(Calibration, MissingFileNamesTheAsset) {
    try {
        load_calibration(scratch("nowhere.nc"), true);
        FAIL();
    } catch (const CalibrationNotFoundError& e) {
        EXPECT_STREQ(e.what(), "Pellavine B-format calibration missing (assets/ambisonics/ambisonic_filter_matrix.nc)");
    }
    EXPECT_TRUE(_asset_path(CAL_ASSET).has_value());
    EXPECT_FALSE(_asset_path("assets/ambisonics/none.nc").has_value());
}

TEST(Calibration, HorizontalBankMapsRowsDelaysAndTapers) {
    // A table with distinct frequency-dependent weights, 64-point design (33 bins).
    CalibrationTable cal;
    cal.size = 3;
    cal.nfft = 64;
    cal.matrix.resize(9 * cal.bins());
    for (std::size_t o = 0; o < 3; ++o)
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t b = 0; b < cal.bins(); ++b)
                cal.at(o, i, b) = {1.0 + o + 0.3 * i + 0.01 * b, b == 0 || b == 32 ? 0.0 : 0.02 * (o + i)};
    const FilterBank bank = calibration_filters(cal);
    ASSERT_EQ(bank.values.size(), 16u * FilterBank::BINS);
    for (std::size_t k = 0; k < FilterBank::BINS; ++k) {
        for (std::size_t i = 0; i < 4; ++i) ASSERT_EQ(bank.at(3, i, k), std::complex<double>{}) << "U row";
        for (std::size_t o = 0; o < 4; ++o) ASSERT_EQ(bank.at(o, 3, k), std::complex<double>{}) << "Z column";
    }
    // Above 200 Hz (bin 9+ at 48 kHz) F = 2 * Y row and L = -2 * X row, relative to the W row's shape.
    dsp::RealFft<double> fft(NFFT);
    std::vector<double> h(NFFT);
    auto response = [&](std::size_t o, std::size_t i) {
        fft.inverse({bank.values.data() + (o * 4 + i) * FilterBank::BINS, FilterBank::BINS}, h);
        for (double& v : h) v /= NFFT;
        return h;
    };
    // The W row: the table's responses delayed by 32, within 1024 taps (no fade reaches them).
    std::vector<double> table_h(64);
    dsp::RealFft<double> small(64);
    small.inverse({cal.matrix.data(), cal.bins()}, table_h);
    const std::vector<double> w = response(0, 0);
    for (std::size_t t = 0; t < 64; ++t) EXPECT_NEAR(w[(t + 32) % 64], table_h[t] / 64.0, 1e-12) << t;
    for (std::size_t t = 64; t < NFFT; ++t) ASSERT_NEAR(w[t], 0.0, 1e-12) << t;
    // F from the Y row, L from the negated X row: a frequency-flat table with a distinct weight per entry.
    const std::array<std::array<double, 3>, 3> weights{{{1.0, 0.05, 0.02}, {0.1, 0.5, 0.2}, {0.3, -0.4, 0.6}}};
    CalibrationTable flat_cal;
    flat_cal.size = 3;
    flat_cal.nfft = 960;
    flat_cal.matrix.resize(9 * flat_cal.bins());
    for (std::size_t o = 0; o < 3; ++o)
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t b = 0; b < flat_cal.bins(); ++b) flat_cal.at(o, i, b) = weights[o][i];
    const FilterBank flat = calibration_filters(flat_cal);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t k = 1; k < FilterBank::BINS; k += 7) {
            // Same faded kernel on both rows: their ratio is exact at every bin.
            EXPECT_NEAR(std::abs(flat.at(1, i, k) * weights[1][i] + flat.at(2, i, k) * weights[2][i]), 0.0,
                        1e-12 * (1 + std::abs(flat.at(1, i, k))))
                << i << " " << k;
            const std::complex<double> delay = std::polar(1.0, -2.0 * M_PI * double(k) * BULK_DELAY / NFFT);
            if (k >= 100) {
                EXPECT_NEAR(std::abs(flat.at(1, i, k) - 2.0 * weights[2][i] * delay), 0.0, 2e-3) << i << " " << k;
                EXPECT_NEAR(std::abs(flat.at(2, i, k) + 2.0 * weights[1][i] * delay), 0.0, 2e-3) << i << " " << k;
            }
            EXPECT_NEAR(std::abs(flat.at(0, i, k) - weights[0][i] * delay), 0.0, 1e-12) << "W row unfaded " << k;
        }
    EXPECT_LT(std::abs(flat.at(1, 2, 0)), 0.01);  // F faded at 0 Hz (up to the cut of its tail)
    EXPECT_NEAR(flat.at(0, 0, 0).real(), 1.0, 1e-12);

    CalibrationTable bad = cal;
    bad.prefilter = {1, 0, 0, 1};
    EXPECT_THROW(calibration_filters(bad), InvalidValueError);
}

TEST(Calibration, TaperAndFade) {
    std::vector<double> h(2 * 2048);
    for (std::size_t t = 0; t < h.size(); ++t) h[t] = 1.0 + static_cast<double>(t);
    const std::vector<double> cut = _taper(h, 2048, 1024, 128);
    ASSERT_EQ(cut.size(), 2048u);
    for (std::size_t r = 0; r < 2; ++r) {
        for (std::size_t t = 0; t < 896; ++t) ASSERT_EQ(cut[r * 1024 + t], h[r * 2048 + t]);
        EXPECT_EQ(cut[r * 1024 + 896], h[r * 2048 + 896]);
        EXPECT_LT(cut[r * 1024 + 960], h[r * 2048 + 960]);
        EXPECT_NEAR(cut[r * 1024 + 1023], 0.0, 1e-12);
    }
    struct Case {
        std::array<double, 2> band;
        double f, gain;
    };
    for (const Case& c :
         {Case{DIPOLE_FADE_HZ, 0.0, 0.0}, Case{DIPOLE_FADE_HZ, 80.0, 0.0}, Case{DIPOLE_FADE_HZ, 140.0, 0.5},
          Case{DIPOLE_FADE_HZ, 200.0, 1.0}, Case{DIPOLE_FADE_HZ, 9000.0, 1.0}, Case{Z_FADE_HZ, 250.0, 0.0},
          Case{Z_FADE_HZ, 375.0, 0.5}, Case{Z_FADE_HZ, 500.0, 1.0}}) {
        const std::vector<double> f{c.f};
        EXPECT_NEAR(_fade(f, c.band)[0], c.gain, 1e-12) << c.f;
    }
}

TEST(Calibration, LiveZ) {
    auto capsules = [](std::size_t rows, double z_db, std::size_t columns = 4, double w = 1.0) {
        CapsuleArray<float> a;
        a.columns = columns;
        a.values.assign(rows * columns, 0.0f);
        const float z = static_cast<float>(std::pow(10.0, z_db / 20.0));
        for (std::size_t r = 0; r < rows; ++r) {
            a.values[r * columns] = static_cast<float>(r % 2 ? w : -w);
            if (columns > 3) a.values[r * columns + 3] = r % 2 ? z : -z;
        }
        return a;
    };
    struct Case {
        const char* label;
        CapsuleArray<float> a;
        bool live;
    };
    const Case cases[] = {
        {"59 dB below", capsules(100, -59.0), true},   {"61 dB below", capsules(100, -61.0), false},
        {"all-zero Z", capsules(100, -1000.0), false}, {"three columns", capsules(100, 0.0, 3), false},
        {"no rows", capsules(0, 0.0), false},          {"silent W", capsules(100, -100.0, 4, 0.0), true},
    };
    for (const Case& c : cases) EXPECT_EQ(has_live_z(c.a), c.live) << c.label;

    // 399,999 rows: every row is read, so a Z only on odd rows counts; 400,000 rows: rows 0, 2, 4, ... only.
    auto odd_rows_z = [](std::size_t rows) {
        CapsuleArray<float> a;
        a.values.assign(rows * 4, 0.0f);
        for (std::size_t r = 0; r < rows; ++r) {
            a.values[r * 4] = 1.0f;
            if (r % 2 == 1) a.values[r * 4 + 3] = 1.0f;
        }
        return a;
    };
    EXPECT_TRUE(has_live_z(odd_rows_z(399999)));
    EXPECT_FALSE(has_live_z(odd_rows_z(400000)));
}

}  // namespace
}  // namespace kvr::ambisonics

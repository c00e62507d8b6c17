// Generating a .ziz calibration from a take folder: the request checks, the measurement and the file steps.
#include "calibrator/product/ziz_calibrate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <system_error>

#include "calibrator/base/file_io_internal.h"
#include "calibrator/product/product.h"
#include "calibrator/product/ziz_calibrate_internal.h"
#include "calibrator/record/ziz.h"
#include "plugins/ziz_calib.h"

namespace kvr::calibrator {
namespace fs = std::filesystem;
namespace {

template <class S>
void check_finite_array(const std::optional<NdArray<S>>& array, const char* field) {
    if (!array) return;
    for (Index i = 0; i < array->size(); ++i) {
        bool finite = false;
        if constexpr (is_complex_v<S>) {
            finite = std::isfinite((*array)[i].real()) && std::isfinite((*array)[i].imag());
        } else {
            finite = std::isfinite((*array)[i]);
        }
        if (!finite) throw InvalidValueError(std::string("the calibration's ") + field + " is not finite");
    }
}

void check_finite_number(bool present, double value, const char* field) {
    if (present && !std::isfinite(value)) {
        throw InvalidValueError(std::string("the calibration's ") + field + " is not finite");
    }
}

std::string supported_counts_text() {
    std::string text;
    for (int count : SUPPORTED_COUNTS) text += (text.empty() ? "" : ", ") + std::to_string(count);
    return text;
}

}  // namespace

std::string safe_file_name(std::string_view name) {
    std::string safe(name);
    for (char& c : safe) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) c = '_';
    }
    const auto stripped = [](char c) { return c == ' ' || c == '.'; };
    while (!safe.empty() && stripped(safe.back())) safe.pop_back();
    const auto first = std::find_if_not(safe.begin(), safe.end(), stripped);
    safe.erase(safe.begin(), first);
    return safe.empty() ? "calibration" : safe;
}

take::TakeFiles take_files(const fs::path& folder) { return take::find_take_files(folder); }

void check_finite_record(const CalFile& cal) {
    check_finite_array(cal.w, "w");
    check_finite_array(cal.nb, "nb");
    check_finite_array(cal.eq, "eq");
    check_finite_array(cal.d, "d");
    check_finite_array(cal.kappa, "kappa");
    check_finite_array(cal.gate_thr, "gate_thr");
    check_finite_array(cal.phi_prior, "phi_prior");
    check_finite_number(cal.gain_db.has_value(), cal.gain_db.value_or(0.0), "gain_db");
    for (const char* key : {"talker_level_db", "speech_band_db"}) {
        const bool present = cal.meta.contains(key) && cal.meta[key].is_number();
        check_finite_number(present, present ? cal.meta[key].get<double>() : 0.0, key);
    }
}

namespace ziz_calibrate_detail {

std::string source_name(const fs::path& folder) {
    const fs::path normal = folder.lexically_normal();
    return normal.has_filename() ? normal.filename().string() : normal.parent_path().filename().string();
}

fs::path write_calibration(const CalFile& cal, const fs::path& folder, const std::string& name, const fs::path& out_dir,
                           const std::string& author, const std::string& note,
                           const std::optional<fs::path>& out_file) {
    check_finite_record(cal);
    ziz_calib::Calibration record;
    {
        const TemporaryFolder scratch("kvr_ziz_calibrate_");
        nlohmann::ordered_json meta = {{"author", author.empty() ? "custom" : author}, {"source", source_name(folder)}};
        if (!note.empty()) meta["note"] = note;
        const fs::path container = ziz::save(cal, scratch.path() / "cal.ziz", name, meta);
        const std::optional<std::string> bytes = read_file(container);
        if (!bytes) {
            throw fs::filesystem_error("cannot read the calibration container", container,
                                       std::make_error_code(std::errc::io_error));
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        record = ziz_calib::from_ziz1(std::span<const std::uint8_t>(data, bytes->size()), name);
    }
    const fs::path destination = out_file && !out_file->empty() ? *out_file : out_dir / (safe_file_name(name) + ".ziz");
    if (destination.has_parent_path()) fs::create_directories(destination.parent_path());
    ziz_calib::write(record, destination);
    return destination;
}

}  // namespace ziz_calibrate_detail

fs::path generate_calibration(const fs::path& folder, const std::vector<long long>& channels, const std::string& name,
                              const fs::path& out_dir, const std::string& author, const std::string& kit,
                              const std::string& note, const std::optional<fs::path>& out_file) {
    const auto count = static_cast<int>(channels.size());
    if (std::find(SUPPORTED_COUNTS.begin(), SUPPORTED_COUNTS.end(), count) == SUPPORTED_COUNTS.end()) {
        throw InvalidValueError(std::to_string(count) + " capsules: the Generalized Beamformer takes " +
                                supported_counts_text());
    }
    const take::Take take = take::load_take(folder);
    const long long columns = take.dut.ndim() == 1 ? 1 : take.dut.dim(1);
    if (*std::max_element(channels.begin(), channels.end()) >= columns) {
        throw InvalidValueError("the device recording has " + std::to_string(columns) + " channels");
    }
    const CalFile cal = calibrate_product(take.dut, take.sr, channels, take.spans, take.ref, name, kit);
    return ziz_calibrate_detail::write_calibration(cal, folder, name, out_dir, author, note, out_file);
}

}  // namespace kvr::calibrator

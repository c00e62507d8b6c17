// Every reader of JSON in the program over one table of documents: a document nested 100,000 deep and a lone
// surrogate end in that reader's own failure (its message or its fallback, never a stack overflow); NaN and a
// repeated key are taken as that reader's rules say (Python's json: NaN is a float, the last value of a key
// wins). A reader's outcome is written as one line: its value, its failure message or its diagnostic line.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calibrator/record/calfile.h"
#include "calibrator/record/ziz.h"
#include "common/json_writer.h"
#include "config/vantrel_config_internal.h"
#include "doa/doa_calibration.h"
#include "doa/takes/doa_take.h"
#include "plugins/ziz_calib.h"
#include "polar/measurement_file.h"
#include "polar/polar_index.h"
#include "registry/plugin_sidecars.h"
#include "samples/sample_library.h"
#include "support/diagnostic_lines.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

std::string deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }
const std::string DEEP = deep(100000);
const std::string LONE_SURROGATE = R"("\ud800")";

// The lines written while `run` ran, with the scratch folder's path replaced by "DIR", joined by " | ".
std::string lines_of(const test::TempDir& dir, const std::function<void()>& run) {
    test::DiagnosticLines lines;
    run();
    std::string out;
    for (std::string line : lines.lines()) {
        for (std::size_t at; (at = line.find(dir.path().string())) != std::string::npos;)
            line.replace(at, dir.path().string().size(), "DIR");
        out += (out.empty() ? "" : " | ") + line;
    }
    return out;
}

std::string failure(const std::exception& e) { return std::string("fails: ") + e.what(); }

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put_u16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
std::uint32_t crc_of(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// A ZIZ1 container whose header is `header` and whose data area is empty.
std::string ziz1(const std::string& header) {
    std::string out = "ZIZ1";
    put_u32(out, static_cast<std::uint32_t>(header.size()));
    out += header;
    put_u32(out, crc_of(out));
    return out;
}

// A one-text NPY array ('<U', no axes) holding the ASCII `text`.
std::string npy_text(const std::string& text) {
    std::string dict = "{'descr': '<U" + std::to_string(text.size()) + "', 'fortran_order': False, 'shape': (), }";
    while ((10 + dict.size() + 1) % 64 != 0) dict += ' ';
    dict += '\n';
    std::string out = "\x93NUMPY\x01";
    out.push_back('\0');
    put_u16(out, static_cast<std::uint16_t>(dict.size()));
    out += dict;
    for (char c : text) put_u32(out, static_cast<unsigned char>(c));
    return out;
}

// A ZIP archive of stored members.
std::string stored_zip(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string out, directory;
    for (const auto& [name, data] : members) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto fields = [&](std::string& to) {
            put_u16(to, 20);
            put_u16(to, 0);
            put_u16(to, 0);
            put_u32(to, 0);
            put_u32(to, crc_of(data));
            put_u32(to, static_cast<std::uint32_t>(data.size()));
            put_u32(to, static_cast<std::uint32_t>(data.size()));
            put_u16(to, static_cast<std::uint16_t>(name.size()));
            put_u16(to, 0);
        };
        put_u32(out, 0x04034b50);
        fields(out);
        out += name + data;
        put_u32(directory, 0x02014b50);
        put_u16(directory, 20);
        fields(directory);
        put_u16(directory, 0);
        put_u16(directory, 0);
        put_u16(directory, 0);
        put_u32(directory, 0);
        put_u32(directory, offset);
        directory += name;
    }
    const auto start = static_cast<std::uint32_t>(out.size());
    out += directory;
    put_u32(out, 0x06054b50);
    put_u32(out, 0);
    put_u16(out, static_cast<std::uint16_t>(members.size()));
    put_u16(out, static_cast<std::uint16_t>(members.size()));
    put_u32(out, static_cast<std::uint32_t>(directory.size()));
    put_u32(out, start);
    put_u16(out, 0);
    return out;
}

// ---- Each reader, handed the JSON text in the place it reads JSON from ----

std::string config_file(const std::string& text) {
    test::TempDir dir;
    const fs::path path = dir.write("vantrel_config.json", text);
    std::optional<Json> value;
    std::string lines = lines_of(dir, [&] { value = vantrel_config::detail::read_config({path}).second; });
    return value ? "value: " + json_writer::py_repr(*value) : lines;
}

std::string sample_manifest(const std::string& text) {
    try {
        return "files: " + std::to_string(sample_library::parse_manifest(text).size());
    } catch (const std::exception& e) {
        return failure(e);
    }
}

std::string sample_cache_index(const std::string& text) {
    test::TempDir dir;
    dir.write(std::string(sample_library::INDEX_NAME), text);
    std::string out = "records:";
    for (const auto& [name, record] : sample_library::load_index(dir.path()))
        out += " " + name + "=" + json_writer::py_repr(record);
    return out;
}

std::string polar_index(const std::string& text) {
    test::TempDir dir;
    const auto index = polar_pattern::load_index(dir.write("index.json", text));
    return index ? "value: " + json_writer::py_repr(*index) : "none";
}

std::string polar_measurement_attrs(const std::string& text) {
    test::TempDir dir;
    const fs::path path = dir.write("7.npz", stored_zip({{"attrs.npy", npy_text(text)}}));
    try {
        const auto m = polar_pattern::load_measurement(path);
        return "value: " + json_writer::py_repr(m.attrs);
    } catch (const std::exception& e) {
        std::string message = e.what();
        if (const auto at = message.find(dir.path().string()); at != std::string::npos)
            message.replace(at, dir.path().string().size(), "DIR");
        return "fails: " + message;
    }
}

std::string doa_take_sidecar(const std::string& text) {
    test::TempDir dir;
    dir.write("rec.doatake.json", text);
    std::string sidecar_lines;
    const std::string all = lines_of(dir, [&] { (void)doa_take::load_take(dir / "rec.wav"); });
    // Only the sidecar's own lines: the fallback's lines about the missing recording are not this reader's.
    for (std::size_t from = 0; from < all.size();) {
        std::size_t to = all.find(" | ", from);
        if (to == std::string::npos) to = all.size();
        const std::string line = all.substr(from, to - from);
        if (line.starts_with("[doa-take] sidecar")) sidecar_lines += (sidecar_lines.empty() ? "" : " | ") + line;
        from = to + 3;
    }
    return sidecar_lines.empty() ? "read" : sidecar_lines;
}

std::string doa_camera_calibration(const std::string& text) {
    test::TempDir dir;
    const fs::path path = dir.write("doa_camera_calibration.json", text);
    doa_calibration::StoredCalibration read;
    const std::string lines = lines_of(dir, [&] { read = doa_calibration::read_calibration(path); });
    if (!lines.empty()) return lines;
    return read.rms ? "rms: " + std::to_string(*read.rms) : "no rms";
}

const char* const GEOMETRY =
    R"("mics": [{"pos_mm": [-24, -24, 0]}, {"pos_mm": [-24, 24, 0]}, {"pos_mm": [24, 24, 0]}, {"pos_mm": [24, -24, 0]}])";

std::string doa_mic_array(const std::string& text) {
    test::TempDir dir;
    try {
        const Json array = plugin_sidecars::read_mic_array(dir.write("doa_mic_array.json", text));
        return "value: " + json_writer::py_repr(array.value("x", Json()));
    } catch (const std::exception& e) {
        return failure(e);
    }
}

std::string ziz1_conversion(const std::string& text) {
    const std::string bytes = ziz1(text);
    try {
        ziz_calib::from_ziz1(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        return "converted";
    } catch (const std::exception& e) {
        return failure(e);
    }
}

std::string calibrator_ziz(const std::string& text) {
    try {
        calibrator::ziz::from_bytes(ziz1(text));
        return "read";
    } catch (const std::exception& e) {
        return failure(e);
    }
}

std::string calibrator_npz(const std::string& text) {
    test::TempDir dir;
    const fs::path path = dir.write("cal.npz", stored_zip({{"meta.npy", npy_text(text)}}));
    try {
        calibrator::CalFile::load(path);
        return "read";
    } catch (const std::exception& e) {
        std::string message = e.what();
        if (const auto at = message.find(dir.path().string()); at != std::string::npos)
            message.replace(at, dir.path().string().size(), "DIR");
        return "fails: " + message;
    }
}

struct Row {
    const char* reader;
    std::function<std::string(const std::string&)> read;
    const char* document;
    std::string text;
    std::string outcome;
};

TEST(JsonReaders, DeepLoneSurrogateNanAndRepeatedKeysInEveryReader) {
    const std::string mtx = R"("mtx": {"type_id": "opencv-matrix", "rows": 3, "cols": 3, "dt": "d", )"
                            R"("data": [1, 0, 1, 0, 1, 1, 0, 0, 1]})";
    const std::string dist =
        R"("dist": {"type_id": "opencv-matrix", "rows": 4, "cols": 1, "dt": "d", "data": [0, 0, 0, 0]})";
    const std::string cal = "{" + mtx + ", " + dist;
    const std::vector<Row> rows = {
        {"config", config_file, "deep", R"({"_doc": )" + DEEP + "}",
         "[vantrel_config] DIR/vantrel_config.json has a JSON error and will be ignored: nesting too deep at byte 521"},
        {"config", config_file, "lone surrogate", R"({"_doc": )" + LONE_SURROGATE + "}",
         "[vantrel_config] DIR/vantrel_config.json has a JSON error and will be ignored: lone high surrogate at byte 16"},
        {"config", config_file, "NaN", R"({"_doc": NaN})", "value: {'_doc': nan}"},
        {"config", config_file, "repeated key", R"({"a": 1, "b": 2, "a": 3})", "value: {'a': 3, 'b': 2}"},

        {"manifest", sample_manifest, "deep", R"({"format_version": 1, "files": )" + DEEP + "}",
         "fails: nesting too deep at byte 543"},
        {"manifest", sample_manifest, "lone surrogate", R"({"format_version": 1, "files": [)" + LONE_SURROGATE + "]}",
         "fails: lone high surrogate at byte 39"},
        {"manifest", sample_manifest, "NaN", R"({"format_version": NaN})",
         "fails: unsupported manifest format_version: nan"},
        {"manifest", sample_manifest, "repeated key", R"({"format_version": 2, "files": [], "format_version": 1})",
         "files: 0"},

        {"cache index", sample_cache_index, "deep", R"({"a.wav": {"sha256": "00", "bytes": 1, "x": )" + DEEP + "}}",
         "records:"},
        {"cache index", sample_cache_index, "lone surrogate",
         R"({"a.wav": {"sha256": )" + LONE_SURROGATE + R"(, "bytes": 1}})", "records:"},
        {"cache index", sample_cache_index, "NaN",
         R"({"a.wav": {"sha256": "00", "bytes": NaN}, "b.wav": {"sha256": "00", "bytes": 2}})",
         "records: b.wav={'sha256': '00', 'bytes': 2}"},
        {"cache index", sample_cache_index, "repeated key", R"({"a.wav": {"sha256": "00", "bytes": "1", "bytes": 1}})",
         "records: a.wav={'sha256': '00', 'bytes': 1}"},

        {"polar index", polar_index, "deep", R"({"schema": 1, "kits": )" + DEEP + "}", "none"},
        {"polar index", polar_index, "lone surrogate", R"({"schema": 1, "kits": )" + LONE_SURROGATE + "}", "none"},
        {"polar index", polar_index, "NaN", R"({"schema": 1, "x": NaN})", "value: {'schema': 1, 'x': nan}"},
        {"polar index", polar_index, "repeated key", R"({"schema": 2, "x": 0, "schema": 1})",
         "value: {'schema': 1, 'x': 0}"},

        {"polar measurement attrs", polar_measurement_attrs, "deep", R"({"id": 7, "x": )" + DEEP + "}",
         "fails: DIR/7.npz: attrs: not valid JSON"},
        {"polar measurement attrs", polar_measurement_attrs, "lone surrogate",
         R"({"id": 7, "x": )" + LONE_SURROGATE + "}", "fails: DIR/7.npz: attrs: not valid JSON"},
        {"polar measurement attrs", polar_measurement_attrs, "NaN", R"({"id": NaN})",
         "fails: DIR/7.npz: attrs: \"id\" is not an integer"},
        {"polar measurement attrs", polar_measurement_attrs, "repeated key", R"({"id": "seven", "id": 7})",
         "fails: DIR/7.npz: missing array 'angles'"},

        {"DoA take sidecar", doa_take_sidecar, "deep", R"({"version": 1, "x": )" + DEEP + "}",
         "[doa-take] sidecar unreadable (rec.doatake.json): InvalidValueError: JSON nested deeper than 256 levels — "
         "falling back to the bare pair"},
        {"DoA take sidecar", doa_take_sidecar, "lone surrogate", R"({"version": 1, "kit": )" + LONE_SURROGATE + "}",
         "[doa-take] sidecar unreadable (rec.doatake.json): JsonParseError: invalid JSON: lone high surrogate at byte "
         "29 — falling back to the bare pair"},
        {"DoA take sidecar", doa_take_sidecar, "NaN", R"({"version": NaN})",
         "[doa-take] sidecar rec.doatake.json is version nan, this build reads 1 — falling back to the bare pair"},
        {"DoA take sidecar", doa_take_sidecar, "repeated key", R"({"version": 1, "version": 2})",
         "[doa-take] sidecar rec.doatake.json is version 2, this build reads 1 — falling back to the bare pair"},

        {"DoA camera calibration", doa_camera_calibration, "deep", cal + R"(, "x": )" + DEEP + "}",
         "[doa-calib] read failed (DIR/doa_camera_calibration.json): InvalidValueError: not a well-formed JSON "
         "document (nesting too deep at byte 718)"},
        {"DoA camera calibration", doa_camera_calibration, "lone surrogate", cal + R"(, "x": )" + LONE_SURROGATE + "}",
         "[doa-calib] read failed (DIR/doa_camera_calibration.json): InvalidValueError: not a well-formed JSON "
         "document (lone high surrogate at byte 213)"},
        {"DoA camera calibration", doa_camera_calibration, "NaN", cal + R"(, "rms": NaN})",
         "[doa-calib] read failed (DIR/doa_camera_calibration.json): InvalidValueError: not a well-formed JSON "
         "document (a number that is not finite)"},
        // The gate passes a repeated key on; FileStorage, the file's reader, takes the first value.
        {"DoA camera calibration", doa_camera_calibration, "repeated key", cal + R"(, "rms": 2.0, "rms": 0.5})",
         "rms: 2.000000"},

        {"DoA mic array", doa_mic_array, "deep", std::string("{") + GEOMETRY + R"(, "x": )" + DEEP + "}",
         "fails: not valid JSON (nesting too deep at byte 632)"},
        {"DoA mic array", doa_mic_array, "lone surrogate",
         std::string("{") + GEOMETRY + R"(, "x": )" + LONE_SURROGATE + "}",
         "fails: not valid JSON (lone high surrogate at byte 127)"},
        {"DoA mic array", doa_mic_array, "NaN", std::string("{") + GEOMETRY + R"(, "x": NaN})", "value: nan"},
        {"DoA mic array", doa_mic_array, "repeated key", std::string("{") + GEOMETRY + R"(, "x": 1, "x": 2})",
         "value: 2"},

        {"ZIZ1 conversion", ziz1_conversion, "deep", R"({"format": "ziz-1", "meta": )" + DEEP + "}",
         "fails: the header is nested too deeply"},
        {"ZIZ1 conversion", ziz1_conversion, "lone surrogate", R"({"format": )" + LONE_SURROGATE + "}",
         "fails: the header is not valid JSON"},
        {"ZIZ1 conversion", ziz1_conversion, "NaN", R"({"format": "ziz-1", "nfft": NaN, "hop": 8})",
         "fails: header \"nfft\" is out of range"},
        {"ZIZ1 conversion", ziz1_conversion, "repeated key", R"({"format": "ziz-0", "format": "ziz-1"})",
         "fails: the header lacks \"nfft\""},

        {"calibrator .ziz", calibrator_ziz, "deep", R"({"format": "ziz-1", "meta": )" + DEEP + "}",
         "fails: invalid JSON: nesting too deep at byte 540"},
        {"calibrator .ziz", calibrator_ziz, "lone surrogate", R"({"format": )" + LONE_SURROGATE + "}",
         "fails: invalid JSON: lone high surrogate at byte 18"},
        {"calibrator .ziz", calibrator_ziz, "NaN", R"({"format": NaN})",
         "fails: unsupported .ziz format nan (this reads ziz-1)"},
        {"calibrator .ziz", calibrator_ziz, "repeated key", R"({"format": "ziz-0", "format": "ziz-1"})",
         "fails: the .ziz header has no 'arrays'"},

        {"calibrator .npz", calibrator_npz, "deep", R"({"format": "x", "meta": )" + DEEP + "}",
         "fails: invalid JSON: nesting too deep at byte 536"},
        {"calibrator .npz", calibrator_npz, "lone surrogate", R"({"format": )" + LONE_SURROGATE + "}",
         "fails: invalid JSON: lone high surrogate at byte 18"},
        {"calibrator .npz", calibrator_npz, "NaN", R"({"format": NaN})",
         "fails: DIR/cal.npz: not a ubfcal-2 calibration"},
        {"calibrator .npz", calibrator_npz, "repeated key", R"({"format": "x", "format": "ubfcal-2"})",
         "fails: the calibration's meta has no 'channels'"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.read(row.text), row.outcome) << row.reader << ", " << row.document;
    }
}

}  // namespace
}  // namespace kvr

// The calibrator's NPY arrays and ZIP archives over the shared codec (npz/), in the calibrator's own words.
#include <bit>
#include <cstring>
#include <limits>

#include "calibrator/base/npy_internal.h"
#include "npz/format_error.h"
#include "npz/npy_format.h"
#include "npz/zip_container.h"

namespace kvr::calibrator {
namespace {

// The codec's fault as the calibrator has always worded it.
std::string calibrator_message(const npz::FormatError& e) {
    using npz::Fault;
    const std::string member = "the ZIP member " + e.details().member;
    switch (e.fault()) {
        case Fault::not_npy: return "not an NPY array";
        case Fault::unsupported_version: return "unsupported NPY version";
        case Fault::header_truncated: return "the NPY header reaches past the end of the member";
        case Fault::header_malformed:
        case Fault::shape_malformed: return "the NPY header is malformed";
        case Fault::structured: return "structured NPY arrays are not read";
        case Fault::object: return "NPY arrays of Python objects are not read";
        case Fault::fortran: return "Fortran-ordered NPY arrays are not read";
        case Fault::unsupported_type: return "unsupported NPY element type " + e.details().descr;
        case Fault::shape_overflow: return "the NPY shape is too large";
        case Fault::data_short: return "the NPY data is shorter than its shape";
        case Fault::data_mismatch: return "the NPY data does not match its shape";
        case Fault::not_zip: return "not a ZIP archive";
        case Fault::directory_outside: return "the ZIP directory lies outside the archive";
        case Fault::encrypted: return "encrypted ZIP members are not read";
        case Fault::no_local_header:
        case Fault::member_truncated: return member + " lies outside the archive";
        case Fault::inconsistent_sizes: return member + " has inconsistent sizes";
        case Fault::impossible_size: return member + " declares an impossible size";
        case Fault::inflate_failed: return "a ZIP member does not inflate to its declared size";
        case Fault::unsupported_compression: return member + " uses an unsupported compression";
        case Fault::crc_mismatch: return member + " fails its CRC check";
        case Fault::zlib_unavailable: return e.details().member.empty() ? "deflate failed" : "inflate failed";
        case Fault::deflate_failed: return "deflate failed";
        case Fault::archive_too_large: return "the archive is too large";
        case Fault::unpacks_too_large: return "the ZIP archive's members unpack to more than 256 MiB";
        case Fault::directory_damaged:
        case Fault::zip64_end_record:
        case Fault::extra_field_malformed:
        case Fault::zip64_extra_malformed:
        case Fault::zip64_extra_missing: return "the ZIP directory is damaged";
        case Fault::not_numbers:
        case Fault::not_texts:
        case Fault::invalid_text: return "the calibration's meta is not valid text";
    }
    return e.what();
}

// Runs `f`, turning the codec's failure into the calibrator's InvalidValueError.
template <class F>
auto worded(F&& f) {
    try {
        return f();
    } catch (const npz::FormatError& e) {
        throw InvalidValueError(calibrator_message(e));
    }
}

std::vector<std::size_t> dims_of(const Shape& shape) {
    std::vector<std::size_t> dims;
    for (Index n : shape) {
        if (n < 0) throw InvalidValueError("the NPY shape is negative");
        dims.push_back(static_cast<std::size_t>(n));
    }
    return dims;
}

}  // namespace

std::string npy_bytes(const NpyArray& array) {
    return worded([&] { return npz::npy_bytes(array.descr, dims_of(array.shape), array.data); });
}

NpyArray parse_npy(std::string_view bytes) {
    npz::NpyArray parsed = worded([&] { return npz::parse_npy(bytes); });
    NpyArray array{std::move(parsed.descr), {}, std::move(parsed.data)};
    for (std::size_t n : parsed.shape) {
        if (n > static_cast<std::size_t>(std::numeric_limits<Index>::max()))
            throw InvalidValueError("the NPY shape is too large");
        array.shape.push_back(static_cast<Index>(n));
    }
    return array;
}

std::string npy_bytes_f8(const std::vector<double>& values) {
    static_assert(std::endian::native == std::endian::little, "NPY values are stored little-endian");
    NpyArray array{"<f8", Shape{static_cast<Index>(values.size())}, std::string(values.size() * sizeof(double), '\0')};
    if (!values.empty()) std::memcpy(array.data.data(), values.data(), array.data.size());
    return npy_bytes(array);
}

std::optional<std::vector<double>> parse_npy_f8(const std::string& bytes) {
    try {
        const NpyArray array = parse_npy(bytes);
        if (array.descr != "<f8" || array.shape.size() != 1) return std::nullopt;
        std::vector<double> values(array.data.size() / sizeof(double));
        if (!values.empty()) std::memcpy(values.data(), array.data.data(), array.data.size());
        return values;
    } catch (const InvalidValueError&) {
        return std::nullopt;
    }
}

std::string zip_bytes(const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<npz::ZipMember> zipped;
    for (const auto& [name, data] : members) zipped.push_back({name, data});
    return worded([&] { return npz::zip_bytes(zipped, npz::ZipLayout::plain()); });
}

std::vector<std::pair<std::string, std::string>> read_zip(std::string_view bytes) {
    std::vector<std::pair<std::string, std::string>> members;
    for (npz::ZipMember& m : worded([&] { return npz::read_zip(bytes); }))
        members.emplace_back(std::move(m.name), std::move(m.content));
    return members;
}

}  // namespace kvr::calibrator

// ZIP container and .npy arrays of measurement files, over the shared codec with the file's label in front of
// every message.
#include "polar/npz_archive_internal.h"

#include "common/errors.h"
#include "npz/format_error.h"
#include "npz/npy_values.h"

namespace kvr::polar_pattern::npz {

namespace {

namespace codec = kvr::npz;

// Runs `f`; a failure of the codec becomes InvalidValueError("<label>: <the codec's words>").
template <class F>
auto labelled(std::string_view label, F&& f) {
    try {
        return f();
    } catch (const codec::FormatError& e) {
        throw InvalidValueError(std::string(label) + ": " + e.what());
    }
}

}  // namespace

std::string zip_bytes(const std::vector<ZipMember>& members) {
    try {
        return codec::zip_bytes(members, codec::ZipLayout::zip64_local());
    } catch (const codec::FormatError& e) {
        throw InvalidValueError(e.what());
    }
}

std::vector<ZipMember> read_zip(std::string_view bytes, const std::string& label) {
    return labelled(label, [&] { return codec::read_zip(bytes); });
}

std::string npy_bytes(const std::string& descr, const std::vector<std::size_t>& shape, std::string_view data) {
    try {
        return codec::npy_bytes(descr, shape, data);
    } catch (const codec::FormatError& e) {
        throw InvalidValueError(e.what());
    }
}

NpyArray parse_npy(std::string_view member, std::string_view bytes) {
    return labelled(member, [&] { return codec::parse_npy(bytes); });
}

std::vector<double> as_doubles(std::string_view member, const NpyArray& array) {
    return labelled(member, [&] { return codec::as_doubles(array); });
}

std::vector<float> as_floats(std::string_view member, const NpyArray& array) {
    return labelled(member, [&] { return codec::as_floats(array); });
}

std::vector<std::string> as_texts(std::string_view member, const NpyArray& array) {
    return labelled(member, [&] { return codec::as_texts(array); });
}

std::pair<std::string, std::string> text_array(const std::vector<std::string>& texts) {
    return codec::text_array(texts);
}

}  // namespace kvr::polar_pattern::npz

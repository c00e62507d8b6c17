// Element conversions of NPY arrays.
#include "npz/npy_values.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/unicode.h"
#include "npz/format_error.h"

namespace kvr::npz {
namespace {

template <class T>
T element(const std::string& data, std::size_t at) {
    T v;
    std::memcpy(&v, data.data() + at, sizeof(T));
    return v;
}

// The elements of a real array converted to Out; false (and nothing converted) for any other element type.
template <class Out>
bool convert_real(const NpyArray& a, std::vector<Out>& out) {
    const std::size_t n = a.count();
    const auto fill = [&](auto tag) {
        using T = decltype(tag);
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<Out>(element<T>(a.data, i * sizeof(T)));
        return true;
    };
    if (a.descr == "<f8") return fill(double{});
    if (a.descr == "<f4") return fill(float{});
    if (a.descr == "<i8") return fill(std::int64_t{});
    if (a.descr == "<i4") return fill(std::int32_t{});
    if (a.descr == "|b1") {
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) out[i] = a.data[i] != 0 ? Out(1) : Out(0);
        return true;
    }
    return false;
}

template <class Out>
std::vector<Out> reals(const NpyArray& a) {
    std::vector<Out> out;
    if (!convert_real(a, out)) throw FormatError(Fault::not_numbers, {"", a.descr, a.shape, a.data.size()});
    return out;
}

}  // namespace

std::vector<double> as_doubles(const NpyArray& array) { return reals<double>(array); }

std::vector<float> as_floats(const NpyArray& array) { return reals<float>(array); }

std::vector<std::complex<double>> as_complex(const NpyArray& array) {
    const std::size_t n = array.count();
    std::vector<std::complex<double>> out(n);
    if (array.descr == "<c8") {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = {element<float>(array.data, 8 * i), element<float>(array.data, 8 * i + 4)};
    } else if (array.descr == "<c16") {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = {element<double>(array.data, 16 * i), element<double>(array.data, 16 * i + 8)};
    } else {
        const std::vector<double> re = reals<double>(array);
        for (std::size_t i = 0; i < n; ++i) out[i] = re[i];
    }
    return out;
}

std::vector<std::string> as_texts(const NpyArray& array) {
    if (array.descr.compare(0, 2, "<U") != 0 || array.item_size() == 0)
        throw FormatError(Fault::not_texts, {"", array.descr, array.shape, array.data.size()});
    const std::size_t width = array.item_size() / 4;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < array.count(); ++i) {
        std::size_t used = width;
        while (used > 0 && element<std::uint32_t>(array.data, (i * width + used - 1) * 4) == 0) --used;
        std::string text;
        for (std::size_t k = 0; k < used; ++k) {
            const std::uint32_t cp = element<std::uint32_t>(array.data, (i * width + k) * 4);
            if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                throw FormatError(Fault::invalid_text, {"", array.descr, array.shape, array.data.size()});
            unicode::append_utf8(text, static_cast<int32_t>(cp));
        }
        out.push_back(std::move(text));
    }
    return out;
}

std::pair<std::string, std::string> text_array(const std::vector<std::string>& texts) {
    std::vector<std::u32string> decoded;
    std::size_t width = 1;
    for (const std::string& t : texts) {
        decoded.push_back(unicode::decode_utf8(t));
        width = std::max(width, decoded.back().size());
    }
    std::string body;
    for (const std::u32string& d : decoded) {
        for (std::size_t k = 0; k < width; ++k) {
            const std::uint32_t cp = k < d.size() ? static_cast<std::uint32_t>(d[k]) : 0;
            for (int b = 0; b < 4; ++b) body.push_back(static_cast<char>((cp >> (8 * b)) & 0xFF));
        }
    }
    return {"<U" + std::to_string(width), body};
}

}  // namespace kvr::npz

// The NPY and ZIP readers on any bytes: the whole input as one .npy, then as a .npz whose members are read as
// .npy in turn. Refusals are FormatError (or InvalidValueError); anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "npz/npy_format.h"
#include "npz/zip_container.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        (void)kvr::npz::parse_npy(bytes);
    } catch (const kvr::UserError&) {}
    try {
        for (const kvr::npz::ZipMember& member : kvr::npz::read_zip(bytes)) {
            try {
                (void)kvr::npz::parse_npy(member.content);
            } catch (const kvr::UserError&) {}
        }
    } catch (const kvr::UserError&) {}
    return 0;
}

// The .ziz calibration readers on any bytes: the text form, and the ZIZ1 container the converter reads.
// Refusals are ZizError (a UserError); anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/errors.h"
#include "plugins/ziz_calib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)kvr::ziz_calib::parse(std::string_view(reinterpret_cast<const char*>(data), size), "<fuzz>");
    } catch (const kvr::UserError&) {}
    try {
        (void)kvr::ziz_calib::from_ziz1(std::span<const std::uint8_t>(data, size), "fuzz");
    } catch (const kvr::UserError&) {}
    return 0;
}

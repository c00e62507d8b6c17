// The label-file reader on any text, then the grouping of its rows into sections: rows, or LabelDecodeError,
// the too-many-labels refusal or a time that gives no sample index (UserErrors); never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/errors.h"
#include "mainwindow/records/label_sections.h"
#include "mainwindow/records/label_sections_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto rows = kvr::gui::_parse_label_text(std::string_view(reinterpret_cast<const char*>(data), size));
        (void)kvr::gui::_group_label_sections(rows, 48000);
    } catch (const kvr::UserError&) {}
    return 0;
}

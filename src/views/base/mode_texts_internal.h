#pragma once
// The mode texts that reach the Mode combo from kit data, marked for translation in context "ProcessorPane" so
// that lupdate puts them into the catalogues. No code reads them at run time: the track pane translates the
// label and description a kit reports with QCoreApplication::translate("ProcessorPane", text).
#include <array>

namespace kvr::views {

extern const std::array<const char*, 1> TRANSLATABLE_SOURCE_LABELS;
extern const std::array<const char*, 85> TRANSLATABLE_SOURCE_DESCRIPTIONS;

}  // namespace kvr::views

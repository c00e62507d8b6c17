#pragma once
// The program's version, the same for the GUI program and the console program. Constants only; any thread
// may read them.

namespace kvr::version {

// The version text: log banner, application object, main window title, `app_version` of the console reports.
inline constexpr char VERSION[] = "2026.11.6";

// The same number with a fourth component, as the executables' version resource carries it (file and product
// version). Kept equal to the CMake project version.
inline constexpr char FILE_VERSION[] = "2026.11.6.0";

}  // namespace kvr::version

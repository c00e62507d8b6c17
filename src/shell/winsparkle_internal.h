#pragma once
// The update layer's private names, reachable from tests.
#include <filesystem>
#include <optional>
#include <vector>

#include "shell/winsparkle.h"

namespace kvr::winsparkle {

inline constexpr char DLL_NAME[] = "WinSparkle.dll";
inline constexpr char KEY_REFUSED_WARNING_[] =
    "WinSparkle: Ed25519 public key failed validation — updates will be refused until a valid key is configured";

// Where the library may lie, best first: `bundle`/WinSparkle.dll when there is a bundle folder; then, when
// `source_root` is given (a run from the build tree), every `source_root`/vendor/winsparkle-* folder in
// ascending name order joined with WinSparkle.dll. Existence is not checked here.
std::vector<std::filesystem::path> candidate_dll_paths_for_(const std::optional<std::filesystem::path>& bundle,
                                                            const char* source_root);
// The candidates of this process.
std::vector<std::filesystem::path> _candidate_dll_paths();
// The first candidate that exists: the only one loading tries. No value when none exists.
std::optional<std::filesystem::path> chosen_dll_path_(const std::vector<std::filesystem::path>& candidates);

// Forgets the configuration and the running flag (the library stays loaded). Tests only.
void reset_state_for_tests_();

}  // namespace kvr::winsparkle

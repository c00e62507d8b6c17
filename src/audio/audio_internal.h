#pragma once
// Helpers shared by the audio engine's sources: the name of a failure's kind as its log lines show it.
#include <exception>
#include <string>

namespace kvr::audio::internal {

// The unqualified, demangled type name of `error` ("AudioBackendError", "runtime_error").
std::string failure_kind(const std::exception& error);
// "{kind}: {message}" of the exception being handled (a non-std exception gives "unknown: ").
std::string current_failure_text();

}  // namespace kvr::audio::internal

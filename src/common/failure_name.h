#pragma once
// The name a log line or message gives a caught failure: the exception's dynamic type without namespaces
// ("PluginError", "filesystem_error", "bad_alloc"). Pure function; any thread may call it.
#include <exception>
#include <string>

namespace kvr {

// The demangled name of `error`'s dynamic type after its last "::"; an error thrown through
// std::throw_with_nested is named by its own type.
std::string failure_type_name(const std::exception& error);

// "<type name>: <what()>" of a caught failure.
std::string failure_text(const std::exception& error);

}  // namespace kvr

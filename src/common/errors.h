#pragma once
// The base of every typed, user-facing failure. what() is the whole message shown to the user: one line,
// English, never translated. Subsystems derive their own kinds (PluginError, ZizError, ...) from these.
// Thread rules: plain values; throw on any thread, but never let one escape a thread body, an audio callback,
// a Qt event handler or a C ABI boundary.
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace kvr {

// Any failure whose message is written for the user.
class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

// The system's invalid-value error: a value given by the user or read from a file does not parse or is out
// of range.
class InvalidValueError : public UserError {
public:
    explicit InvalidValueError(const std::string& message) : UserError(message) {}
};

// The name of a type as diagnostics show a failure's type: demangled, without namespaces ("ZizError",
// "runtime_error"); an error thrown with std::throw_with_nested is named after its own type.
std::string short_type_name(const std::type_info& type);
inline std::string exception_type_name(const std::exception& error) { return short_type_name(typeid(error)); }

}  // namespace kvr

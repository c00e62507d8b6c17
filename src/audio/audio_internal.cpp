#include "audio/audio_internal.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace kvr::audio::internal {

std::string failure_kind(const std::exception& error) {
    const char* mangled = typeid(error).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string current_failure_text() {
    try {
        throw;
    } catch (const std::exception& e) {
        return failure_kind(e) + ": " + e.what();
    } catch (...) {
        return "unknown: ";
    }
}

}  // namespace kvr::audio::internal

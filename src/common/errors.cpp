#include "common/errors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <string_view>

namespace kvr {

std::string short_type_name(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    constexpr std::string_view nested = "std::_Nested_exception<";
    if (name.starts_with(nested) && name.ends_with(">"))
        name = name.substr(nested.size(), name.size() - nested.size() - 1);
    // Namespaces and enclosing classes go; those inside template arguments stay.
    const auto template_start = name.find('<');
    if (const auto colon = name.rfind("::", template_start); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace kvr

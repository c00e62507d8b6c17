#pragma once
// "<type name>: <message>" of a caught failure, as diagnostic lines and messages quote one. Pure function; any
// thread may call it.
#include "common/errors.h"

#include <exception>
#include <string>

namespace kvr {

inline std::string failure_text(const std::exception& error) {
    return exception_type_name(error) + ": " + error.what();
}

}  // namespace kvr

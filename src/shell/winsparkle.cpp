#include "shell/winsparkle.h"

namespace kvr::winsparkle {

void configure(const ConfigureArgs&) {}

void init() {}

void cleanup() {}

}  // namespace kvr::winsparkle

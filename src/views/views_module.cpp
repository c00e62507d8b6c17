#include "views/views_module.h"

namespace kvr::views {

void set_up_module() {}

}  // namespace kvr::views

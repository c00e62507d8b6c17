// Proves that the plugin archives' public header compiles on its own.
#include "plugins/plugin_archive.h"

static_assert(kvr::plugin_archive::ARCHIVE_SUFFIXES.size() == 2);

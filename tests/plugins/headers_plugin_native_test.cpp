// Proves that the native loader's public header compiles on its own.
#include "plugins/plugin_native.h"

static_assert(!std::is_copy_constructible_v<kvr::plugin_native::Plugin>, "a plugin has one identity");
static_assert(!std::is_copy_constructible_v<kvr::plugin_native::PluginStream>, "a stream has one owner");

// Opening a plugin archive (zip, then .tar.bz2) from any bytes and checking its members as the loader does
// before anything is written: the member paths and the one plugin member. Nothing is extracted. Refusals are
// PluginError (a UserError).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/errors.h"
#include "plugins/plugin_archive_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kvr::plugin_archive;
    for (const char* suffix : {".zip", ".tar.bz2"}) {
        try {
            const OpenedArchive archive = open_archive(std::span<const std::uint8_t>(data, size), suffix, "fuzz");
            (void)pick_plugin_member(member_paths(archive.entries, "fuzz"), "fuzz");
        } catch (const kvr::UserError&) {}
    }
    return 0;
}

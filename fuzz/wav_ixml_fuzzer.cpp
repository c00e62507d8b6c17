// The channel names of a WAV file's iXML chunk, from any payload: a list, or none; never a crash, a hang or a
// list built from a crafted index.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "audio/wav_metadata_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kvr::wav_metadata::_names_from_ixml(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

// The DoA take loader with any bytes as a recording's take sidecar (no video beside it): a take, none, or a
// refusal; never a crash, a hang or memory out of proportion to the sidecar.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "doa/takes/doa_take.h"

namespace {

std::filesystem::path scratch_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kvr_fuzz_doa_take_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = scratch_folder();
    const std::filesystem::path audio = folder / "take.wav";
    {
        std::ofstream sidecar(kvr::doa_take::sidecar_path_for(audio), std::ios::binary | std::ios::trunc);
        sidecar.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        (void)kvr::doa_take::load_take(audio);
    } catch (const std::exception&) {}
    return 0;
}

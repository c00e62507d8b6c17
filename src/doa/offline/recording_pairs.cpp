// Pairing a recording's audio and video halves, and the names of the pass's outputs.
#include "doa/offline/doa_postprocess.h"
#include "doa/offline/doa_postprocess_internal.h"

#include "common/unicode.h"

#include <algorithm>
#include <system_error>

namespace kvr::doa_postprocess {
namespace fs = std::filesystem;

namespace {

fs::path with_suffix(const fs::path& audio_path, std::string_view suffix) {
    return audio_path.parent_path() / (audio_path.stem().string() + std::string(suffix));
}

template <std::size_t N>
std::vector<std::string_view> as_list(const std::array<std::string_view, N>& exts) {
    return {exts.begin(), exts.end()};
}

}  // namespace

std::optional<fs::path> _partner(const fs::path& p, const std::vector<std::string_view>& exts) {
    for (const std::string_view ext : exts) {
        fs::path candidate = p;
        candidate.replace_extension(std::string(ext));
        std::error_code ignored;
        if (fs::exists(candidate, ignored)) return candidate;
    }
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    std::vector<fs::path> entries;
    std::error_code failure;
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        entries.push_back(it->path());
    }
    if (failure) return std::nullopt;
    std::sort(entries.begin(), entries.end());
    const std::string stem = unicode::lower(p.stem().string());
    for (const std::string_view ext : exts) {
        for (const fs::path& entry : entries) {
            std::error_code ignored;
            if (unicode::lower(entry.stem().string()) == stem && unicode::lower(entry.extension().string()) == ext &&
                fs::is_regular_file(entry, ignored)) {
                return p.has_parent_path() ? entry : entry.filename();
            }
        }
    }
    return std::nullopt;
}

std::pair<fs::path, fs::path> resolve_pair(const fs::path& path) {
    const std::string name = path.filename().string();
    std::error_code ignored;
    if (!fs::exists(path, ignored))
        throw MissingPairError(name + " doesn't exist.", {PairFailure::Missing, name, {}, 0, 0});
    const std::string ext = unicode::lower(path.extension().string());
    const auto expected = [&path](std::string_view replacement) {
        fs::path renamed = path.filename();
        renamed.replace_extension(std::string(replacement));
        return renamed.string();
    };
    if (std::find(VIDEO_EXTS.begin(), VIDEO_EXTS.end(), ext) != VIDEO_EXTS.end()) {
        const auto audio = _partner(path, as_list(AUDIO_EXTS));
        if (!audio) {
            throw MissingPairError("No audio recording found next to " + name + ".\n\nExpected " + expected(".wav") +
                                       " in the same folder.",
                                   {PairFailure::NoAudio, name, expected(".wav"), 0, 0});
        }
        return {*audio, path};
    }
    const auto video = _partner(path, as_list(VIDEO_EXTS));
    if (!video) {
        throw MissingPairError(
            "No video found next to " + name + ".\n\nExpected " + expected(".avi") + " in the same folder.",
            {PairFailure::NoVideo, name, expected(".avi"), 0, 0});
    }
    return {path, *video};
}

fs::path values_path_for(const fs::path& audio_path) { return with_suffix(audio_path, VALUES_SUFFIX); }
fs::path video_path_for(const fs::path& audio_path) { return with_suffix(audio_path, VIDEO_SUFFIX); }
fs::path az_values_path_for(const fs::path& audio_path) { return with_suffix(audio_path, AZ_VALUES_SUFFIX); }
fs::path az_video_path_for(const fs::path& audio_path) { return with_suffix(audio_path, AZ_VIDEO_SUFFIX); }

}  // namespace kvr::doa_postprocess

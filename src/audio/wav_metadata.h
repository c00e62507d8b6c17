#pragma once
// Channel names carried by a WAV file in its first top-level "iXML" chunk: read whenever a recording opens,
// written into a file in place. Pure functions over files; no shared state, any thread may call them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvr::wav_metadata {

// The channel-name list of the file at `path`: position 0 names interleave index 1, and so on; a position
// without a named track holds an empty text. Absent when the file cannot be read, is not RIFF/WAVE, has no
// iXML chunk, the chunk is larger than its cap (16 MiB: it is then not read, and the log says so), the chunk does
// not parse as XML, or it names no usable track. Never throws.
std::optional<std::vector<std::string>> read_channel_names(const std::filesystem::path& path) noexcept;

// Rewrites the file so that it holds exactly one iXML chunk naming every entry of `names` (UTF-8), appended
// after every other chunk, which keeps its bytes. Throws InvalidValueError("not a RIFF/WAVE file") or
// ("rewritten WAV file would exceed the 32-bit RIFF size") and std::filesystem::filesystem_error for reading and
// writing failures. The new content goes to a temporary file in the same folder that replaces the original in
// one rename, so any failure leaves the original file byte-identical.
void write_channel_names(const std::filesystem::path& path, const std::vector<std::string>& names);

}  // namespace kvr::wav_metadata

#pragma once
// Temporary files and folders left behind by a process that was killed before it could remove them (SIGKILL,
// a crash, a power cut): each one's name carries the process id of its writer, and an entry whose writer no
// longer runs can never be finished, so the next writer in the same place removes it. An entry whose writer
// still runs, this process's own, another user's, and one whose writer cannot be judged, stay.
// Thread rules: plain functions; any thread may call them. POSIX only: elsewhere nothing is removed.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kvr::stale_files {

// The process id that `digits` spells (decimal, 1 to the largest pid); none for anything else.
std::optional<long long> pid_from_text(std::string_view digits);

// Whether process `pid` has ended: the system knows no such process. False for this process, for a running one
// and for one the system will not tell about.
bool process_ended(long long pid);

// The writer's process id that an entry's name carries, or none when the name is not one of the caller's.
using WriterOf = std::function<std::optional<long long>(const std::string& name)>;

enum class Kind { files, folders };

// Removes each entry of `folder` whose name `writer_of` attributes to a process that has ended and that belongs
// to this user: regular files (Kind::files) or folders with everything in them (Kind::folders). Links are never
// followed nor removed. Errors leave an entry where it is.
void remove_left_by_ended_writers(const std::filesystem::path& folder, const WriterOf& writer_of, Kind kind);

}  // namespace kvr::stale_files

#pragma once
// The two files of a kit's DoA folder: doa_mic_array.json (the board: mic-array geometry plus camera, audio
// device and display keys; read and checked here) and doa_camera_calibration.json (only named here; handed on
// by path). A folder becomes a DoA profile: the doa_camera, doa_camera_vid_pid and doa_viz keys of a hardware
// entry plus the two file paths. Built-in kits keep their folder under assets/doa/<ABI group name>/.
// Threads: any; the once-per-run report set is guarded by a lock. Nothing is cached: every call reads the disk.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "common/errors.h"

namespace kvr::plugin_sidecars {

inline constexpr std::string_view MIC_ARRAY_FILENAME = "doa_mic_array.json";
inline constexpr std::string_view CAMERA_CALIBRATION_FILENAME = "doa_camera_calibration.json";

// The most JSON values a doa_mic_array.json may hold (a board of 16 mics with its camera keys holds about 200):
// the parsed description stays small whatever its megabyte of text holds.
inline constexpr std::size_t MAX_MIC_ARRAY_VALUES = 100'000;

// Why a doa_mic_array.json was refused: it could not be read (the system's code with it), it is over
// capped_read::MIC_ARRAY's cap, it is no JSON, it is JSON but no object, or its geometry does not check out.
enum class MicArrayFault { Unreadable, TooLarge, NotJson, NotAnObject, BadGeometry };

// A refused doa_mic_array.json: what() is the English detail for the log, fault() its kind and code() the
// system's code of an unreadable file (empty for every other kind).
class MicArrayError : public InvalidValueError {
public:
    MicArrayError(MicArrayFault fault, const std::string& message, std::error_code code = {})
        : InvalidValueError(message), fault_(fault), code_(code) {}
    MicArrayFault fault() const { return fault_; }
    std::error_code code() const { return code_; }

private:
    MicArrayFault fault_;
    std::error_code code_;
};

// Reads and checks a doa_mic_array.json: one JSON object whose geometry block the geometry reader accepts.
// Returns the whole object, every key kept in file order. Throws MicArrayError: the system's description
// of a read failure, the capped reader's refusal of a file over capped_read::MIC_ARRAY's cap (checked before
// it is read), "not valid JSON ({reason})" (more than MAX_MIC_ARRAY_VALUES values among the reasons), "not a mic-array
// description", or the geometry reader's message.
nlohmann::ordered_json read_mic_array(const std::filesystem::path& path);

// The DoA folder of the built-in kit whose ABI group name is `group`: assets/doa/group in the first data folder
// (runtime_paths::data_dirs(), in order) that has it, else in the first data folder. Nothing is created.
std::filesystem::path builtin_dir(std::string_view group);

// The DoA profile the two files in `directory` give the kit `group` (used in messages only); an empty object
// when there is no usable mic array (none given, no board file, or one that fails read_mic_array, which is
// reported once per run as a "[plugin] " line on standard error). Other failures propagate.
nlohmann::ordered_json doa_profile(const std::optional<std::filesystem::path>& directory, std::string_view group);

// Who hears of a refused doa_mic_array.json besides the log (the window, to say it where the user looks): called
// once per file per run, on the thread that read it, with the file and the refusal (its kind for the window, its
// English detail for the log). Empty: nobody. Any thread may set it; the listener must be safe to call from any
// thread.
using RefusalListener = std::function<void(const std::filesystem::path& file, const MicArrayError& refusal)>;
void set_refusal_listener(RefusalListener listener);

}  // namespace kvr::plugin_sidecars

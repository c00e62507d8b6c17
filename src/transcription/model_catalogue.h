#pragma once
// Where speech models live and which exist: the models folder, model copies shipped beside the program, the
// catalogue offered to the user, whether a model needs a download, what the loader is handed, and whether
// transcription is available at all. Folder probes only (no network); any thread may call these.
// Model names are plain folder names: a name with a path separator, "." or ".." never reaches the disk.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kvr::transcription {

// Host name of the model hub that speech models download from (for messages).
inline constexpr std::string_view MODEL_HUB_HOST = "huggingface.co";

// The per-user models folder: user_data_dir() / "models". Not created here.
std::filesystem::path models_dir();

// The folder of a complete model copy shipped beside the program (models/<name>/ holding model.bin), or none.
// An empty name means DEFAULT_MODEL. A name that is not a plain folder name finds nothing.
std::optional<std::filesystem::path> bundled_model_dir(std::string_view model_name = "");

// The model names to offer, one per model repository, in catalogue order; without the speech engine the
// fallback list "tiny", "base", "small", "medium", "large-v3".
std::vector<std::string> available_models();

// True when the model needs no download: shipped beside the program, or complete in the models folder.
bool model_is_local(std::string_view model_name);

// The folder every model downloads into (models_dir() as text), whatever the name.
std::string model_download_root(std::string_view model_name = "");

// What the loader opens: the shipped copy's folder, else the model name (DEFAULT_MODEL for an empty name).
std::string model_source(std::string_view model_name = "");

// True when the speech engine and the error-rate scorer are both present; loads neither.
bool engine_available();

// The sentence shown when engine_available() is false.
std::string missing_dependency_hint();

// True for a name usable as a model folder name: not empty, no "/", "\", ":" or NUL, not "." or "..".
// Only such names are looked up on disk.
bool is_plain_model_folder_name(std::string_view model_name);

// True for a plain model folder name or a model-hub repository name "<owner>/<name>" whose two parts are
// plain folder names; the engine takes a repository name as it is and never as a path.
bool is_valid_model_name(std::string_view model_name);

// Throws TranscriptionError naming the model when is_valid_model_name() is false.
void check_model_name(std::string_view model_name);

}  // namespace kvr::transcription

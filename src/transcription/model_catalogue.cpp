#include "transcription/model_catalogue.h"

#include "common/diagnostics.h"
#include "common/text_forms.h"
#include "config/runtime_paths.h"
#include "transcription/definitions.h"
#include "transcription/model_catalogue_internal.h"
#include "transcription/speech_engine.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace kvr::transcription {

namespace {

const std::vector<std::string> FALLBACK_MODELS{"tiny", "base", "small", "medium", "large-v3"};

std::string effective_name(std::string_view model_name) {
    return model_name.empty() ? DEFAULT_MODEL : std::string(model_name);
}

bool is_regular_file_quiet(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Binds the speech engine and reads its catalogue into `catalogue`; false, with `catalogue` left as it is, when
// the runtime is missing.
bool bound_catalogue(SpeechEngine& engine, std::optional<ModelCatalogue>& catalogue) {
    try {
        engine.bind();
        catalogue = engine.catalogue();
    } catch (const EngineMissingError&) {
        return false;
    }
    return true;
}

}  // namespace

namespace detail {

std::vector<fs::path> model_search_bases() { return kvr::runtime_paths::data_dirs(); }

std::optional<fs::path> bundled_model_dir_in(std::string_view model_name, const std::vector<fs::path>& bases) {
    const std::string name = effective_name(model_name);
    if (!is_plain_model_folder_name(name)) return std::nullopt;
    for (const auto& base : bases) {
        fs::path folder = base / BUNDLED_MODEL_DIRNAME / name;
        if (is_regular_file_quiet(folder / "model.bin")) return folder;
    }
    return std::nullopt;
}

std::optional<std::string> model_repo(std::string_view model_name) {
    std::optional<ModelCatalogue> catalogue;
    // Without the runtime no model counts as downloaded.
    if (!bound_catalogue(*speech_engine(), catalogue) || !catalogue) return std::nullopt;
    for (const auto& [name, repo] : *catalogue) {
        if (name == model_name) return repo;
    }
    return std::nullopt;
}

fs::path snapshots_dir(const fs::path& root, std::string_view repo) {
    std::string folder = "models--";
    for (char c : repo) {
        if (c == '/')
            folder += "--";
        else
            folder += c;
    }
    return root / folder / "snapshots";
}

std::optional<fs::path> cached_snapshot(const fs::path& root, std::string_view repo) {
    try {
        const fs::path snapshots = snapshots_dir(root, repo);
        // The revision the hub last pointed "main" at, when the cache records it.
        std::ifstream ref(snapshots.parent_path() / "refs" / "main");
        std::string revision;
        if (ref && std::getline(ref, revision)) {
            revision = kvr::text_forms::strip(revision);
            if (is_valid_model_name(revision) && is_regular_file_quiet(snapshots / revision / "model.bin")) {
                return snapshots / revision;
            }
        }
        std::error_code ec;
        std::vector<fs::path> revisions;
        for (fs::directory_iterator it(snapshots, ec), end; !ec && it != end; it.increment(ec)) {
            revisions.push_back(it->path());
        }
        if (ec) return std::nullopt;
        std::sort(revisions.begin(), revisions.end());
        for (const auto& rev : revisions) {
            if (is_regular_file_quiet(rev / "model.bin")) return rev;
        }
    } catch (...) {
        // A probe: any failure counts as "not there" and costs a download at worst.
    }
    return std::nullopt;
}

bool cached_under(const fs::path& root, std::string_view repo) { return cached_snapshot(root, repo).has_value(); }

bool model_is_local_in(std::string_view model_name, const std::vector<fs::path>& bases, const fs::path& models_folder) {
    if (bundled_model_dir_in(model_name, bases)) return true;
    if (!is_valid_model_name(model_name)) return false;
    const auto repo = model_repo(model_name);
    if (!repo || repo->empty()) return false;
    return cached_under(models_folder, *repo);
}

void vlog(std::string_view msg) {
    std::string line = "[transcribe] ";
    line.append(msg);
    diagnostic(line);
}

}  // namespace detail

fs::path models_dir() { return kvr::runtime_paths::user_data_dir() / detail::BUNDLED_MODEL_DIRNAME; }

std::optional<fs::path> bundled_model_dir(std::string_view model_name) {
    return detail::bundled_model_dir_in(model_name, detail::model_search_bases());
}

std::vector<std::string> available_models() {
    auto engine = speech_engine();
    std::optional<ModelCatalogue> catalogue;
    if (!bound_catalogue(*engine, catalogue)) return FALLBACK_MODELS;
    if (!catalogue || catalogue->empty()) return engine->model_names();
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const auto& [name, repo] : *catalogue) {
        if (seen.insert(repo).second) names.push_back(name);
    }
    return names;
}

bool model_is_local(std::string_view model_name) {
    return detail::model_is_local_in(model_name, detail::model_search_bases(), models_dir());
}

std::string model_download_root(std::string_view) { return models_dir().string(); }

std::string model_source(std::string_view model_name) {
    if (auto folder = bundled_model_dir(model_name)) return folder->string();
    return effective_name(model_name);
}

bool engine_available() {
    // The error-rate scorer is built into this component, so only the engine can be missing.
    try {
        return speech_engine()->installed();
    } catch (...) {
        return false;
    }
}

std::string missing_dependency_hint() {
    return "Transcription needs the speech engine (CTranslate2 with Whisper models), which this build does not "
           "include.";
}

bool is_plain_model_folder_name(std::string_view model_name) {
    if (model_name.empty() || model_name == "." || model_name == "..") return false;
    return model_name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

bool is_valid_model_name(std::string_view model_name) {
    if (is_plain_model_folder_name(model_name)) return true;
    // A model-hub repository name, "<owner>/<name>", handed on to the engine as it is.
    const size_t slash = model_name.find('/');
    if (slash == std::string_view::npos) return false;
    return is_plain_model_folder_name(model_name.substr(0, slash)) &&
           is_plain_model_folder_name(model_name.substr(slash + 1));
}

void check_model_name(std::string_view model_name) {
    if (!is_valid_model_name(model_name)) {
        throw TranscriptionError("invalid speech model name " + kvr::text_forms::quoted(model_name) +
                                 ": a model name is a plain folder name or a repository name <owner>/<name>");
    }
}

}  // namespace kvr::transcription

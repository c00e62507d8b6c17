#include "transcription/speech_engine.h"

#include "transcription/model_catalogue.h"

#include <mutex>

namespace kvr::transcription {

namespace {

// The speech runtime is not part of this build: everything that needs it reports it missing.
class SystemSpeechEngine final : public SpeechEngine {
public:
    bool installed() const override { return false; }
    void bind() override {
        throw EngineMissingError("the speech engine (CTranslate2 with Whisper models) is not included in this build");
    }
    std::optional<ModelCatalogue> catalogue() override {
        bind();
        return std::nullopt;
    }
    std::vector<std::string> model_names() override {
        bind();
        return {};
    }
    std::shared_ptr<SpeechModel> construct_model(const std::filesystem::path&, const std::string&,
                                                 const std::string&) override {
        bind();
        return nullptr;
    }
};

class SystemModelHubClient final : public ModelHubClient {
public:
    std::filesystem::path fetch(const std::string& repo, const std::filesystem::path&) override {
        throw kvr::UserError("cannot download " + repo + " from " + std::string(MODEL_HUB_HOST) +
                             ": this build has no model-hub downloader");
    }
};

// Never destroyed, like the model cache: a decode still running while the process exits keeps a valid lock.
struct Installed {
    std::mutex mutex;  // guards the two pointers below
    std::shared_ptr<SpeechEngine> engine;
    std::shared_ptr<ModelHubClient> hub;
};
Installed& installed() {
    static Installed* const instance = new Installed;
    return *instance;
}
std::mutex& installed_mutex = installed().mutex;
std::shared_ptr<SpeechEngine>& installed_engine = installed().engine;
std::shared_ptr<ModelHubClient>& installed_hub = installed().hub;

}  // namespace

std::shared_ptr<SpeechEngine> make_system_speech_engine() { return std::make_shared<SystemSpeechEngine>(); }

std::shared_ptr<ModelHubClient> make_system_model_hub_client() { return std::make_shared<SystemModelHubClient>(); }

std::shared_ptr<SpeechEngine> speech_engine() {
    std::lock_guard lock(installed_mutex);
    if (!installed_engine) installed_engine = make_system_speech_engine();
    return installed_engine;
}

std::shared_ptr<ModelHubClient> model_hub_client() {
    std::lock_guard lock(installed_mutex);
    if (!installed_hub) installed_hub = make_system_model_hub_client();
    return installed_hub;
}

void set_speech_engine(std::shared_ptr<SpeechEngine> engine) {
    std::lock_guard lock(installed_mutex);
    installed_engine = std::move(engine);
}

void set_model_hub_client(std::shared_ptr<ModelHubClient> hub) {
    std::lock_guard lock(installed_mutex);
    installed_hub = std::move(hub);
}

const ModelCatalogue& standard_whisper_catalogue() {
    static const ModelCatalogue* const catalogue = new ModelCatalogue{
        // never destroyed, as above
        {"tiny.en", "Systran/faster-whisper-tiny.en"},
        {"tiny", "Systran/faster-whisper-tiny"},
        {"base.en", "Systran/faster-whisper-base.en"},
        {"base", "Systran/faster-whisper-base"},
        {"small.en", "Systran/faster-whisper-small.en"},
        {"small", "Systran/faster-whisper-small"},
        {"medium.en", "Systran/faster-whisper-medium.en"},
        {"medium", "Systran/faster-whisper-medium"},
        {"large-v1", "Systran/faster-whisper-large-v1"},
        {"large-v2", "Systran/faster-whisper-large-v2"},
        {"large-v3", "Systran/faster-whisper-large-v3"},
        {"large", "Systran/faster-whisper-large-v3"},
        {"distil-large-v2", "Systran/faster-distil-whisper-large-v2"},
        {"distil-medium.en", "Systran/faster-distil-whisper-medium.en"},
        {"distil-small.en", "Systran/faster-distil-whisper-small.en"},
        {"distil-large-v3", "Systran/faster-distil-whisper-large-v3"},
        {"distil-large-v3.5", "distil-whisper/distil-large-v3.5-ct2"},
        {"large-v3-turbo", "mobiuslabsgmbh/faster-whisper-large-v3-turbo"},
        {"turbo", "mobiuslabsgmbh/faster-whisper-large-v3-turbo"},
    };
    return *catalogue;
}

}  // namespace kvr::transcription

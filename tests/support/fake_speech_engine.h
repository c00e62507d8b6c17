#pragma once
// A scripted speech engine and model-hub client for tests: models decode scripted segments lazily, any
// device can be made to fail at construction or at decode time, and every call is recorded.
// Thread rules as the real seam: calls may come from any thread, so records are guarded by a mutex.
#include "transcription/speech_engine.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace kvr::transcription::testing {

struct FakeSegment {
    std::string text;
    double end = 0.0;
};

// What one decode yields: segments in order; optionally a failure thrown when segment `fail_at` is pulled.
// `before_segment`, when set, runs on the decoding thread before segment i is pulled (a delay or a latch).
struct DecodeScript {
    std::vector<FakeSegment> segments;
    std::optional<std::size_t> fail_at;
    std::string failure = "decode failed";
    std::function<void(std::size_t)> before_segment = nullptr;
};

// The script of one decode, chosen by device and by the audio decoded.
using ScriptForAudio = std::function<DecodeScript(const std::string& device, std::span<const float> audio16k)>;

class FakeModel;

struct DecodeRecord {
    std::string device;
    std::size_t samples = 0;
    DecodeOptions options;
};

class FakeSegmentStream final : public SegmentStream {
public:
    FakeSegmentStream(DecodeScript script, std::atomic<int>* pulled) : script_(std::move(script)), pulled_(pulled) {}
    std::optional<Segment> next() override {
        if (script_.before_segment && index_ <= script_.segments.size()) script_.before_segment(index_);
        if (script_.fail_at && *script_.fail_at == index_) throw std::runtime_error(script_.failure);
        if (index_ >= script_.segments.size()) return std::nullopt;
        ++*pulled_;
        const FakeSegment& s = script_.segments[index_++];
        return Segment{s.text, s.end};
    }

private:
    DecodeScript script_;
    std::size_t index_ = 0;
    std::atomic<int>* pulled_;
};

// Vocabulary of a fake model: ids 0..n-1 with their texts; "<|endoftext|>" optional.
struct FakeVocabulary {
    std::vector<std::string> tokens{"hello", " 1", "x", "2x", "\xd9\xa3", "\xc2\xb2", "<|endoftext|>", "9"};
    bool has_end_of_text = true;
};

class FakeModel final : public SpeechModel {
public:
    FakeModel(std::string device, std::filesystem::path folder, FakeVocabulary vocab, ScriptForAudio script_for,
              std::vector<DecodeRecord>* decodes, std::mutex* mutex, std::atomic<int>* pulled,
              std::atomic<int>* token_decodes)
        : device_(std::move(device)),
          folder_(std::move(folder)),
          vocab_(std::move(vocab)),
          script_for_(std::move(script_for)),
          decodes_(decodes),
          mutex_(mutex),
          pulled_(pulled),
          token_decodes_(token_decodes) {}

    std::optional<int> special_token_id(std::string_view token) const override {
        if (!vocab_.has_end_of_text) return std::nullopt;
        for (std::size_t i = 0; i < vocab_.tokens.size(); ++i) {
            if (vocab_.tokens[i] == token) return static_cast<int>(i);
        }
        return std::nullopt;
    }
    int vocabulary_size() const override { return static_cast<int>(vocab_.tokens.size()); }
    std::string decode_token(int id) const override {
        ++*token_decodes_;
        return vocab_.tokens.at(static_cast<std::size_t>(id));
    }
    std::unique_ptr<SegmentStream> transcribe(std::span<const float> audio16k, const DecodeOptions& options) override {
        {
            std::lock_guard lock(*mutex_);
            decodes_->push_back({device_, audio16k.size(), options});
        }
        return std::make_unique<FakeSegmentStream>(script_for_(device_, audio16k), pulled_);
    }
    const std::string& device() const { return device_; }
    const std::filesystem::path& folder() const { return folder_; }

private:
    std::string device_;
    std::filesystem::path folder_;
    FakeVocabulary vocab_;
    ScriptForAudio script_for_;
    std::vector<DecodeRecord>* decodes_;
    std::mutex* mutex_;
    std::atomic<int>* pulled_;
    std::atomic<int>* token_decodes_;
};

struct ConstructRecord {
    std::filesystem::path folder;
    std::string device;
    std::string compute_type;
};

class FakeSpeechEngine final : public SpeechEngine {
public:
    enum class BindMode { Ok, Missing, Broken };

    // Script knobs (set before use).
    bool is_installed = true;
    BindMode bind_mode = BindMode::Ok;
    std::optional<ModelCatalogue> catalogue_value = standard_whisper_catalogue();
    std::vector<std::string> names_value{"alpha", "beta"};
    std::map<std::string, std::string> construct_failure;  // device -> error text
    FakeVocabulary vocabulary;
    std::function<DecodeScript(const std::string&)> script_for = [](const std::string&) {
        return DecodeScript{{{" Hello world.", 1.0}}, std::nullopt, ""};
    };
    // When set, chooses the script by the audio as well (and `script_for` is not used). Both are read at each
    // decode: set them before decoding starts.
    ScriptForAudio script_for_audio;

    // Records.
    std::mutex mutex;
    std::vector<ConstructRecord> constructs;
    std::vector<DecodeRecord> decodes;
    std::atomic<int> binds{0};
    std::atomic<int> segments_pulled{0};
    std::atomic<int> token_decodes{0};

    bool installed() const override { return is_installed; }
    void bind() override {
        ++binds;
        if (bind_mode == BindMode::Missing) throw EngineMissingError("fake engine not installed");
        if (bind_mode == BindMode::Broken) throw std::runtime_error("fake engine native library failed to load");
    }
    std::optional<ModelCatalogue> catalogue() override { return catalogue_value; }
    std::vector<std::string> model_names() override { return names_value; }
    std::shared_ptr<SpeechModel> construct_model(const std::filesystem::path& folder, const std::string& device,
                                                 const std::string& compute_type) override {
        {
            std::lock_guard lock(mutex);
            constructs.push_back({folder, device, compute_type});
        }
        if (auto it = construct_failure.find(device); it != construct_failure.end()) {
            throw std::runtime_error(it->second);
        }
        ScriptForAudio script = [this](const std::string& dev, std::span<const float> audio) {
            return script_for_audio ? script_for_audio(dev, audio) : script_for(dev);
        };
        return std::make_shared<FakeModel>(device, folder, vocabulary, std::move(script), &decodes, &mutex,
                                           &segments_pulled, &token_decodes);
    }
};

// Downloads by writing the hub's layout with a model.bin, or fails with a scripted message.
class FakeModelHub final : public ModelHubClient {
public:
    std::optional<std::string> failure;
    std::vector<std::string> fetched;

    std::filesystem::path fetch(const std::string& repo, const std::filesystem::path& root) override {
        fetched.push_back(repo);
        if (failure) throw std::runtime_error(*failure);
        std::string folder = "models--";
        for (char c : repo) folder += (c == '/') ? std::string("--") : std::string(1, c);
        const auto rev = root / folder / "snapshots" / "abc123";
        std::filesystem::create_directories(rev);
        std::ofstream(rev / "model.bin") << "weights";
        return rev;
    }
};

}  // namespace kvr::transcription::testing

#pragma once
// Helpers of the run tests: a gate a decoding thread waits at until the test opens it, and a speech engine that
// wraps the scripted one with a gate on model construction (so a model load can be held in flight).
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "support/fake_speech_engine.h"

namespace kvr::views::testing {

class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        cv_.notify_all();
        cv_.wait(lock, [this] { return open_; });
        --waiting_;
    }
    int waiting() {
        std::lock_guard lock(mutex_);
        return waiting_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;  // guarded by mutex_
    int waiting_ = 0;    // guarded by mutex_
};

class GatedLoadEngine final : public transcription::SpeechEngine {
public:
    GatedLoadEngine(std::shared_ptr<transcription::testing::FakeSpeechEngine> inner, std::shared_ptr<Gate> gate)
        : inner_(std::move(inner)), gate_(std::move(gate)) {}
    bool installed() const override { return inner_->installed(); }
    void bind() override { inner_->bind(); }
    std::optional<transcription::ModelCatalogue> catalogue() override { return inner_->catalogue(); }
    std::vector<std::string> model_names() override { return inner_->model_names(); }
    std::shared_ptr<transcription::SpeechModel> construct_model(const std::filesystem::path& folder,
                                                                const std::string& device,
                                                                const std::string& compute_type) override {
        gate_->pass();
        return inner_->construct_model(folder, device, compute_type);
    }

private:
    std::shared_ptr<transcription::testing::FakeSpeechEngine> inner_;
    std::shared_ptr<Gate> gate_;
};

}  // namespace kvr::views::testing

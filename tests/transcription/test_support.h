#pragma once
// Shared fixture pieces for the transcription tests: a private per-user data folder (XDG_DATA_HOME), the
// scripted engine and hub installed for the test, and helpers that lay out model folders.
#include "support/fake_speech_engine.h"
#include "support/temp_dir.h"
#include "transcription/model_loading_internal.h"
#include "transcription/speech_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace kvr::transcription::testing {

inline void write_file(const std::filesystem::path& path, const std::string& text = "x") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// <root>/models--<owner>--<name>/snapshots/<revision>/model.bin
inline std::filesystem::path write_hub_copy(const std::filesystem::path& root, const std::string& repo,
                                            const std::string& revision = "rev1", bool complete = true) {
    std::string folder = "models--";
    for (char c : repo) folder += (c == '/') ? std::string("--") : std::string(1, c);
    const auto rev = root / folder / "snapshots" / revision;
    write_file(rev / "config.json", "{}");
    if (complete) write_file(rev / "model.bin", "weights");
    return rev;
}

// Gives each test its own per-user data folder and a fresh transcription state; installs the given engine
// and hub (the system ones when null) and restores the system ones afterwards.
class TranscriptionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) old_xdg_ = old;
        data_home_ = data_folder_.path();
        setenv("XDG_DATA_HOME", data_home_.c_str(), 1);
        engine_ = std::make_shared<FakeSpeechEngine>();
        hub_ = std::make_shared<FakeModelHub>();
        set_speech_engine(engine_);
        set_model_hub_client(hub_);
        detail::reset_for_tests();
    }
    void TearDown() override {
        detail::reset_for_tests();
        set_speech_engine(nullptr);
        set_model_hub_client(nullptr);
        if (old_xdg_)
            setenv("XDG_DATA_HOME", old_xdg_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    std::filesystem::path user_models() const { return data_home_ / "KelvarinthVantrelInterface" / "models"; }

    kvr::test::TempDir data_folder_;  // removed with the fixture
    std::filesystem::path data_home_;
    std::optional<std::string> old_xdg_;
    std::shared_ptr<FakeSpeechEngine> engine_;
    std::shared_ptr<FakeModelHub> hub_;
};

}  // namespace kvr::transcription::testing

#include "transcription/model_catalogue.h"

#include "test_support.h"
#include "transcription/definitions.h"
#include "transcription/model_catalogue_internal.h"
#include "transcription/model_loading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace kvr::transcription {
namespace {

using testing::write_file;
using testing::write_hub_copy;

class ModelCatalogueTest : public testing::TranscriptionFixture {};

TEST_F(ModelCatalogueTest, ThisBuildHasNoSpeechEngine) {
    set_speech_engine(nullptr);  // the system engine
    EXPECT_FALSE(engine_available());
    EXPECT_EQ(available_models(), (std::vector<std::string>{"tiny", "base", "small", "medium", "large-v3"}));
    EXPECT_FALSE(model_is_local("small"));
    EXPECT_EQ(detail::model_repo("small"), std::nullopt);
    const std::string hint = missing_dependency_hint();
    EXPECT_EQ(hint,
              "Transcription needs the speech engine (CTranslate2 with Whisper models), which this build "
              "does not include.");
    try {
        load_model("small");
        ADD_FAILURE() << "loaded a model without an engine";
    } catch (const TranscriptionError& e) {
        EXPECT_EQ(e.what(), hint);
        EXPECT_THROW(std::rethrow_if_nested(e), EngineMissingError);
    }
    try {
        const std::vector<float> audio(16000, 0.0f);
        transcribe(audio, "small");
        ADD_FAILURE() << "transcribed without an engine";
    } catch (const TranscriptionError& e) {
        EXPECT_EQ(e.what(), "transcription failed: " + hint);
    }
    EXPECT_FALSE(model_is_loaded("small"));
}

TEST_F(ModelCatalogueTest, AvailableModelsFollowTheCatalogue) {
    EXPECT_TRUE(engine_available());
    EXPECT_EQ(available_models(), (std::vector<std::string>{"tiny.en", "tiny", "base.en", "base", "small.en", "small",
                                                            "medium.en", "medium", "large-v1", "large-v2", "large-v3",
                                                            "distil-large-v2", "distil-medium.en", "distil-small.en",
                                                            "distil-large-v3", "distil-large-v3.5", "large-v3-turbo"}));
    engine_->catalogue_value = ModelCatalogue{};
    EXPECT_EQ(available_models(), (std::vector<std::string>{"alpha", "beta"}));
    engine_->catalogue_value = std::nullopt;
    EXPECT_EQ(available_models(), (std::vector<std::string>{"alpha", "beta"}));
    engine_->bind_mode = testing::FakeSpeechEngine::BindMode::Missing;
    EXPECT_EQ(available_models().size(), 5u);
    EXPECT_EQ(detail::model_repo("small"), std::nullopt);
    // A runtime that is installed but broken is not hidden behind the fallback list.
    engine_->bind_mode = testing::FakeSpeechEngine::BindMode::Broken;
    EXPECT_THROW(available_models(), std::runtime_error);
    engine_->is_installed = false;
    EXPECT_FALSE(engine_available());
}

TEST_F(ModelCatalogueTest, HubCacheProbe) {
    const kvr::test::TempDir root_folder;
    const fs::path root = root_folder.path();
    const std::string repo = "Owner/faster-whisper-small";
    EXPECT_FALSE(detail::cached_under(root, repo)) << "no folder at all";
    write_hub_copy(root, repo, "partial", false);
    EXPECT_FALSE(detail::cached_under(root, repo)) << "interrupted download";
    const fs::path complete = write_hub_copy(root, repo, "zzz", true);
    EXPECT_TRUE(detail::cached_under(root, repo)) << "one of several revisions complete";
    EXPECT_EQ(detail::cached_snapshot(root, repo), complete);
    // The revision named by refs/main wins over name order.
    const fs::path main_rev = write_hub_copy(root, repo, "aaa-main", true);
    write_file(root / "models--Owner--faster-whisper-small" / "refs" / "main", "aaa-main\n");
    EXPECT_EQ(detail::cached_snapshot(root, repo), main_rev);
    // A refs/main that tries to leave the snapshots folder is ignored.
    write_file(root / "models--Owner--faster-whisper-small" / "refs" / "main", "../../elsewhere");
    EXPECT_EQ(detail::cached_snapshot(root, repo), main_rev);  // first complete revision in name order
    // model.bin must be a regular file (links to one count, as the hub lays blobs out).
    const std::string other = "Owner/dir-model";
    const fs::path rev = write_hub_copy(root, other, "r", false);
    fs::create_directories(rev / "model.bin");
    EXPECT_FALSE(detail::cached_under(root, other));
    const std::string linked = "Owner/linked";
    const fs::path lrev = write_hub_copy(root, linked, "r", false);
    write_file(root / "blobs" / "weights", "w");
    fs::create_symlink(root / "blobs" / "weights", lrev / "model.bin");
    EXPECT_TRUE(detail::cached_under(root, linked));
    EXPECT_FALSE(detail::cached_under(root / "missing", repo));
    fs::remove_all(root);
}

TEST_F(ModelCatalogueTest, ShippedModelFolders) {
    const kvr::test::TempDir base1_folder;
    const fs::path base1 = base1_folder.path();
    const kvr::test::TempDir base2_folder;
    const fs::path base2 = base2_folder.path();
    const std::vector<fs::path> bases{base1, base2};
    EXPECT_EQ(detail::bundled_model_dir_in("medium", bases), std::nullopt);
    fs::create_directories(base1 / "models" / "medium");  // a folder without model.bin does not count
    write_file(base2 / "models" / "medium" / "model.bin");
    EXPECT_EQ(detail::bundled_model_dir_in("medium", bases), base2 / "models" / "medium");
    write_file(base1 / "models" / "medium" / "model.bin");
    EXPECT_EQ(detail::bundled_model_dir_in("medium", bases), base1 / "models" / "medium");
    // An empty name stands for the default model.
    write_file(base2 / "models" / DEFAULT_MODEL / "model.bin");
    EXPECT_EQ(detail::bundled_model_dir_in("", bases), base2 / "models" / DEFAULT_MODEL);
    EXPECT_TRUE(detail::model_is_local_in("", bases, user_models()));
    fs::remove_all(base1);
    fs::remove_all(base2);
}

TEST_F(ModelCatalogueTest, ModelNamesNeverLeaveTheModelsFolders) {
    const kvr::test::TempDir base_folder;
    const fs::path base = base_folder.path();
    const fs::path inner = base / "bundle";
    // Complete model folders outside <bundle>/models that crafted names would point at.
    write_file(base / "escaped" / "model.bin");
    write_file(inner / "sub" / "model.bin");
    write_file(inner / "models" / "a" / "b" / "model.bin");
    const std::vector<fs::path> bases{inner};
    const std::string absolute = (base / "escaped").string();
    for (const std::string& name :
         {std::string("../../escaped"), std::string("../sub"), absolute, std::string("a/../b"), std::string("a/b/c"),
          std::string("/a"), std::string(".."), std::string("."), std::string("a\\b"), std::string("c:model"),
          std::string("x\0y", 3)}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(is_valid_model_name(name));
        EXPECT_EQ(detail::bundled_model_dir_in(name, bases), std::nullopt);
        EXPECT_FALSE(detail::model_is_local_in(name, bases, user_models()));
        try {
            load_model(name);
            ADD_FAILURE() << "loaded";
        } catch (const TranscriptionError& e) {
            EXPECT_NE(std::string(e.what()).find("invalid speech model name"), std::string::npos) << e.what();
        }
    }
    try {
        check_model_name("../x");
        ADD_FAILURE();
    } catch (const TranscriptionError& e) {
        EXPECT_STREQ(e.what(),
                     "invalid speech model name '../x': a model name is a plain folder name or a "
                     "repository name <owner>/<name>");
    }
    // A repository name is accepted and handed on, but never looked up as a folder below the bundle.
    EXPECT_TRUE(is_valid_model_name("a/b"));
    EXPECT_FALSE(is_plain_model_folder_name("a/b"));
    EXPECT_EQ(detail::bundled_model_dir_in("a/b", bases), std::nullopt);
    EXPECT_FALSE(detail::model_is_local_in("a/b", bases, user_models()));
    EXPECT_TRUE(engine_->constructs.empty());
    EXPECT_TRUE(hub_->fetched.empty());
    for (const char* ok : {"small", "large-v3", "distil-large-v3.5", "tiny.en", "my model", "a..b"}) {
        EXPECT_TRUE(is_valid_model_name(ok)) << ok;
    }
    fs::remove_all(base);
}

TEST_F(ModelCatalogueTest, LocalModelsAndSources) {
    const std::vector<fs::path> no_bases;
    EXPECT_FALSE(detail::model_is_local_in("small", no_bases, user_models()));
    write_hub_copy(user_models(), "Systran/faster-whisper-small", "r1", false);
    EXPECT_FALSE(detail::model_is_local_in("small", no_bases, user_models())) << "interrupted download";
    write_hub_copy(user_models(), "Systran/faster-whisper-small", "r2", true);
    EXPECT_TRUE(detail::model_is_local_in("small", no_bases, user_models()));
    EXPECT_TRUE(model_is_local("small"));
    // An alias shares its repository's copy; a model only in another hub cache does not count.
    write_hub_copy(user_models(), "Systran/faster-whisper-large-v3");
    EXPECT_TRUE(model_is_local("large"));
    const kvr::test::TempDir other_cache_folder;
    const fs::path other_cache = other_cache_folder.path();
    write_hub_copy(other_cache, "Systran/faster-whisper-medium");
    EXPECT_FALSE(model_is_local("medium"));
    EXPECT_FALSE(model_is_local("not-in-catalogue"));
    fs::remove_all(other_cache);

    EXPECT_EQ(models_dir(), user_models());
    EXPECT_EQ(model_download_root("small"), user_models().string());
    EXPECT_EQ(model_download_root("anything"), model_download_root(""));
    EXPECT_EQ(model_source("small"), "small");
    EXPECT_EQ(model_source(""), DEFAULT_MODEL);
    EXPECT_EQ(model_source("some/repo"), "some/repo");
    EXPECT_FALSE(fs::exists(user_models().parent_path() / "nothing-created"));
}

TEST_F(ModelCatalogueTest, ShippedModelBesideTheProgram) {
    // The built test program is a shipped layout: models/<name>/ beside the executable is found.
    const fs::path exe_dir = fs::canonical("/proc/self/exe").parent_path();
    const std::string name = "kvr-test-shipped-model";
    const fs::path folder = exe_dir / "models" / name;
    write_file(folder / "model.bin");
    EXPECT_EQ(bundled_model_dir(name), folder);
    EXPECT_EQ(model_source(name), folder.string());
    EXPECT_TRUE(model_is_local(name));
    fs::remove_all(folder);
    EXPECT_EQ(bundled_model_dir(name), std::nullopt);
    EXPECT_FALSE(model_is_local(name));
}

TEST(Vlog, OneLineBehindThePrefix) {
    ::testing::internal::CaptureStderr();
    detail::vlog("hello \xc3\xa9");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[transcribe] hello \xc3\xa9\n");
}

}  // namespace
}  // namespace kvr::transcription

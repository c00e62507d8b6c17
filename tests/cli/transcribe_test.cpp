// --transcribe through a scripted speech engine and model hub: the download notice, the reports in text and
// JSON (alone and inside the profile document), the reference checks and the download failure.
#include "cli_test_support.h"

#include "support/fake_speech_engine.h"
#include "transcription/model_catalogue.h"
#include "transcription/model_loading.h"

namespace kvr::cli_test {
namespace {

namespace tr = transcription;

class CliTranscribeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
        ::setenv("KVR_UPDATE_CHANNEL", "stable", 1);
        engine = std::make_shared<tr::testing::FakeSpeechEngine>();
        hub = std::make_shared<tr::testing::FakeModelHub>();
        tr::clear_model_cache();
        tr::set_speech_engine(engine);
        tr::set_model_hub_client(hub);
        write_wav(dir.file("in.wav"), 2, 48000, 9600);
    }
    void TearDown() override {
        tr::clear_model_cache();
        tr::set_speech_engine(nullptr);
        tr::set_model_hub_client(nullptr);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("KVR_UPDATE_CHANNEL");
    }
    std::vector<std::string> render(std::vector<std::string> extra) {
        std::vector<std::string> a{"--input", dir.file("in.wav"), "--vantrel",    "Duo Vantrel (Test)",
                                   "--mode",  "Beam / Omni",      "--transcribe", "--model",
                                   "tiny"};
        a.insert(a.end(), extra.begin(), extra.end());
        return a;
    }
    ScratchDir data, dir;
    std::shared_ptr<tr::testing::FakeSpeechEngine> engine;
    std::shared_ptr<tr::testing::FakeModelHub> hub;
};

TEST_F(CliTranscribeTest, TextReportWithScoreAndDiff) {
    const Outcome o = run_cli(render({"--reference", "hello there world\n"}));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NE(
        o.err.find("cli: downloading speech model 'tiny' into " + tr::models_dir().string() + " (first use only)\n"),
        std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("cli: transcribing 0.2 s with model 'tiny'\n"), std::string::npos) << o.err;
    EXPECT_EQ(o.out.rfind("transcription\n  model                : tiny (en)\n  decode time          : ", 0), 0u)
        << o.out;
    EXPECT_NE(o.out.find("  WER                  : 33.33 % (2 hits, 0 sub, 1 del, 0 ins; 3 reference words)\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("\noriginal text\nhello there world\n\ndetected text\nHello world.\n\ndiff  {+heard, not in "
                         "the original+} [-in the original, not heard-]\n"),
              std::string::npos)
        << o.out;
    // A second run finds the model in place: no download notice.
    const Outcome again = run_cli(render({}));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("downloading"), std::string::npos);
    EXPECT_EQ(hub->fetched.size(), 1u);
}

TEST_F(CliTranscribeTest, ProfileDocumentEndsWithTheTranscription) {
    const Outcome j = run_cli(render({"--profile", "--json"}));
    ASSERT_EQ(j.status, 0) << j.err;
    const auto doc = nlohmann::ordered_json::parse(j.out);
    EXPECT_EQ((--doc.end()).key(), "transcription");
    EXPECT_EQ(doc["transcription"]["transcript"], "Hello world.");
    EXPECT_EQ(doc["transcription"]["score"], nullptr);
    const Outcome t = run_cli(render({"--profile", "--output", dir.file("o.wav")}));
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(t.out.rfind("profile\n", 0), 0u);
    EXPECT_NE(t.out.find("\n\ntranscription\n"), std::string::npos) << t.out;
    const Outcome alone = run_cli(render({"--json", "--output", dir.file("o.wav")}));
    ASSERT_EQ(alone.status, 0) << alone.err;
    const auto tdoc = nlohmann::ordered_json::parse(alone.out);
    EXPECT_EQ(tdoc["mode"], "Beam / Omni");
    EXPECT_EQ(tdoc["output"]["sample_rate"], 48000);
    EXPECT_EQ(tdoc["transcription"]["language"], "en");
}

TEST_F(CliTranscribeTest, ReferenceWithoutWordsNeverDownloads) {
    const Outcome o = run_cli(render({"--reference", " ?! "}));
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("cli: the reference text has no words to score against\n"), std::string::npos) << o.err;
    EXPECT_TRUE(hub->fetched.empty());
    EXPECT_EQ(o.out, "");
}

TEST_F(CliTranscribeTest, FailedDownloadNamesTheHub) {
    hub->failure = "no network";
    const Outcome o = run_cli({"--transcribe", "--input", dir.file("in.wav"), "--model", "tiny"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find(", transcribed as is\n"), std::string::npos) << o.err;
    EXPECT_NE(
        o.err.find("cli: could not download the speech model 'tiny' -- the first use of a model needs an internet "
                   "connection (huggingface.co). Details: "),
        std::string::npos)
        << o.err;
    EXPECT_EQ(o.out, "");
}

TEST_F(CliTranscribeTest, ReferenceFileAndLanguageReachTheResult) {
    std::ofstream(dir.file("ref.txt"), std::ios::binary) << "hello\r\nworld\r\n";
    const Outcome fr = run_cli({"--transcribe", "--input", dir.file("in.wav"), "--model", "tiny", "--language",
                                "French", "--reference-file", dir.file("ref.txt"), "--json"});
    ASSERT_EQ(fr.status, 0) << fr.err;
    const auto doc = nlohmann::ordered_json::parse(fr.out);
    EXPECT_EQ(doc["transcription"]["language"], "fr");
    EXPECT_EQ(doc["transcription"]["reference"], "hello\nworld\n");
    EXPECT_EQ(doc["transcription"]["diff"], "Hello world.");  // words compare case-folded
    EXPECT_EQ(doc["output"], nullptr);
    EXPECT_EQ(doc["vantrel"], nullptr);
    ASSERT_FALSE(engine->decodes.empty());
    EXPECT_EQ(engine->decodes.back().options.language, "fr");
    const Outcome en =
        run_cli({"--transcribe", "--input", dir.file("in.wav"), "--model", "tiny.en", "--language", "fr", "--json"});
    ASSERT_EQ(en.status, 0) << en.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(en.out)["transcription"]["language"], "en");
}

}  // namespace
}  // namespace kvr::cli_test

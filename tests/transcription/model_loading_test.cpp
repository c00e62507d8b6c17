#include "transcription/model_loading.h"

#include "test_support.h"
#include "transcription/model_catalogue.h"
#include "transcription/model_catalogue_internal.h"
#include "transcription/model_loading_internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace kvr::transcription {
namespace {

using testing::DecodeScript;
using testing::FakeSegment;

class ModelLoadingTest : public testing::TranscriptionFixture {
protected:
    std::string captured_load(const std::string& name, bool force_cpu = false) {
        ::testing::internal::CaptureStderr();
        try {
            load_model(name, force_cpu);
        } catch (...) {
            ::testing::internal::GetCapturedStderr();
            throw;
        }
        return ::testing::internal::GetCapturedStderr();
    }
    std::vector<std::string> devices_constructed() {
        std::vector<std::string> out;
        for (const auto& c : engine_->constructs) out.push_back(c.device);
        return out;
    }
    const std::vector<float> one_second_ = std::vector<float>(16000, 0.0f);
};

TEST_F(ModelLoadingTest, LadderFallsBackToTheCpuAndLogsEachRung) {
    engine_->construct_failure["cuda"] = "CUDA driver version is insufficient";
    const std::string log = captured_load("small");
    EXPECT_EQ(log,
              "[transcribe] model small on cuda unavailable: CUDA driver version is insufficient\n"
              "[transcribe] loaded model=small device=cpu compute_type=auto\n");
    ASSERT_EQ(engine_->constructs.size(), 2u);
    EXPECT_EQ(engine_->constructs[0].compute_type, "auto");
    EXPECT_EQ(engine_->constructs[1].compute_type, "auto");
    // Downloaded once into the models folder on the first rung, found complete on the second.
    EXPECT_EQ(hub_->fetched, (std::vector<std::string>{"Systran/faster-whisper-small"}));
    EXPECT_EQ(engine_->constructs[1].folder.parent_path().parent_path(),
              user_models() / "models--Systran--faster-whisper-small");
    EXPECT_TRUE(model_is_local("small"));
    EXPECT_TRUE(model_is_loaded("small"));
    // Cached: the same model again, nothing constructed, nothing logged.
    auto first = load_model("small");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(load_model("small"), first);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(engine_->constructs.size(), 2u);
}

TEST_F(ModelLoadingTest, GpuRungAndForcedCpuAreSeparateEntries) {
    EXPECT_FALSE(model_is_loaded("base"));
    EXPECT_EQ(captured_load("base"), "[transcribe] loaded model=base device=cuda compute_type=auto\n");
    EXPECT_EQ(captured_load("base", true), "[transcribe] loaded model=base device=cpu compute_type=auto\n");
    EXPECT_EQ(devices_constructed(), (std::vector<std::string>{"cuda", "cpu"}));
    EXPECT_NE(load_model("base"), load_model("base", true));
    EXPECT_TRUE(model_is_loaded("base"));
    clear_model_cache();
    EXPECT_FALSE(model_is_loaded("base"));

    detail::reset_for_tests();
    captured_load("tiny", true);
    EXPECT_TRUE(model_is_loaded("tiny")) << "a model loaded with the CPU forced counts as loaded";
}

TEST_F(ModelLoadingTest, EveryRungFailing) {
    engine_->construct_failure["cuda"] = "no CUDA-capable device";
    engine_->construct_failure["cpu"] = "unsupported model format";
    ::testing::internal::CaptureStderr();
    try {
        load_model("medium");
        ADD_FAILURE();
    } catch (const TranscriptionError& e) {
        EXPECT_STREQ(e.what(), "Could not load the medium speech model: unsupported model format");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[transcribe] model medium on cuda unavailable: no CUDA-capable device\n"
              "[transcribe] model medium on cpu unavailable: unsupported model format\n");
    EXPECT_FALSE(model_is_loaded("medium"));
    // Nothing cached: the next call climbs the whole ladder again.
    engine_->construct_failure.clear();
    captured_load("medium");
    EXPECT_EQ(devices_constructed(), (std::vector<std::string>{"cuda", "cpu", "cuda"}));
}

TEST_F(ModelLoadingTest, CouldNotDownloadWithoutANetwork) {
    set_model_hub_client(nullptr);  // this build's hub client: it cannot download
    const std::string cause =
        "cannot download Systran/faster-whisper-small from huggingface.co: this build has no model-hub downloader";
    ::testing::internal::CaptureStderr();
    try {
        transcribe(one_second_, "small");
        ADD_FAILURE();
    } catch (const TranscriptionError& e) {
        EXPECT_EQ(std::string(e.what()), "transcription failed: Could not load the small speech model: " + cause);
        try {
            std::rethrow_if_nested(e);
            ADD_FAILURE() << "no cause attached";
        } catch (const TranscriptionError& inner) {
            EXPECT_EQ(std::string(inner.what()), "Could not load the small speech model: " + cause);
        }
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[transcribe] model small on cuda unavailable: " + cause +
                                                            "\n"
                                                            "[transcribe] model small on cpu unavailable: " +
                                                            cause + "\n");
    EXPECT_FALSE(model_is_local("small"));
    EXPECT_TRUE(fs::is_directory(user_models())) << "the models folder is created before the download";
    EXPECT_TRUE(engine_->constructs.empty());
}

TEST_F(ModelLoadingTest, ModelsFolderThatCannotBeCreated) {
    // XDG_DATA_HOME below a regular file: the models folder cannot exist.
    const fs::path blocker = data_home_ / "blocker";
    testing::write_file(blocker);
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    const fs::path folder = blocker / "KelvarinthVantrelInterface" / "models";
    try {
        load_model("small");
        ADD_FAILURE();
    } catch (const TranscriptionError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not create the models folder " + folder.string() + ": Not a directory");
        EXPECT_THROW(std::rethrow_if_nested(e), std::system_error);
    }
    EXPECT_TRUE(engine_->constructs.empty());
}

TEST_F(ModelLoadingTest, MissingEngineAndUnknownNames) {
    engine_->bind_mode = testing::FakeSpeechEngine::BindMode::Missing;
    EXPECT_THROW(load_model("small"), TranscriptionError);
    engine_->bind_mode = testing::FakeSpeechEngine::BindMode::Broken;
    try {
        load_model("small");
        ADD_FAILURE();
    } catch (const TranscriptionError& e) {
        EXPECT_EQ(e.what(), missing_dependency_hint());
    }
    engine_->bind_mode = testing::FakeSpeechEngine::BindMode::Ok;
    ::testing::internal::CaptureStderr();
    try {
        load_model("huge-v9");
        ADD_FAILURE();
    } catch (const TranscriptionError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Could not load the huge-v9 speech model: Invalid model size "
                                              "'huge-v9', expected one of: tiny.en, tiny,",
                                              0),
                  0u)
            << e.what();
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(hub_->fetched.empty());
}

TEST_F(ModelLoadingTest, ShippedCopyIsUsedInPlace) {
    const fs::path folder = fs::canonical("/proc/self/exe").parent_path() / "models" / "kvr-test-shipped-load";
    testing::write_file(folder / "model.bin");
    captured_load("kvr-test-shipped-load");
    fs::remove_all(folder);
    ASSERT_EQ(engine_->constructs.size(), 1u);
    EXPECT_EQ(engine_->constructs[0].folder, folder);
    EXPECT_TRUE(hub_->fetched.empty());
    EXPECT_FALSE(fs::exists(user_models())) << "no models folder is needed for a shipped copy";
}

TEST_F(ModelLoadingTest, EmptyNameLoadsTheDefaultModelUnderTheEmptyName) {
    captured_load("");
    EXPECT_TRUE(model_is_loaded(""));
    ASSERT_EQ(hub_->fetched.size(), 1u);
    EXPECT_EQ(hub_->fetched[0], *detail::model_repo(DEFAULT_MODEL));
}

TEST_F(ModelLoadingTest, DecodeSettingsAndDigitTokens) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(transcribe(one_second_, "small", "zh"), "Hello world.");
    EXPECT_EQ(transcribe(one_second_, "small.en", "fr"), "Hello world.");
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(engine_->decodes.size(), 2u);
    const DecodeOptions& zh = engine_->decodes[0].options;
    EXPECT_EQ(engine_->decodes[0].samples, 16000u);
    EXPECT_EQ(zh.language, "zh");
    EXPECT_EQ(zh.temperature, 0.0);
    EXPECT_EQ(zh.beam_size, 5);
    EXPECT_FALSE(zh.vad_filter);
    EXPECT_EQ(zh.initial_prompt, initial_prompt("zh"));
    // Vocabulary: "hello", " 1", "x", "2x", ARABIC-INDIC DIGIT THREE, SUPERSCRIPT TWO, <|endoftext|>, "9".
    // Digits below the end of the text vocabulary only; a superscript is no decimal digit.
    EXPECT_EQ(zh.suppress_tokens, (std::vector<int>{-1, 1, 3, 4}));
    const DecodeOptions& en = engine_->decodes[1].options;
    EXPECT_EQ(en.language, "en") << "an English-only model is always given English";
    EXPECT_EQ(en.initial_prompt, std::nullopt);
}

TEST_F(ModelLoadingTest, DigitTokensWithoutEndOfTextAndCachedPerModel) {
    engine_->vocabulary.has_end_of_text = false;
    ::testing::internal::CaptureStderr();
    auto model = load_model("tiny", true);
    EXPECT_EQ(detail::digit_tokens(model), (std::vector<int>{1, 3, 4, 7}));
    const int scans = engine_->token_decodes.load();
    EXPECT_EQ(scans, 8);
    EXPECT_EQ(detail::digit_tokens(model), (std::vector<int>{1, 3, 4, 7}));
    EXPECT_EQ(engine_->token_decodes.load(), scans) << "the scan runs once per model instance";
    // A new instance (after the cache was emptied) is scanned afresh.
    clear_model_cache();
    model.reset();
    auto again = load_model("tiny", true);
    ::testing::internal::GetCapturedStderr();
    detail::digit_tokens(again);
    EXPECT_EQ(engine_->token_decodes.load(), 2 * scans);
}

TEST_F(ModelLoadingTest, SegmentsJoinedAndProgressClamped) {
    engine_->script_for = [](const std::string&) {
        return DecodeScript{{{" Hello world", 6.5}, {" ", 12.0}, {" again ", 20.4}}, std::nullopt, ""};
    };
    const std::vector<float> twenty_seconds(320000, 0.0f);
    std::vector<std::pair<double, double>> reports;
    captured_load("small");
    const std::string text = transcribe(twenty_seconds, "small", "en", nullptr,
                                        [&](double done, double total) { reports.emplace_back(done, total); });
    EXPECT_EQ(text, "Hello world again");
    EXPECT_EQ(reports, (std::vector<std::pair<double, double>>{{6.5, 20.0}, {12.0, 20.0}, {20.0, 20.0}}));
}

TEST_F(ModelLoadingTest, CancelTakesEffectAfterTheSegmentBeingDecoded) {
    engine_->script_for = [](const std::string&) {
        return DecodeScript{{{" one", 1.0}, {" two", 2.0}, {" three", 3.0}}, std::nullopt, ""};
    };
    captured_load("small");
    int progress_calls = 0;
    EXPECT_THROW(transcribe(
                     one_second_, "small", "en", [] { return true; }, [&](double, double) { ++progress_calls; }),
                 Cancelled);
    EXPECT_EQ(engine_->segments_pulled.load(), 1) << "the first segment is decoded before the first poll";
    EXPECT_EQ(progress_calls, 0);
    EXPECT_TRUE(model_is_loaded("small"));

    int polls = 0;
    EXPECT_THROW(
        transcribe(
            one_second_, "small", "en", [&] { return ++polls == 2; }, [&](double, double) { ++progress_calls; }),
        Cancelled);
    EXPECT_EQ(progress_calls, 1);
    EXPECT_EQ(engine_->decodes.size(), 2u) << "a cancel is never retried";
}

TEST_F(ModelLoadingTest, GpuDecodeFailureRetriesOnceOnTheCpu) {
    engine_->script_for = [](const std::string& device) {
        if (device == "cuda") {
            return DecodeScript{
                {{" lost", 1.0}}, std::size_t{0}, "Library libcublas.so.12 is not found or cannot be loaded"};
        }
        return DecodeScript{{{" from the cpu", 1.0}}, std::nullopt, ""};
    };
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(transcribe(one_second_, "small"), "from the cpu");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[transcribe] loaded model=small device=cuda compute_type=auto\n"
              "[transcribe] CUDA decode failed, retrying on CPU: Library libcublas.so.12 is not found or cannot be "
              "loaded\n"
              "[transcribe] loaded model=small device=cpu compute_type=auto\n");
    EXPECT_TRUE(detail::cuda_decode_broken());
    EXPECT_TRUE(model_is_loaded("small"));
    // From now on every load goes straight to the CPU, for any model.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(transcribe(one_second_, "base"), "from the cpu");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(devices_constructed(), (std::vector<std::string>{"cuda", "cpu", "cpu"}));
    // The failed GPU model left the cache: a plain load now keys on the CPU too and reuses the CPU model.
    EXPECT_EQ(load_model("small"), load_model("small", true));
}

TEST_F(ModelLoadingTest, DecodeFailuresThatAreNotCuda) {
    engine_->script_for = [](const std::string&) {
        return DecodeScript{{{" a", 1.0}, {" b", 2.0}}, std::size_t{1}, "beam search exploded"};
    };
    captured_load("small");
    try {
        transcribe(one_second_, "small");
        ADD_FAILURE();
    } catch (const TranscriptionError& e) {
        EXPECT_STREQ(e.what(), "transcription failed: beam search exploded");
        EXPECT_THROW(std::rethrow_if_nested(e), std::runtime_error);
    }
    EXPECT_EQ(engine_->decodes.size(), 1u);
    EXPECT_FALSE(detail::cuda_decode_broken());
}

TEST_F(ModelLoadingTest, FailureAfterFallingBackAndCancelInTheRetry) {
    engine_->script_for = [](const std::string& device) {
        return DecodeScript{
            {{" x", 1.0}}, std::size_t{0}, device == "cuda" ? "CUDA error: out of memory" : "cpu decode failed"};
    };
    ::testing::internal::CaptureStderr();
    try {
        transcribe(one_second_, "small");
        ADD_FAILURE();
    } catch (const TranscriptionError& e) {
        EXPECT_STREQ(e.what(), "transcription failed after falling back to CPU: cpu decode failed");
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(engine_->decodes.size(), 2u) << "no third attempt";

    detail::reset_for_tests();
    engine_->script_for = [](const std::string& device) {
        if (device == "cuda") return DecodeScript{{}, std::size_t{0}, "cudnn status failure"};
        return DecodeScript{{{" y", 1.0}}, std::nullopt, ""};
    };
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(transcribe(one_second_, "small", "en", [] { return true; }), Cancelled);
    ::testing::internal::GetCapturedStderr();
}

TEST_F(ModelLoadingTest, RefusedNameIsNoGpuFailure) {
    try {
        transcribe(one_second_, "../cuda");
        ADD_FAILURE();
    } catch (const TranscriptionError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("transcription failed: invalid speech model name '../cuda'", 0), 0u)
            << e.what();
    }
    EXPECT_FALSE(detail::cuda_decode_broken());
    EXPECT_EQ(engine_->binds.load(), 0);
}

TEST_F(ModelLoadingTest, EmptyBufferLoadsNothing) {
    try {
        transcribe({}, "small");
        ADD_FAILURE();
    } catch (const TranscriptionError& e) {
        EXPECT_STREQ(e.what(), "nothing to transcribe (empty buffer)");
    }
    EXPECT_EQ(engine_->binds.load(), 0);
    EXPECT_FALSE(model_is_loaded("small"));
}

TEST_F(ModelLoadingTest, SilenceGivesAnEmptyTranscript) {
    engine_->script_for = [](const std::string&) { return DecodeScript{}; };
    captured_load("small");
    EXPECT_EQ(transcribe(one_second_, "small"), "");
    engine_->script_for = [](const std::string&) { return DecodeScript{{{"  ", 1.0}, {"\n", 1.0}}, std::nullopt, ""}; };
    EXPECT_EQ(transcribe(one_second_, "small"), "");
}

TEST_F(ModelLoadingTest, ConcurrentDecodesShareOneModel) {
    captured_load("small");
    std::vector<std::string> results(4);
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < results.size(); ++i) {
            threads.emplace_back([&, i] {
                try {
                    results[i] = transcribe(one_second_, "small");
                } catch (const std::exception& e) {
                    results[i] = e.what();
                }
            });
        }
    }
    for (const auto& r : results) EXPECT_EQ(r, "Hello world.");
    EXPECT_EQ(engine_->constructs.size(), 1u);
}

TEST(CudaFailure, RecognisedByMarkersInAnyCase) {
    struct Case {
        const char* text;
        bool want;
    };
    const Case cases[] = {
        {"Library libcublas.so.12 is not found", true},
        {"CUDA failed with error", true},
        {"Could not load library libcudnn_ops_infer.so.8", true},
        {"cuBLAS status 13", true},
        {"CUDNN_STATUS_EXECUTION_FAILED", true},
        {"out of memory", false},
        {"", false},
        {"discuss the cud a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detail::looks_like_cuda_failure(std::runtime_error(c.text)), c.want) << c.text;
    }
}

TEST(JoinSegmentTexts, StripsDropsAndJoins) {
    EXPECT_EQ(join_segment_texts({" Hello world", " ", " again "}), "Hello world again");
    EXPECT_EQ(join_segment_texts({}), "");
    EXPECT_EQ(join_segment_texts({"\t\n"}), "");
    EXPECT_EQ(join_segment_texts({" a\xe3\x80\x80", "b"}), "a b");
}

TEST(To16k, ChannelsAveragedThenConverted) {
    const auto stereo = SampleArray::frames({1.0f, 3.0f, -1.0f, 0.5f, 0.25f, 0.25f}, 2);
    EXPECT_EQ(to_16k(stereo, 16000), (std::vector<float>{2.0f, -0.25f, 0.25f}));
    const auto one_column = SampleArray::frames({0.1f, 0.2f, 0.3f}, 1);
    EXPECT_EQ(to_16k(one_column, 16000), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(to_16k(SampleArray::mono({0.5f, -0.5f}), 16000.9), (std::vector<float>{0.5f, -0.5f}));
    // A view of shared samples (a track's render) reads the same way.
    EXPECT_EQ(to_16k(dsp::AudioView::interleaved(stereo.data, 2), 16000), (std::vector<float>{2.0f, -0.25f, 0.25f}));
    EXPECT_EQ(to_16k(dsp::AudioView::mono(stereo.data), 16000), stereo.data);
    EXPECT_THROW(to_16k(dsp::AudioView{nullptr, 5, 0, false}, 16000), TranscriptionError);

    // 48 kHz: ceil(N / 3) body frames plus the flushed tail, 4800 + 63 for N = 14400; 48000.0 is 48000.
    std::vector<float> tone(14400);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / 48000.0));
    const std::vector<float> a = to_16k(SampleArray::mono(tone), 48000.0);
    EXPECT_EQ(a.size(), 4863u);
    EXPECT_EQ(to_16k(std::span<const float>(tone), 48000), a);
    // 44.1 kHz: ceil((N + 172) * 160 / 441) frames in all.
    EXPECT_EQ(to_16k(std::vector<float>(44100, 0.0f), 44100).size(), 16063u);
    // The tone keeps its level through the filter (away from the start-up transient).
    double peak = 0.0;
    for (std::size_t i = 200; i < 4700; ++i) peak = std::max(peak, std::abs(static_cast<double>(a[i])));
    EXPECT_NEAR(peak, 1.0, 2e-3);
}

TEST(To16k, ShapesItCannotTake) {
    struct Case {
        SampleArray buf;
        const char* message;
    };
    const Case cases[] = {
        {SampleArray{std::vector<float>(60, 0.0f), {10, 2, 3}}, "expected mono or (N, C) audio, got shape (10, 2, 3)"},
        {SampleArray{{1.0f}, {}}, "expected mono or (N, C) audio, got shape ()"},
        {SampleArray{{}, {5, 0}}, "expected mono or (N, C) audio, got shape (5, 0)"},
    };
    for (const auto& c : cases) {
        try {
            to_16k(c.buf, 16000);
            ADD_FAILURE() << c.message;
        } catch (const TranscriptionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    try {
        to_16k(SampleArray::mono({1.0f}), 0);
        ADD_FAILURE();
    } catch (const kvr::InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "bad rates: 0 -> 16000");
    }
}

}  // namespace
}  // namespace kvr::transcription

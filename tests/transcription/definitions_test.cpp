#include "transcription/definitions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace kvr::transcription {
namespace {

TEST(DefaultModel, EnvironmentRule) {
    struct Case {
        const char* value;
        const char* want;
    };
    const Case cases[] = {
        {nullptr, "small"},           {"", "small"},
        {"   \t", "small"},           {" medium ", "medium"},
        {"\tlarge-v3\n", "large-v3"}, {"not-a-catalogue-model", "not-a-catalogue-model"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(default_model_from_env(c.value), c.want) << (c.value ? c.value : "(unset)");
    }
    EXPECT_EQ(DEFAULT_MODEL, default_model_from_env(std::getenv("VANTREL_WHISPER_MODEL")));
}

TEST(Languages, WhispersTable) {
    EXPECT_EQ(LANGUAGES.front().code, "en");
    EXPECT_EQ(LANGUAGES.back().code, "yue");
    std::set<std::string> codes, names;
    for (const auto& entry : LANGUAGES) {
        codes.emplace(entry.code);
        std::string lowered(entry.name);
        for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        names.insert(lowered);
    }
    EXPECT_EQ(codes.size(), 100u);
    EXPECT_EQ(names.size(), 100u);
    EXPECT_EQ(initial_prompt("zh"), std::string("\xe4\xbb\xa5\xe4\xb8\x8b\xe6\x98\xaf\xe6\x99\xae\xe9\x80\x9a\xe8\xaf"
                                                "\x9d\xe7\x9a\x84\xe5\x8f\xa5\xe5\xad\x90\xe3\x80\x82"));
    EXPECT_EQ(initial_prompt("en"), std::nullopt);
}

TEST(LanguageRules, EnglishOnlyModels) {
    struct Case {
        const char* name;
        bool want;
    };
    const Case cases[] = {
        {"tiny.en", true},         {"TINY.EN", true},
        {"distil-large-v3", true}, {"Distil-Small.en", true},
        {"DiStIl-medium", true},   {"large-v3-turbo", false},
        {"small", false},          {"en", false},
        {"tiny.en.v2", false},     {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_english_only(c.name), c.want) << c.name;
}

TEST(LanguageRules, EffectiveLanguage) {
    struct Case {
        const char* model;
        const char* language;
        const char* want;
    };
    const Case cases[] = {
        {"tiny.en", "fr", "en"}, {"distil-large-v3", "de", "en"}, {"small", "", "en"},
        {"small", "ja", "ja"},   {"small", "xx", "xx"},           {"", "fr", "fr"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(effective_language(c.model, c.language), c.want) << c.model << " / " << c.language;
    }
}

TEST(LanguageRules, ResolveLanguage) {
    struct Case {
        const char* text;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {"FR", "fr"},
        {"  French \t", "fr"},
        {"haitian creole", "ht"},
        {"haitian  creole", std::nullopt},
        {"Javanese", "jw"},
        {"jv", std::nullopt},
        {"Myanmar", "my"},
        {"Burmese", std::nullopt},
        {"Cantonese", "yue"},
        {"HAW", "haw"},
        {"", std::nullopt},
        {"auto", std::nullopt},
        // KELVIN SIGN lower-cases to a plain "k" under the full mapping.
        {"\xe2\x84\xaahmer", "km"},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_language(c.text), c.want) << c.text;
}

TEST(Records, Defaults) {
    const auto samples = std::make_shared<const dsp::AudioBlock>(dsp::AudioBlock{{0.0f, 1.0f}, 1, true});
    const TrackAudio track{"Beam", samples};
    EXPECT_EQ(track.audio, samples) << "the samples are shared, not copied";
    EXPECT_EQ(track.sample_rate, 16000);
    EXPECT_TRUE(track.note.empty());
    EXPECT_TRUE(track.settings.empty());
    EXPECT_FALSE(track.identity.has_value());

    const AlignedSpan a{"equal", "x", "x"};
    EXPECT_EQ(a.sep, " ");
    EXPECT_EQ(a, (AlignedSpan{"equal", "x", "x", " "}));
    EXPECT_NE(a, (AlignedSpan{"equal", "x", "x", ""}));
}

TEST(Errors, CancelledIsNoTranscriptionError) {
    bool caught_as_cancelled = false;
    try {
        try {
            throw Cancelled();
        } catch (const TranscriptionError&) {
            ADD_FAILURE() << "a TranscriptionError handler caught Cancelled";
        } catch (const kvr::UserError&) {
            ADD_FAILURE() << "a UserError handler caught Cancelled";
        }
    } catch (const Cancelled&) {
        caught_as_cancelled = true;
    }
    EXPECT_TRUE(caught_as_cancelled);
    const TranscriptionError error("boom");
    const kvr::UserError& base = error;
    EXPECT_STREQ(base.what(), "boom");
}

}  // namespace
}  // namespace kvr::transcription

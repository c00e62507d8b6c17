// The rows follow the card's tracks (row, separator, row ...), show known transcripts by audio identity, and the
// model and language pickers switch between transcripts already made without decoding.
#include "window_fixture.h"

#include <QLabel>
#include <QSignalSpy>

namespace kvr::views::testing {
namespace {

using TranscriptionRowsTest = WindowFixture;

nlohmann::json id(const char* key, int samples = 16000) { return nlohmann::json::array({key, samples}); }

TEST_F(TranscriptionRowsTest, RowsAndSeparatorsForNoneOneAndThreeTracks) {
    const struct {
        std::size_t tracks;
        std::vector<std::string> kinds;
    } cases[] = {{0, {}}, {1, {"row"}}, {3, {"row", "sep", "row", "sep", "row"}}};
    TranscriptionWindow& w = make_window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tracks);
        tracks_.clear();
        for (std::size_t i = 0; i < c.tracks; ++i) tracks_.push_back(audio_track("T" + std::to_string(i), id("k")));
        w.resync();
        EXPECT_EQ(layout_kinds(w), c.kinds);
        EXPECT_EQ(inside(w).rows_.size(), c.tracks);
        const int count = inside(w).rows_layout_->count();
        ASSERT_GT(count, 0);
        EXPECT_EQ(inside(w).rows_layout_->itemAt(count - 1)->spacerItem() != nullptr, true) << "the stretch stays last";
        EXPECT_EQ(inside(w).pending_indices(tracks_).size(), c.tracks);
    }
}

TEST_F(TranscriptionRowsTest, OldRowsAreDeletedLater) {
    tracks_ = {audio_track("Omni", id("a")), audio_track("Beam", id("b"))};
    TranscriptionWindow& w = make_window();
    QPointer<QWidget> old_row = inside(w).rows_.at(0);
    tracks_.pop_back();
    w.resync();
    EXPECT_EQ(layout_kinds(w), std::vector<std::string>{"row"});
    ASSERT_TRUE(test::pump_until([&] { return old_row.isNull(); }));
}

TEST_F(TranscriptionRowsTest, RowKindsMutedPendingKnown) {
    tracks_ = {silent_track("(no algorithm selected)", "no algorithm selected"), silent_track("Beam"),
               audio_track("Omni", id("a")), audio_track("Cardioid", id("b"), 0.25f, 1.0, "Sample Rate: 48000")};
    TranscriptionWindow& w = make_window();
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("small", "en", id("b"))] = "known words";
    w.resync();
    EXPECT_EQ(row_text(w, 0), QStringLiteral("no algorithm selected"));
    EXPECT_EQ(row_text(w, 1), QStringLiteral("nothing to transcribe"));
    EXPECT_EQ(row_text(w, 2), QStringLiteral("press Update to transcribe"));
    EXPECT_EQ(row_text(w, 3), QStringLiteral("known words"));
    EXPECT_EQ(inside(w).rows_.at(3)->name_->text(),
              QStringLiteral("<b>Cardioid</b>&nbsp;&nbsp;&nbsp;Sample Rate: 48000"));
    EXPECT_EQ(inside(w).has_audio_, (std::set<int>{2, 3}));
    EXPECT_EQ(inside(w).pending_indices(tracks_), std::vector<int>{2});
    ASSERT_NE(inside(w).transcript_of(3), nullptr);
    EXPECT_EQ(*inside(w).transcript_of(3), "known words");
}

TEST_F(TranscriptionRowsTest, IdentityDecidesTheTextNotThePosition) {
    TranscriptionWindow& w = make_window();
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("small", "en", id("moved"))] = "moved text";
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("small", "en", id("shared"))] = "shared text";
    tracks_ = {audio_track("A", id("other")), audio_track("B", id("moved")), audio_track("C", id("shared")),
               audio_track("D", id("shared")), audio_track("E", std::nullopt)};
    w.resync();
    EXPECT_EQ(row_text(w, 1), QStringLiteral("moved text"));
    tracks_ = {audio_track("B", id("moved")), audio_track("A", id("other")), audio_track("C", id("shared")),
               audio_track("D", id("shared")), audio_track("E", std::nullopt)};
    w.resync();
    EXPECT_EQ(row_text(w, 0), QStringLiteral("moved text")) << "a moved identity keeps its text";
    EXPECT_EQ(row_text(w, 1), QStringLiteral("press Update to transcribe"));
    EXPECT_EQ(row_text(w, 2), QStringLiteral("shared text"));
    EXPECT_EQ(row_text(w, 3), QStringLiteral("shared text")) << "equal identities share one transcript";
    EXPECT_EQ(row_text(w, 4), QStringLiteral("press Update to transcribe")) << "no identity stays pending";
    EXPECT_EQ(inside(w).pending_indices(tracks_), (std::vector<int>{1, 4}));
    // An identity is compared as JSON: another sample count is other audio.
    tracks_ = {audio_track("B", id("moved", 16001))};
    w.resync();
    EXPECT_EQ(row_text(w, 0), QStringLiteral("press Update to transcribe"));
}

TEST_F(TranscriptionRowsTest, ModelSwitchesBackAndForthWithoutDecoding) {
    tracks_ = {audio_track("Omni", id("a")), audio_track("Beam", id("b"))};
    std::vector<std::string> told;
    TranscriptionWindowArgs args;
    args.model_name = "base";
    args.on_model_change = [&](const std::string& m) { told.push_back(m); };
    TranscriptionWindow& w = make_window(args);
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("base", "en", id("a"))] = "base a";
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("base", "en", id("b"))] = "base b";
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("medium", "en", id("a"))] = "medium a";
    w.resync();
    auto* model = w.findChild<QComboBox*>("modelCombo");
    pick(model, "medium");
    EXPECT_EQ(inside(w).model_, "medium");
    EXPECT_EQ(row_text(w, 0), QStringLiteral("medium a"));
    EXPECT_EQ(row_text(w, 1), QStringLiteral("press Update to transcribe"));
    pick(model, "base");
    EXPECT_EQ(row_text(w, 0), QStringLiteral("base a"));
    EXPECT_EQ(row_text(w, 1), QStringLiteral("base b"));
    EXPECT_EQ(told, (std::vector<std::string>{"medium", "base"}));
    EXPECT_TRUE(engine_->decodes.empty());
    EXPECT_EQ(engine_->binds.load() > 0, true) << "the catalogue was read";
    inside(w).on_model_picked(model->currentIndex());
    EXPECT_EQ(told.size(), 2u) << "the current pick calls nothing";
}

TEST_F(TranscriptionRowsTest, LanguageSwitchesAndEnglishOnlyModels) {
    tracks_ = {audio_track("Omni", id("a"))};
    std::vector<std::string> languages;
    TranscriptionWindowArgs args;
    args.language = "fr";
    args.on_language_change = [&](const std::string& l) { languages.push_back(l); };
    TranscriptionWindow& w = make_window(args);
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("small", "fr", id("a"))] = "bonjour";
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("small", "de", id("a"))] = "hallo";
    inside(w).by_identity_[TranscriptionWindowInternals::identity_key("tiny.en", "en", id("a"))] = "hello";
    w.resync();
    EXPECT_EQ(row_text(w, 0), QStringLiteral("bonjour"));
    auto* language = w.findChild<QComboBox*>("languageCombo");
    auto* model = w.findChild<QComboBox*>("modelCombo");
    pick(language, "de");
    EXPECT_EQ(row_text(w, 0), QStringLiteral("hallo"));
    for (const char* english_only : {"tiny.en", "distil-large-v3"}) {
        SCOPED_TRACE(english_only);
        pick(model, english_only);
        EXPECT_EQ(language->currentData().toString(), QStringLiteral("en"));
        EXPECT_FALSE(language->isEnabled());
        EXPECT_EQ(language->toolTip(),
                  QString::fromStdString(english_only) +
                      " only transcribes English; pick a model without .en or distil- for other languages");
        EXPECT_EQ(inside(w).language_, "de") << "the user's pick is kept";
        EXPECT_EQ(inside(w).effective_language(), "en");
    }
    pick(model, "tiny.en");
    EXPECT_EQ(row_text(w, 0), QStringLiteral("hello"));
    pick(model, "small");
    EXPECT_TRUE(language->isEnabled());
    EXPECT_EQ(language->currentData().toString(), QStringLiteral("de"));
    EXPECT_EQ(language->toolTip(), QStringLiteral("The language spoken in the recording"));
    EXPECT_EQ(row_text(w, 0), QStringLiteral("hallo"));
    EXPECT_EQ(languages, std::vector<std::string>{"de"});
    EXPECT_TRUE(engine_->decodes.empty());
}

TEST_F(TranscriptionRowsTest, PicksDuringARunAreUndoneSilently) {
    tracks_ = {audio_track("Omni", id("a"))};
    int calls = 0;
    TranscriptionWindowArgs args;
    args.on_model_change = [&](const std::string&) { ++calls; };
    args.on_language_change = [&](const std::string&) { ++calls; };
    TranscriptionWindow& w = make_window(args);
    inside(w).run_ = std::make_shared<TranscriptionRun>(1, "small", "en");
    auto* model = w.findChild<QComboBox*>("modelCombo");
    auto* language = w.findChild<QComboBox*>("languageCombo");
    pick(model, "base");
    EXPECT_EQ(inside(w).model_, "small");
    EXPECT_EQ(model->currentData().toString(), QStringLiteral("small"));
    pick(language, "fr");
    EXPECT_EQ(inside(w).language_, "en");
    EXPECT_EQ(language->currentData().toString(), QStringLiteral("en"));
    EXPECT_EQ(calls, 0);
    inside(w).run_.reset();
}

TEST_F(TranscriptionRowsTest, ModelEntriesNotOnThisMachineCarryTheDownloadGlyph) {
    TranscriptionWindow& w = make_window();
    auto* model = w.findChild<QComboBox*>("modelCombo");
    ASSERT_GT(model->count(), 0);
    for (int i = 0; i < model->count(); ++i) EXPECT_FALSE(model->itemIcon(i).isNull()) << i;
    // A complete copy in the models folder makes a model local.
    const auto root = tx::models_dir();
    tx::testing::FakeModelHub().fetch("Systran/faster-whisper-base", root);
    inside(w).refresh_model_icons();
    const int base = model->findData(QStringLiteral("base"));
    EXPECT_TRUE(model->itemIcon(base).isNull());
    EXPECT_FALSE(model->itemIcon(model->findData(QStringLiteral("small"))).isNull());
}

TEST_F(TranscriptionRowsTest, SystemEngineOffersTheFallbackModelsEachWithTheGlyph) {
    set_speech_engine(nullptr);
    TranscriptionWindow& w = make_window();
    auto* model = w.findChild<QComboBox*>("modelCombo");
    QStringList names;
    for (int i = 0; i < model->count(); ++i) {
        names << model->itemText(i);
        EXPECT_FALSE(model->itemIcon(i).isNull()) << i;
    }
    EXPECT_EQ(names, (QStringList{"tiny", "base", "small", "medium", "large-v3"}));
    EXPECT_EQ(inside(w).model_, "small");
}

}  // namespace
}  // namespace kvr::views::testing

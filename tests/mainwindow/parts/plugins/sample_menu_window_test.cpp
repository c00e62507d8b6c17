// The sample catalogue (mirror, cache and manifest merged) and the Samples menu built from it.
#include "sample_window_fixture.h"

namespace kvr::gui::sample_test {
namespace {

const std::string SEP = "\xC2\xB7";  // the middle dot of hierarchical kit texts
const std::string PELLAVINE = "XYZ + Omni Vantrel (Pellavine)";
const std::string CORVANE = "Boom Headset Vantrel (Corvane)";
const std::string TEMBREL = "Modules Vantrel (Tembrel)";
const std::string QM400 = TEMBREL + " " + SEP + " QM400";
const std::string QM410 = TEMBREL + " " + SEP + " QM410";
const std::string EBREL = "Mic Pair Vantrel (Ebrel)";

using Catalogue = SampleWindow;

TEST_F(Catalogue, WithoutMirrorOrCacheEveryTopLevelAudioKeyIsToFetch) {
    open_window();
    const auto a = publish("A.wav", "aaaa");
    const auto b = publish("Kit.WAV", "bbbb");
    publish("Kit_labels.txt", "0\t1\tx\n");
    publish("aec_playback/Speech.wav", "ssss");
    publish("folder/Inner.flac", "iiii");
    publish("notes.mp3", "mmmm");
    rebuild();
    const SampleCatalogue files = SamplesInternals::collect_sample_files(samples());
    ASSERT_EQ(files.size(), 2u);
    ASSERT_TRUE(files.contains("A.wav"));
    ASSERT_TRUE(files.contains("Kit.WAV"));  // the extension test ignores case; the key keeps it
    for (const auto& [key, expected] : {std::pair{"A.wav", a}, std::pair{"Kit.WAV", b}}) {
        const SampleFileInfo& info = files.at(key);
        EXPECT_FALSE(info.local);
        EXPECT_FALSE(info.cached);
        const auto [path, fetch] = SamplesInternals::resolve_sample_file(samples(), info);
        EXPECT_FALSE(path);
        EXPECT_EQ(fetch, expected);
    }
}

TEST_F(Catalogue, MirrorCacheAndManifestOfOneClipMeetOnOneEntryThatResolvesToTheMirror) {
    open_window();
    const std::string bytes = "published clip";
    const auto entry = publish("Kit.flac", bytes);
    const fs::path mirrored = write(mirror() / sl::stamped_name("Kit.flac", OTHER_TOKEN), "an older build");
    const fs::path cached = put_cached(entry, bytes);
    rebuild();
    const SampleCatalogue files = SamplesInternals::collect_sample_files(samples());
    ASSERT_EQ(files.size(), 1u);
    const SampleFileInfo& info = files.at("Kit.flac");
    EXPECT_EQ(info.local, mirrored);
    EXPECT_EQ(info.cached, cached);
    EXPECT_EQ(info.remote, entry);
    const auto [path, fetch] = SamplesInternals::resolve_sample_file(samples(), info);
    EXPECT_EQ(path, mirrored);  // even though its token differs from the manifest's
    EXPECT_FALSE(fetch);
}

TEST_F(Catalogue, TheCacheIsFilteredByTheManifestOnlyWhenThereIsOne) {
    open_window();
    write(cache() / "Other.wav", "x");
    rebuild();
    SampleCatalogue files = SamplesInternals::collect_sample_files(samples());
    ASSERT_TRUE(files.contains("Other.wav"));
    EXPECT_EQ(SamplesInternals::resolve_sample_file(samples(), files.at("Other.wav")).first, cache() / "Other.wav");

    publish("Kit.flac", "k");
    rebuild();
    files = SamplesInternals::collect_sample_files(samples());
    EXPECT_FALSE(files.contains("Other.wav"));
    EXPECT_TRUE(files.contains("Kit.flac"));
}

TEST_F(Catalogue, DotNamesPartFilesSubfoldersAndNonAudioNeverBecomeEntries) {
    open_window();
    for (const fs::path& folder : {mirror(), cache()}) {
        write(folder / ".hidden.wav", "x");
        write(folder / "Clip.wav.part", "x");
        write(folder / "sub" / "Deep.wav", "x");
        write(folder / "readme.txt", "x");
    }
    write(cache() / ".cache_index.json", "{}");
    write(mirror() / "Real.flac", "x");
    rebuild();
    const SampleCatalogue files = SamplesInternals::collect_sample_files(samples());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files.contains("Real.flac"));
}

TEST_F(Catalogue, AStaleCachedClipIsToFetch) {
    open_window();
    const std::string bytes = "current bytes";
    const auto entry = publish("Kit.flac", bytes);
    const std::string rel = sl::cache_rel_path(entry.path());
    struct Case {
        const char* name;
        std::string on_disk;
        std::optional<std::string> recorded_sha;
    };
    const std::vector<Case> cases = {
        {"other digest recorded", bytes, OTHER_TOKEN},
        {"other size on disk", bytes + "!", entry.sha256()},
        {"no record", bytes, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(cache());
        write(cache() / rel, c.on_disk);
        if (c.recorded_sha)
            sl::record_in_index_(cache(), rel, *c.recorded_sha, static_cast<std::int64_t>(bytes.size()));
        rebuild();
        const SampleCatalogue files = SamplesInternals::collect_sample_files(samples());
        ASSERT_TRUE(files.at("Kit.flac").cached);
        const auto [path, fetch] = SamplesInternals::resolve_sample_file(samples(), files.at("Kit.flac"));
        EXPECT_FALSE(path);
        EXPECT_EQ(fetch, entry);
    }
    fs::remove_all(cache());
    put_cached(entry, bytes);
    rebuild();
    EXPECT_EQ(SamplesInternals::resolve_sample_file(samples(),
                                                    SamplesInternals::collect_sample_files(samples()).at("Kit.flac"))
                  .first,
              cache() / rel);
}

TEST_F(Catalogue, SidecarsComeLabelsFirstFromTheClipsOwnFolder) {
    open_window();
    const auto clip = publish("Kit.flac", "k");
    const auto transcript = publish("Kit_transcript.txt", "words");
    const auto labels = publish("Kit_labels.txt", "0\t1\tA\n");
    publish("Kit_labels.txt", "0\t1\tB\n");  // a second key of the same clean path: the first one counts
    publish("other/Kit_labels.txt", "elsewhere");
    publish("kit_labels.txt", "lower case");
    const auto inner = publish("aec_playback/Speech.wav", "s");
    const auto inner_labels = publish("aec_playback/Speech_labels.txt", "l");
    rebuild();
    using V = std::vector<sl::RemoteSample>;
    EXPECT_EQ(SamplesInternals::sample_sidecar_entries(samples(), clip.path()), (V{labels, transcript}));
    EXPECT_EQ(SamplesInternals::sample_sidecar_entries(samples(), "Kit.flac"),
              (V{labels, transcript}));  // a clean key too
    EXPECT_EQ(SamplesInternals::sample_sidecar_entries(samples(), inner.path()), (V{inner_labels}));
    EXPECT_EQ(SamplesInternals::sample_sidecar_entries(samples(), "Lonely.wav"), V{});
}

using SamplesMenu = SampleWindow;

TEST_F(SamplesMenu, KitClipsFollowTheDropdownAndVariantsNestInOneFamilySubmenu) {
    open_window();
    for (const std::string& name : std::vector<std::string>{
             "zeta notes.wav", "Low SNR 3QUEST.wav", "Standard 3QUEST.wav", "3QUEST SNR=5.wav", "3QUEST SNR=20.wav",
             "Alpha.flac", PELLAVINE + ".flac", QM410 + ".wav", CORVANE + ".flac", QM400 + ".flac", "External.wav",
             " " + CORVANE + ".wav", "boom headset vantrel (corvane).wav"})
        write(mirror() / name, "x");
    rebuild();
    const std::vector<Entry> expected = {
        {CORVANE, false},
        {PELLAVINE, false},
        {TEMBREL + " > QM400", false},
        {TEMBREL + " > QM410", false},
        {"3QUEST SNR=20", false},
        {"3QUEST SNR=5", false},
        {"Standard 3QUEST", false},
        {"Low SNR 3QUEST", false},
        {"Alpha", false},
        {" " + CORVANE, false},  // blanks around a kit text: a generic clip
        {"boom headset vantrel (corvane)", false},
        {"External", false},
        {"zeta notes", false},
    };
    EXPECT_EQ(entries(), expected);
    EXPECT_TRUE(menu()->isEnabled());
    EXPECT_EQ(menu()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    rebuild();  // a rebuild starts from an empty menu
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(menu()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(SamplesMenu, AHiddenKitsClipIsListedOnTheDevelopmentChannelOnly) {
    for (const bool development : {false, true}) {
        SCOPED_TRACE(development);
        open_window(development);
        write(mirror() / (EBREL + ".wav"), "x");
        rebuild();
        if (development) {
            EXPECT_EQ(entries(), (std::vector<Entry>{{EBREL, false}}));
            EXPECT_TRUE(menu()->isEnabled());
        } else {
            EXPECT_TRUE(entries().empty());
            EXPECT_FALSE(menu()->isEnabled());
        }
        window_.reset();
        unsetenv("KVR_UPDATE_CHANNEL");
    }
}

// The menu a new window builds for itself, before any rebuild: the clip still to download carries the icon,
// and on the development channel a development-only kit's clip is listed.
TEST_F(SamplesMenu, TheFirstMenuOfAFreshWindowMarksTheMissingClipAndFollowsTheChannel) {
    for (const bool development : {false, true}) {
        SCOPED_TRACE(development);
        manifest_.clear();
        publish("Remote.flac", "remote");
        write(mirror() / "Mirrored.wav", "mirror");
        write(mirror() / (EBREL + ".wav"), "x");
        open_window(development);
        std::vector<Entry> expected{{"Mirrored", false}, {"Remote", true}};
        if (development) expected.insert(expected.begin(), Entry{EBREL, false});
        EXPECT_EQ(entries(), expected);
        EXPECT_TRUE(menu()->isEnabled());
        if (development) {
            menu()->popup(QPoint(0, 0));
            ASSERT_TRUE(test::pump_until([this] { return menu()->isVisible(); }));
            menu()->grab().save(QString::fromUtf8(KVR_SCREENSHOT_DIR "/samples_menu_first.png"));
            menu()->hide();
        }
        window_.reset();
        unsetenv("KVR_UPDATE_CHANNEL");
    }
}

TEST_F(SamplesMenu, AnEmptyCatalogueGivesADisabledMenuWithoutPlaceholder) {
    open_window();
    rebuild();
    EXPECT_TRUE(menu()->actions().isEmpty());
    EXPECT_FALSE(menu()->isEnabled());
}

TEST_F(SamplesMenu, TheIconMarksExactlyTheClipsToFetchAndNothingIsRead) {
    open_window();
    const auto fetched = publish("Remote.flac", "remote");
    const auto current = publish("Cached.flac", "cached!");
    publish("Mirrored.wav", "mirror");
    write(mirror() / "Mirrored.wav", "mirror");
    const fs::path cached = put_cached(current, "cached!");
    write(cached, "CACHED?");  // other bytes, same size: still current, nothing is hashed
    rebuild();
    EXPECT_EQ(entries(), (std::vector<Entry>{{"Cached", false}, {"Mirrored", false}, {"Remote", true}}));
    (void)fetched;
    EXPECT_EQ(samples().sample_download_icon().cacheKey(), samples().sample_download_icon().cacheKey());
    EXPECT_FALSE(samples().sample_download_icon().isNull());
    menu()->popup(QPoint(0, 0));
    ASSERT_TRUE(test::pump_until([this] { return menu()->isVisible(); }));
    menu()->grab().save(QString::fromUtf8(KVR_SCREENSHOT_DIR "/samples_menu_icons.png"));
    menu()->hide();
}

TEST_F(SamplesMenu, AnEntryPassesItsKeyAndKitHint) {
    open_window();
    const fs::path generic = write(mirror() / "Standard 3QUEST.wav", "x");
    const fs::path variant = write(mirror() / (QM400 + ".flac"), "x");
    rebuild();
    for (QAction* action : menu()->actions()) {
        if (action->menu())
            action->menu()->actions().front()->trigger();
        else
            action->trigger();
    }
    EXPECT_EQ(loads_, (std::vector<Load>{{variant.string(), "Tembrel QM400"}, {generic.string(), std::nullopt}}));
}

}  // namespace
}  // namespace kvr::gui::sample_test

namespace kvr::gui::sample_test {
namespace {

#ifdef KVR_TEST_SAMPLE_MIRROR
// The mirror and manifest staged beside the program: every kit's clip and the generic clip, nothing to fetch,
// the echo-reference clips and the labels left out.
TEST_F(SamplesMenu, TheShippedMirrorListsEveryKitClipReadyToOpen) {
    open_window();
    const fs::path bundle(KVR_TEST_SAMPLE_MIRROR);
    samples().sample_mirror_candidates = [bundle] { return std::vector<fs::path>{bundle / "sample_audio"}; };
    samples().load_sample_manifest = [bundle] { return sl::load_manifest_from_(bundle / sl::MANIFEST_NAME); };
    rebuild();
    const std::vector<Entry> expected = {
        {CORVANE, false},
        {PELLAVINE, false},
        {TEMBREL + " > QM400", false},
        {"Shotgun Vantrel (Lisktor)", false},
        {"Tabletop Vantrel (Orv)", false},
        {"Smart Glasses Vantrel (Nimbrel)", false},
        {"Camera Vantrel (Halvek)", false},
        {"Camera Board Vantrel (Drasken)", false},
        {"Standard 3QUEST", false},
    };
    EXPECT_EQ(entries(), expected);
    menu()->popup(QPoint(0, 0));
    ASSERT_TRUE(test::pump_until([this] { return menu()->isVisible(); }));
    menu()->grab().save(QString::fromUtf8(KVR_SCREENSHOT_DIR "/samples_menu.png"));
    menu()->hide();
}
#endif

}  // namespace
}  // namespace kvr::gui::sample_test

// The refusals of the layers below the window as the window shows them: one sentence per kind of refusal, the
// file's name and the lower layer's words kept, the most specific kind first (a path that is no file is also a
// filesystem error, a damaged archive also a value the program cannot use), and the same sentences through
// the installed catalogue.
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "common/capped_read.h"
#include "common/errors.h"
#include "common/file_opening.h"
#include "mainwindow/records/file_registry.h"
#include "mainwindow/rules/refusal_texts.h"
#include "npz/format_error.h"
#include "pipeline/recording_reader.h"
#include "plugins/plugin_error.h"
#include "plugins/wasm_engine.h"
#include "registry/kit_registry.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;

std::string shown(const std::exception& e) { return refusal_text(e, QStringLiteral("x.wav")).toStdString(); }

// The words of Latin letters in `text`, lower-cased (a number is no word of a language).
std::vector<std::string> latin_words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + " ") {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

TEST(RefusalTexts, EachKindOfRefusalIsOneSentenceKeepingTheFileWithoutTheFailuresWords) {
    const file_opening::OpenForReadingError folder(file_opening::FOLDER, 0);
    EXPECT_EQ(shown(capped_read::NotAFileError("/d/x.wav", folder)), "x.wav cannot be opened: it is a folder");
    EXPECT_EQ(shown(folder), "x.wav cannot be opened: it is a folder");
    EXPECT_EQ(shown(file_opening::OpenForReadingError("No such file or directory", ENOENT)), "x.wav does not exist.");
    EXPECT_EQ(shown(file_opening::OpenForReadingError("Permission denied", EACCES)),
              "x.wav cannot be opened: permission denied");
    EXPECT_EQ(shown(fs::filesystem_error("open", "/d/x.wav", std::make_error_code(std::errc::no_space_on_device))),
              "x.wav cannot be read: the disk is full");
    EXPECT_EQ(
        shown(fs::filesystem_error("open", "/d/x.wav", std::make_error_code(std::errc::no_such_file_or_directory))),
        "x.wav does not exist.");
    EXPECT_EQ(shown(fs::filesystem_error("open", "/d/x.wav", std::make_error_code(std::errc::permission_denied))),
              "x.wav cannot be read: permission denied.");
    EXPECT_EQ(shown(capped_read::FileTooLargeError("/d/x.wav", capped_read::CALIBRATION_FILE)),
              "x.wav is larger than the program opens.");
    EXPECT_EQ(shown(OpenRecordingError("the recording is empty (0 frames)")),
              "x.wav cannot be opened as a recording: an unexpected error (the log has the details)");
    const npz::FormatError damaged(npz::Fault::crc_mismatch, {"a.npy", "", {}, 0});
    EXPECT_EQ(shown(damaged), "x.wav is damaged or not in a form the program reads.");
    EXPECT_EQ(shown(plugin::PluginError("no interface")), "The plugin x.wav was refused: the program cannot use it.");
    EXPECT_EQ(shown(wasm_engine::EngineError("a wasm store was entered by two threads at once")),
              "The plugin x.wav failed in its sandbox.");
    EXPECT_EQ(shown(InvalidValueError("gain out of range")), "x.wav holds something the program cannot use.");
    EXPECT_EQ(shown(std::bad_alloc()), "There is not enough memory to open x.wav.");
    EXPECT_EQ(shown(std::runtime_error("odd")),
              "x.wav could not be opened: an unexpected error (the log has the details)");
    EXPECT_EQ(refusal_text(std::make_exception_ptr(plugin::PluginError("no interface")), QStringLiteral("p.kvp2")),
              "The plugin p.kvp2 was refused: the program cannot use it.");
    EXPECT_EQ(refusal_text(std::make_exception_ptr(42), QStringLiteral("p.kvp2")),
              "p.kvp2 could not be opened: an unexpected error (the log has the details)");
}

// A recording the reader refused and a file that is no plugin module: a sentence of their kind, without the lower
// layer's English words (the caller logs them), naming the file once.
TEST(RefusalTexts, ReadersAndLoadersRefusalsAreSentencesOfTheirKind) {
    using recording_reader::ReadFailure;
    using recording_reader::RecordingReadError;
    const std::pair<ReadFailure, const char*> cases[] = {
        {ReadFailure::NotRecognised, "x.wav is not in a recording format the program reads."},
        {ReadFailure::Truncated, "x.wav is truncated: it holds less audio than its header declares."},
        {ReadFailure::NoChannels, "x.wav declares no audio channels."},
        {ReadFailure::RateOutOfRange,
         "x.wav has a sample rate outside the rates of a recording (1,000 to 768,000 Hz)."},
        {ReadFailure::Empty, "x.wav holds no audio."},
        {ReadFailure::TooLong, "x.wav is longer than the program can hold."},
        {ReadFailure::Missing, "x.wav does not exist."},
        {ReadFailure::NoPermission, "x.wav cannot be read: permission denied."},
        {ReadFailure::System, "x.wav cannot be read: the system refused it."},
        {ReadFailure::Damaged, "x.wav is damaged or in a form the program cannot read."},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const auto& [kind, sentence] : cases) {
        EXPECT_EQ(shown(RecordingReadError("the library's words", kind)), sentence);
        EXPECT_EQ(shown(OpenRecordingError("the library's words", kind)), sentence);
    }
    EXPECT_EQ(shown(RecordingReadError(file_opening::FOLDER, ReadFailure::NotAFile)),
              "x.wav cannot be opened: it is a folder");
    EXPECT_EQ(refusal_text(plugin::PluginError("p.kvp2: not a valid wasm module: 0000004: error: bad magic value",
                                               plugin::PluginFailure::NotAModule),
                           QStringLiteral("p.kvp2")),
              "The plugin p.kvp2 was refused: it is not a plugin module.");
    EXPECT_EQ(refusal_text(plugin::PluginError("p.kvp2: nb_algo_inputs is 0", plugin::PluginFailure::BadDescription),
                           QStringLiteral("p.kvp2")),
              "The plugin p.kvp2 was refused: it describes itself in a way the program cannot use.");
}

// Every kind of plugin refusal of the loaders, their sandbox and the kit registry, in English: one sentence of its
// kind that names the file once, whatever the loader's own words were.
using plugin::PluginFailure;
const std::pair<PluginFailure, const char*> PLUGIN_REFUSALS[] = {
    {PluginFailure::Refused, "The plugin p.kvp2 was refused: the program cannot use it."},
    {PluginFailure::NotAModule, "The plugin p.kvp2 was refused: it is not a plugin module."},
    {PluginFailure::NotOnThisSystem,
     "The plugin p.kvp2 was refused: native plugins do not load on this system (a .kvp2 build of the plugin loads "
     "everywhere)."},
    {PluginFailure::NoInterface,
     "The plugin p.kvp2 was refused: it lacks functions that every plugin of this program provides."},
    {PluginFailure::WrongAbi,
     "The plugin p.kvp2 was refused: it was built for another version of the plugin interface."},
    {PluginFailure::NoSampleRate, "The plugin p.kvp2 was refused: it supports none of the program's sample rates."},
    {PluginFailure::BadDescription,
     "The plugin p.kvp2 was refused: it describes itself in a way the program cannot use."},
    {PluginFailure::TooManyLoopback,
     "The plugin p.kvp2 was refused: it reads more loopback channels than the program plays (1)."},
    {PluginFailure::ForeignImports,
     "The plugin p.kvp2 was refused: it needs functions from outside its sandbox that the program does not "
     "provide."},
    {PluginFailure::TimeLimit, "The plugin p.kvp2 was refused: it did not finish loading within its time limit."},
    {PluginFailure::MemoryLimit, "The plugin p.kvp2 was refused: it needed more memory than a plugin may use."},
    {PluginFailure::Crashed, "The plugin p.kvp2 was refused: it crashed while it was loading."},
    {PluginFailure::Cancelled, "Loading the plugin p.kvp2 was cancelled."},
    {PluginFailure::StartFailed, "The plugin p.kvp2 was refused: it failed to start."},
    {PluginFailure::DamagedArchive, "The plugin archive p.kvp2 is damaged or does not hold exactly one plugin."},
    {PluginFailure::MemberOutside,
     "The plugin archive p.kvp2 was refused: one of its members would be written outside the plugins folder."},
    {PluginFailure::MembersTooLarge,
     "The plugin archive p.kvp2 was refused: its members unpack to more than a plugin archive may hold."},
    {PluginFailure::TooManyMembers,
     "The plugin archive p.kvp2 was refused: it has more members than a plugin archive may have (100,000)."},
    {PluginFailure::NotUnpacked, "The plugin archive p.kvp2 could not be unpacked."},
    {PluginFailure::TooLarge, "The plugin p.kvp2 was refused: it is larger than a plugin may be."},
    {PluginFailure::Unreadable, "The plugin p.kvp2 could not be read."},
};
const char* const SANDBOX_FAILURE = "The plugin p.kvp2 failed in its sandbox.";
const char* const ALREADY_LOADED =
    "The plugin p.kvp2 was refused: a plugin of the same version, or a kit of the same name, is already loaded.";

const char* sentence_of(PluginFailure kind) {
    for (const auto& [k, sentence] : PLUGIN_REFUSALS)
        if (k == kind) return sentence;
    return "";
}

std::string plugin_shown(const std::exception& e) { return refusal_text(e, QStringLiteral("p.kvp2")).toStdString(); }

TEST(RefusalTexts, EveryKindOfPluginRefusalIsASentenceOfItsOwn) {
    for (const auto& [kind, sentence] : PLUGIN_REFUSALS) {
        EXPECT_EQ(plugin_refusal_text(kind, QStringLiteral("p.kvp2")), sentence);
        EXPECT_EQ(plugin_shown(plugin::PluginError("p.kvp2: the loader's words for the author", kind)), sentence);
    }
    // The sandbox's own failures where no loader turned them into a refusal: by what stopped the code.
    using wasm_engine::BoundExceeded;
    EXPECT_EQ(plugin_shown(wasm_engine::Trap(wasm_engine::TrapCode::Unreachable, "unreachable executed")),
              sentence_of(PluginFailure::Crashed));
    EXPECT_EQ(plugin_shown(BoundExceeded(BoundExceeded::Reason::Steps, "ran past its fuel of 9 steps")),
              sentence_of(PluginFailure::TimeLimit));
    EXPECT_EQ(plugin_shown(BoundExceeded(BoundExceeded::Reason::Deadline, "ran past its time limit of 10 s")),
              sentence_of(PluginFailure::TimeLimit));
    EXPECT_EQ(plugin_shown(BoundExceeded(BoundExceeded::Reason::Memory, "ran past its memory limit of 1 MiB")),
              sentence_of(PluginFailure::MemoryLimit));
    EXPECT_EQ(plugin_shown(BoundExceeded(BoundExceeded::Reason::Cancelled, "was cancelled")),
              sentence_of(PluginFailure::Cancelled));
    EXPECT_EQ(plugin_shown(wasm_engine::LinkError("unknown import: env.f has not been defined")),
              sentence_of(PluginFailure::ForeignImports));
    EXPECT_EQ(plugin_shown(wasm_engine::CompileError("0000000: error: bad magic value")),
              sentence_of(PluginFailure::NotAModule));
    EXPECT_EQ(plugin_shown(wasm_engine::MemoryAccessError("wasm memory read out of bounds")),
              sentence_of(PluginFailure::BadDescription));
    EXPECT_EQ(plugin_shown(wasm_engine::EngineError("fuel counter missing from the instance")), SANDBOX_FAILURE);
    EXPECT_EQ(plugin_shown(kit_registry::AlreadyLoadedError("a plugin version '1.0' is already loaded")),
              ALREADY_LOADED);
}

// Each catalogue words every plugin refusal in its language: the sentence differs from the English, names the file
// once and keeps no English word (the French catalogue shares a few words with English: "plugin", "module", ...).
TEST(RefusalTexts, EveryPluginRefusalIsTranslatedInEachLanguage) {
    std::vector<std::string> english;
    for (const auto& [kind, sentence] : PLUGIN_REFUSALS) english.push_back(sentence);
    english.push_back(SANDBOX_FAILURE);
    english.push_back(ALREADY_LOADED);
    const auto sentences = [] {
        std::vector<std::string> out;
        for (const auto& [kind, sentence] : PLUGIN_REFUSALS)
            out.push_back(plugin_refusal_text(kind, QStringLiteral("p.kvp2")).toStdString());
        out.push_back(plugin_shown(wasm_engine::EngineError("fuel counter missing from the instance")));
        out.push_back(plugin_shown(kit_registry::AlreadyLoadedError("a kit named 'x' is already loaded")));
        return out;
    };
    const std::set<std::string> shared_with_french = {"plugin",  "plugins", "module", "interface", "version",
                                                      "archive", "native",  "kit",    "kvp"};
    for (const char* language : {"fr", "hi", "ja", "ko", "zh_CN", "zh_TW"}) {
        SCOPED_TRACE(language);
        QTranslator translator;
        ASSERT_TRUE(translator.load(
            QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(QLatin1String(language))));
        QCoreApplication::installTranslator(&translator);
        QLocale::setDefault(QLocale(QString::fromLatin1(language)));
        const std::vector<std::string> shown = sentences();
        QCoreApplication::removeTranslator(&translator);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(english[i]);
            EXPECT_NE(shown[i], english[i]) << "not translated";
            std::string rest = shown[i];
            const std::size_t file = rest.find("p.kvp2");
            ASSERT_NE(file, std::string::npos) << shown[i];
            rest.erase(file, 6);
            EXPECT_EQ(rest.find("p.kvp2"), std::string::npos) << "the file named twice: " << shown[i];
            if (std::string(language) == "fr") {  // no word of three letters or more of the English sentence
                const std::vector<std::string> source = latin_words(english[i]);
                for (const std::string& word : latin_words(rest))
                    EXPECT_TRUE(word.size() < 3 || shared_with_french.contains(word) ||
                                std::find(source.begin(), source.end(), word) == source.end())
                        << "English word \"" << word << "\" in: " << shown[i];
            } else {  // no Latin word at all but the file's suffix
                for (const std::string& word : latin_words(rest))
                    EXPECT_EQ(word, "kvp") << "Latin word in: " << shown[i];
            }
        }
    }
}

// A recording the memory cannot hold: what it needs and what is free in the locale's units (a count of bytes under
// one KiB through the catalogue), "more than" for one read to its end, and the allocation's own failure; the
// registry's English line is kept for the log only.
TEST(RefusalTexts, AShortfallOfMemoryIsASentenceWithBothSizes) {
    struct Case {
        MemoryShortfall memory;
        const char* sentence;
    };
    const Case cases[] = {
        {{768000, 512 * 1024, false}, "x.wav needs 750.0 KiB of memory; 512.0 KiB is free."},
        {{7680000, 512 * 1024, true}, "x.wav needs more than 7.3 MiB of memory; 512.0 KiB is free."},
        {{std::uint64_t{5} << 30, 900, false}, "x.wav needs 5.0 GiB of memory; 900 bytes is free."},
        {{std::uint64_t{3} << 40, std::nullopt, false},
         "x.wav needs 3.0 TiB of memory, which the system could not give."},
    };
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Case& c : cases) EXPECT_EQ(shown(OpenRecordingError("the registry's words", c.memory)), c.sentence);
    const std::optional<std::uint64_t> free = 1024;
    try {
        check_memory_for(4096, [&] { return free; });
        ADD_FAILURE() << "not refused";
    } catch (const OpenRecordingError& e) {
        EXPECT_EQ(shown(e), "x.wav needs 4.0 KiB of memory; 1.0 KiB is free.");
        EXPECT_EQ(std::string(e.what()), "the recording needs 4.0 KiB of memory; 1.0 KiB is free") << "for the log";
    }
    try {
        allocate_recording_buffer(std::numeric_limits<std::int64_t>::max() / 2, 2);
        ADD_FAILURE() << "not refused";
    } catch (const OpenRecordingError& e) {
        EXPECT_EQ(shown(e), "x.wav is longer than the program can hold.");
    }
}

TEST(RefusalTexts, SkipReasonsOfTheFileChecks) {
    EXPECT_EQ(skipped_path_text("not found", QStringLiteral("a.kvp")), "a.kvp does not exist.");
    EXPECT_EQ(skipped_path_text("it is a folder", QStringLiteral("a.kvp")), "a.kvp cannot be opened: it is a folder");
    EXPECT_EQ(skipped_path_text("permission denied", QStringLiteral("a.kvp")),
              "a.kvp cannot be opened: permission denied");
    // The system's own words (strerror's) never show: the clause of a refusal the program cannot tell apart.
    EXPECT_EQ(skipped_path_text("Input/output error", QStringLiteral("a.kvp")),
              "a.kvp cannot be opened: the system refused it");
    EXPECT_EQ(reason_text("it is a pipe (FIFO), not a file"), "it is a pipe (FIFO), not a file");
    EXPECT_EQ(reason_text("Input/output error"), "the system refused it");
}

TEST(RefusalTexts, TheSentencesComeFromTheCatalogue) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_fr.qm")));
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(shown(OpenRecordingError("the recording is empty (0 frames)")),
              "x.wav ne peut pas être ouvert comme enregistrement : une erreur inattendue (le journal en donne le "
              "détail)");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(
        shown(recording_reader::RecordingReadError("rate", recording_reader::ReadFailure::RateOutOfRange)),
        "x.wav a une fréquence d'échantillonnage hors de celles d'un enregistrement (1\u202f000 à 768\u202f000 Hz).");
    EXPECT_EQ(shown(OpenRecordingError("the registry's words", MemoryShortfall{768000, 512 * 1024, false})),
              "x.wav nécessite 750,0 Kio de mémoire ; 512,0 Kio sont libres.");
    EXPECT_EQ(shown(OpenRecordingError("the registry's words", MemoryShortfall{768000, 900, true})),
              "x.wav nécessite plus de 750,0 Kio de mémoire ; 900 octets sont libres.");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(reason_text("it is a folder"), "c'est un dossier");
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace
}  // namespace kvr::gui

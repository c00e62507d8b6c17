// The refusals of the layers below the window as the window shows them: one sentence per kind of refusal, the
// file's name and the lower layer's words kept, the most specific kind first (a path that is no file is also a
// filesystem error, a damaged archive also a value the program cannot use), and the same sentences through
// the installed catalogue.
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <new>
#include <stdexcept>
#include <system_error>

#include "common/capped_read.h"
#include "common/errors.h"
#include "common/file_opening.h"
#include "mainwindow/records/file_registry.h"
#include "mainwindow/rules/refusal_texts.h"
#include "npz/format_error.h"
#include "pipeline/recording_reader.h"
#include "plugins/plugin_error.h"
#include "plugins/wasm_engine.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;

std::string shown(const std::exception& e) { return refusal_text(e, QStringLiteral("x.wav")).toStdString(); }

TEST(RefusalTexts, EachKindOfRefusalIsOneSentenceKeepingTheFileAndTheDetail) {
    const file_opening::OpenForReadingError folder(file_opening::FOLDER, 0);
    EXPECT_EQ(shown(capped_read::NotAFileError("/d/x.wav", folder)), "x.wav cannot be opened: it is a folder");
    EXPECT_EQ(shown(folder), "x.wav cannot be opened: it is a folder");
    EXPECT_EQ(shown(file_opening::OpenForReadingError("No such file or directory", ENOENT)), "x.wav does not exist.");
    EXPECT_EQ(
        shown(fs::filesystem_error("open", "/d/x.wav", std::make_error_code(std::errc::no_such_file_or_directory))),
        "x.wav does not exist.");
    EXPECT_EQ(shown(fs::filesystem_error("open", "/d/x.wav", std::make_error_code(std::errc::permission_denied))),
              "x.wav cannot be read: permission denied.");
    EXPECT_EQ(shown(capped_read::FileTooLargeError("/d/x.wav", capped_read::CALIBRATION_FILE)),
              "x.wav is too large to open: '/d/x.wav' is larger than 256 MiB, the most a calibration file may hold");
    EXPECT_EQ(shown(OpenRecordingError("the recording is empty (0 frames)")),
              "x.wav cannot be opened as a recording: the recording is empty (0 frames)");
    const npz::FormatError damaged(npz::Fault::crc_mismatch, {"a.npy", "", {}, 0});
    EXPECT_EQ(shown(damaged), "x.wav is damaged or not in a form the program reads: " + std::string(damaged.what()));
    EXPECT_EQ(shown(plugin::PluginError("no interface")),
              "The plugin x.wav was refused. For its author, the loader reports: no interface");
    EXPECT_EQ(shown(wasm_engine::EngineError("trap: unreachable")),
              "The plugin x.wav failed in its sandbox. For its author, the sandbox reports: trap: unreachable");
    EXPECT_EQ(shown(InvalidValueError("gain out of range")),
              "x.wav holds something the program cannot use: gain out of range");
    EXPECT_EQ(shown(std::bad_alloc()), "There is not enough memory to open x.wav.");
    EXPECT_EQ(shown(std::runtime_error("odd")), "x.wav could not be opened: odd");
    EXPECT_EQ(refusal_text(std::make_exception_ptr(plugin::PluginError("no interface")), QStringLiteral("p.kvp2")),
              "The plugin p.kvp2 was refused. For its author, the loader reports: no interface");
    EXPECT_EQ(refusal_text(std::make_exception_ptr(42), QStringLiteral("p.kvp2")), "p.kvp2 could not be opened: ");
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
    EXPECT_EQ(refusal_text(plugin::PluginError("p.kvp2: nb_algo_inputs is 0"), QStringLiteral("p.kvp2")),
              "The plugin p.kvp2 was refused. For its author, the loader reports: nb_algo_inputs is 0");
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
    EXPECT_EQ(skipped_path_text("Input/output error", QStringLiteral("a.kvp")),
              "a.kvp could not be opened: Input/output error");
    EXPECT_EQ(reason_text("it is a pipe (FIFO), not a file"), "it is a pipe (FIFO), not a file");
    EXPECT_EQ(reason_text("Input/output error"), "Input/output error");
}

TEST(RefusalTexts, TheSentencesComeFromTheCatalogue) {
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_fr.qm")));
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(shown(OpenRecordingError("the recording is empty (0 frames)")),
              "x.wav ne peut pas être ouvert comme enregistrement : the recording is empty (0 frames)");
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

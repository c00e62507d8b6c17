// Every kind of failure the window words, through each of the six catalogues: the clauses of a failure's kind,
// Apply DoA's refusals, the refused sidecars, the calibration files that could not be loaded, the refused kit
// files, the paths that are no file to read, the audio failures the backend words its own way, a live take's
// failures, the Polar Pattern window's stages and warnings and why a mode has no polar pattern. Each is
// translated, keeps the files it names once and no word of the failure's own English.
#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cctype>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "common/capped_read.h"
#include "common/errors.h"
#include "common/file_opening.h"
#include "common/json_reader.h"
#include "common/qt_text/failure_reason.h"
#include "doa/offline/doa_postprocess.h"
#include "mainwindow/parts/companions/apply_doa_action.h"
#include "mainwindow/parts/plugins/ziz_calibrations.h"
#include "mainwindow/records/live_take.h"
#include "mainwindow/records/recording_sidecars.h"
#include "plugins/ziz_calib.h"
#include "mainwindow/rules/refusal_texts.h"
#include "registry/plugin_sidecars.h"
#include "registry/template_kits.h"
#include "views/base/audio_error_text.h"
#include "views/windows/polar_pattern_words.h"

namespace kvr::gui {
namespace {

namespace fs = std::filesystem;
using doa_postprocess::PairFailure;

// The product and file names a sentence may carry in any language, the units, and AI as the languages write it.
const std::set<std::string> NAMES = {"doa",    "pellavine", "generalized", "beamformer", "json",    "utf", "hz",
                                     "wav",    "avi",       "kit",         "w",          "x",       "y",   "z",
                                     "camera", "board",     "vantrel",     "drasken",    "kvtools", "db",  "ai"};

// French words spelled as the English ones.
const std::set<std::string> SHARED_WITH_FRENCH = {"audio",   "direction", "permission", "description", "angle",
                                                  "capsule", "mode",      "modules",    "signal"};

// The words of Latin letters in `text`, lower-cased.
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

// One text of a kind: how it is made (in the language installed) and the names it must keep.
struct Kind {
    std::string name;
    std::function<QString()> make;
    std::vector<std::string> names;  // each shown exactly once
};

const std::string SAMPLE = "Camera Board Vantrel (Drasken)";
// The sample library's content token: the cards show the name without it, and so does Apply DoA.
const std::string TOKEN = "." + std::string(64, 'a');

std::vector<Kind> kinds() {
    std::vector<Kind> out;
    const auto clause = [&out](const std::string& name, std::function<QString()> make) {
        out.push_back({name, std::move(make), {}});
    };
    clause("missing",
           [] { return failure_reason::clause(std::make_error_code(std::errc::no_such_file_or_directory)); });
    clause("permission", [] { return failure_reason::clause(std::make_error_code(std::errc::permission_denied)); });
    clause("read-only", [] { return failure_reason::clause(std::make_error_code(std::errc::read_only_file_system)); });
    clause("full", [] { return failure_reason::clause(std::make_error_code(std::errc::no_space_on_device)); });
    clause("folder", [] { return failure_reason::clause(std::make_error_code(std::errc::is_a_directory)); });
    clause("busy", [] { return failure_reason::clause(std::make_error_code(std::errc::device_or_resource_busy)); });
    clause("no memory", [] { return failure_reason::clause(std::bad_alloc()); });
    clause("other system", [] { return failure_reason::clause(std::make_error_code(std::errc::io_error)); });
    clause("not a file",
           [] { return failure_reason::clause(file_opening::OpenForReadingError(file_opening::SPECIAL_FILE, 0)); });
    clause("too large", [] {
        return failure_reason::clause(capped_read::FileTooLargeError("/d/x.json", capped_read::DOA_TAKE_SIDECAR));
    });
    clause("json", [] { return failure_reason::clause(json_reader::JsonParseError("expected a member name")); });
    clause("value", [] { return failure_reason::clause(InvalidValueError("gain out of range")); });
    clause("unknown", [] { return failure_reason::clause(std::runtime_error("tracker create failed")); });
    clause("not an exception", [] { return failure_reason::clause(std::make_exception_ptr(42)); });

    const std::string audio = SAMPLE + TOKEN + ".wav";
    const auto pair = [&out, &audio](const std::string& name, PairFailure kind, std::vector<std::string> names) {
        const doa_postprocess::PairRefusal refusal{kind, audio, SAMPLE + TOKEN + ".avi", 44100, 48000};
        out.push_back({name, [refusal] { return pair_refusal_text(refusal); }, std::move(names)});
    };
    pair("pair: missing", PairFailure::Missing, {SAMPLE + ".wav"});
    pair("pair: no audio", PairFailure::NoAudio, {SAMPLE + ".wav", SAMPLE + ".avi"});
    pair("pair: no video", PairFailure::NoVideo, {SAMPLE + ".wav", SAMPLE + ".avi"});
    pair("pair: rate", PairFailure::WrongRate, {SAMPLE + ".wav"});
    pair("pair: channels", PairFailure::TooFewChannels, {SAMPLE + ".wav"});
    pair("pair: video", PairFailure::UnreadableVideo, {SAMPLE + ".wav"});
    pair("pair: Pellavine rate", PairFailure::PellavineRate, {SAMPLE + ".wav"});
    pair("pair: Pellavine columns", PairFailure::PellavineColumns, {SAMPLE + ".wav"});
    pair("pair: video not written", PairFailure::VideoNotWritten, {SAMPLE + ".wav"});

    for (const SidecarProblem problem :
         {SidecarProblem::Unreadable, SidecarProblem::TooLarge, SidecarProblem::NotText, SidecarProblem::TooManyLabels,
          SidecarProblem::NotJson, SidecarProblem::NotATake, SidecarProblem::BadFields, SidecarProblem::MissingVideo,
          SidecarProblem::Damaged})
        out.push_back({"sidecar " + std::to_string(static_cast<int>(problem)),
                       [problem] { return sidecar_problem_text(problem); },
                       {}});

    using Load = kit_registry::ZizLoadError;
    out.push_back(
        {"ziz: not available", [] { return ziz_failure_text(Load("not available", Load::Kind::NotAvailable)); }, {}});
    out.push_back(
        {"ziz: no template", [] { return ziz_failure_text(Load("none takes 5", Load::Kind::NoTemplate, 5)); }, {}});
    out.push_back(
        {"ziz: unreadable",
         [] { return ziz_failure_text(Load("[Errno 13] Permission denied", Load::Kind::Unreadable, EACCES)); },
         {}});
    out.push_back({"ziz: damaged", [] { return ziz_failure_text(ziz_calib::ZizError("bad magic")); }, {}});

    using plugin_sidecars::MicArrayFault;
    for (const MicArrayFault fault : {MicArrayFault::Unreadable, MicArrayFault::TooLarge, MicArrayFault::NotJson,
                                      MicArrayFault::NotAnObject, MicArrayFault::BadGeometry})
        out.push_back(
            {"mic array " + std::to_string(static_cast<int>(fault)),
             [fault] { return mic_array_fault_text(fault, std::make_error_code(std::errc::permission_denied)); },
             {}});
    // A path's skip reason: the file checks' own and the system's words (strerror's), which never show.
    for (const char* reason : {"not found", "permission denied", "it is a folder", "Input/output error"})
        out.push_back({std::string("skipped: ") + reason,
                       [reason] { return skipped_path_text(reason, QStringLiteral("take.wav")); },
                       {"take.wav"}});
    out.push_back({"reason: system's words", [] { return reason_text("Input/output error"); }, {}});
    // An audio backend's text it cannot tell apart.
    out.push_back(
        {"audio: other", [] { return views::audio_error_sentence("Buffer too big [PaErrorCode -9991]"); }, {}});
    out.push_back(
        {"audio: held",
         [] { return views::audio_error_sentence("runtime_error: InputBroker already open at device=0 (6 ch)"); },
         {}});
    out.push_back({"audio: other output",
                   [] { return views::audio_error_sentence("odd text", views::AudioDirection::Output); },
                   {}});

    // A live take's own failures, and the end of one whose device went away.
    for (const auto& take : {std::pair{"no audio delivered", TakeFault::NoAudioDelivered},
                             {"nothing recorded", TakeFault::NothingRecorded},
                             {"too few channels", TakeFault::TooFewChannels}}) {
        const TakeFault fault = take.second;
        out.push_back({std::string("take: ") + take.first, [fault] { return take_fault_text(fault); }, {}});
    }
    out.push_back({"take: device lost", [] { return device_lost_text(2.5); }, {}});

    // The Polar Pattern window's stages and warnings: the kit's own setting names and labels shown as they are.
    namespace pp = polar_pattern;
    const auto polar = [&out](const std::string& name, std::function<QString()> make, std::vector<std::string> names) {
        out.push_back({"polar: " + name, std::move(make), std::move(names)});
    };
    polar("calibrating", [] { return views::polar_progress_text({pp::PolarStep::Calibrating, 0, 9, 90.0, -6.0}); }, {});
    polar("angle", [] { return views::polar_progress_text({pp::PolarStep::Angle, 0, 9, 270.0, 0.0}); }, {});
    polar("output noise", [] { return views::polar_progress_text({pp::PolarStep::OutputNoise, 8, 9, 0.0, 0.0}); }, {});
    using Warning = pp::PolarWarning;
    using pp::PolarWarningKind;
    polar("differs",
          [] {
              return views::polar_warning_text(
                  Warning{PolarWarningKind::DiffersFromReference, {{"AGC", "Off", "On"}}, {}, 0.0, 0.0});
          },
          {"AGC", "Off", "On"});
    polar("no front reference",
          [] {
              return views::polar_warning_text(Warning{PolarWarningKind::NoFrontReference, {}, {}, 0.0, 0.0});
          },
          {});
    polar("no noise spectrum",
          [] {
              return views::polar_warning_text(Warning{PolarWarningKind::NoNoiseSpectrum, {}, {}, 0.0, 0.0});
          },
          {});
    polar("silent angles",
          [] {
              return views::polar_warning_text(Warning{PolarWarningKind::SilentAngles, {}, {90.0, 180.0}, 0.0, 0.0});
          },
          {});
    polar("input lowered",
          [] {
              return views::polar_warning_text(Warning{PolarWarningKind::InputLowered, {}, {}, -6.0, 0.5});
          },
          {});
    // Why the index leaves a mode out, on the pane's polar button.
    using pp::SkipKind;
    for (const auto& skip : {std::pair{"AI", SkipKind::AiCannotBeTurnedOff},
                             {"wearer null", SkipKind::AdaptiveWearerNull},
                             {"control signal", SkipKind::ControlSignal},
                             {"steers", SkipKind::SteersTowardTalker},
                             {"no turntable", SkipKind::NoTurntable}}) {
        const SkipKind kind = skip.second;
        polar(std::string("skipped: ") + skip.first, [kind] { return views::polar_skip_text(kind); }, {});
    }
    return out;
}

QString in_language(const char* language, const std::function<QString()>& make) {
    QTranslator translator;
    EXPECT_TRUE(translator.load(
        QStringLiteral(KVR_TRANSLATIONS_DIR "/kvr_postprocess_gui_%1.qm").arg(QLatin1String(language))));
    QCoreApplication::installTranslator(&translator);
    QLocale::setDefault(QLocale(QString::fromLatin1(language)));
    const QString text = make();
    QCoreApplication::removeTranslator(&translator);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return text;
}

TEST(FailureKinds, EveryKindIsTranslatedInEachLanguageWithoutTheFailuresWords) {
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const std::string english = kind.make().toStdString();
        EXPECT_EQ(english.find(TOKEN), std::string::npos) << "the content token shown: " << english;
        for (const char* language : {"fr", "hi", "ja", "ko", "zh_CN", "zh_TW"}) {
            SCOPED_TRACE(language);
            std::string shown = in_language(language, kind.make).toStdString();
            ASSERT_FALSE(shown.empty());
            EXPECT_NE(shown, english) << "not translated";
            EXPECT_EQ(shown.find('{'), std::string::npos) << "a placeholder left: " << shown;
            for (const std::string& name : kind.names) {
                const std::size_t at = shown.find(name);
                ASSERT_NE(at, std::string::npos) << name << " not named in: " << shown;
                shown.erase(at, name.size());
                EXPECT_EQ(shown.find(name), std::string::npos) << name << " named twice";
            }
            if (std::string(language) == "fr") {  // French shares words with English: none of three letters or more
                const std::vector<std::string> source = latin_words(english);
                for (const std::string& word : latin_words(shown))
                    EXPECT_TRUE(word.size() < 3 || NAMES.contains(word) || SHARED_WITH_FRENCH.contains(word) ||
                                std::find(source.begin(), source.end(), word) == source.end())
                        << "English word \"" << word << "\" in: " << shown;
            } else {  // no Latin word but the names
                for (const std::string& word : latin_words(shown))
                    EXPECT_TRUE(NAMES.contains(word)) << "Latin word \"" << word << "\" in: " << shown;
            }
        }
    }
}

// The numbers of a refusal in the interface language, the file named as the cards name it.
TEST(FailureKinds, ApplyDoaRefusalsNameTheFileAsTheCardsDo) {
    const doa_postprocess::PairRefusal rate{PairFailure::WrongRate, SAMPLE + TOKEN + ".wav", {}, 44100, 48000};
    EXPECT_EQ(pair_refusal_text(rate).toStdString(),
              SAMPLE + ".wav is 44,100 Hz; the direction-of-arrival (DoA) tracker runs at 48,000 Hz.");
    const doa_postprocess::PairRefusal video{PairFailure::NoVideo, SAMPLE + TOKEN + ".wav", SAMPLE + TOKEN + ".avi", 0,
                                             0};
    EXPECT_EQ(pair_refusal_text(video).toStdString(),
              "No video found next to " + SAMPLE + ".wav.\n\nExpected " + SAMPLE + ".avi in the same folder.");
    EXPECT_EQ(shown_file_name(fs::path("/cache") / (SAMPLE + TOKEN + ".wav")).toStdString(), SAMPLE + ".wav");
    EXPECT_EQ(in_language("fr", [&] { return pair_refusal_text(rate); }).toStdString(),
              SAMPLE +
                  ".wav est à 44\u202f100 Hz ; le suivi de direction d\u2019arrivée (DoA) fonctionne à "
                  "48\u202f000 Hz.");
}

}  // namespace
}  // namespace kvr::gui

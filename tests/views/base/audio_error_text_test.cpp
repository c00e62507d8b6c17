// The sentences users read for audio backend failures: by PortAudio code, with or without the exception's kind
// before the text, "no default output device", and any other text as the sentence of an untold failure, never shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/base/audio_error_text.h"

namespace kvr::views {
namespace {

const std::string UNAVAILABLE =
    "The audio device is not available \u2014 it may have been unplugged, or its sound server stopped. Pick a "
    "device in the Input or Output list, then try again.";
const std::string FORMAT =
    "The audio device does not accept this number of channels or this sample rate. Pick another device, or "
    "change the device's format in the system's sound settings, then try again.";
const std::string BUSY =
    "The sound system could not use the audio device \u2014 another program may hold it, or the sound server is "
    "not running. Close that program or restart the sound server, then try again.";
const std::string OTHER =
    "The sound system could not use the audio device (the log has the details). Pick another device in the Input "
    "or Output list, then try again.";
const std::string NO_OUTPUT =
    "No output device is available. Connect speakers or headphones, or pick a device in the Output list, then "
    "try again.";

TEST(AudioErrorText, BackendTextsBecomeSentencesAndOthersNeverShow) {
    struct Case {
        std::string failure, sentence;
    };
    const std::vector<Case> cases = {
        {"AudioBackendError: Illegal combination of I/O devices [PaErrorCode -9993]", UNAVAILABLE},
        {"Invalid device [PaErrorCode -9996]", UNAVAILABLE},
        {"AudioBackendError: Device unavailable [PaErrorCode -9985]", UNAVAILABLE},
        {"Invalid sample rate [PaErrorCode -9997]", FORMAT},
        {"Invalid number of channels [PaErrorCode -9998]", FORMAT},
        {"Sample format not supported [PaErrorCode -9994]", FORMAT},
        {"Unanticipated host error [PaErrorCode -9999]", BUSY},
        {"Wait timed out [PaErrorCode -9987]", BUSY},
        {"AudioBackendError: no default output device", NO_OUTPUT},
        {"no default output device", NO_OUTPUT},
        {"runtime_error: InputBroker already open at device=0 (6 ch, 48000 Hz) -- can't add subscriber wanting 12 ch",
         "The input device is already open in another window with another number of channels or another sample "
         "rate. Close that window, then try again."},
        // Unknown codes and texts: the sentence of a failure it cannot tell apart, none of the backend's words.
        {"Buffer too big [PaErrorCode -9991]", OTHER},
        {"AudioBackendError: Unanticipated host error (open refused)", OTHER},
        {"RuntimeError: factory failed", OTHER},
        {"odd [PaErrorCode x]", OTHER},
        {"", OTHER},
    };
    for (const Case& c : cases) EXPECT_EQ(audio_error_sentence(c.failure).toStdString(), c.sentence) << c.failure;
}

// A failed output stream sends the user to the Output list only: the Input list has nothing to do with playback.
TEST(AudioErrorText, AnOutputStreamsSentencesNameTheOutputListOnly) {
    const std::string unavailable =
        "The output device is not available \u2014 it may have been unplugged, or its sound server stopped. Pick a "
        "device in the Output list, then try again.";
    for (const char* failure : {"Invalid device [PaErrorCode -9996]",
                                "AudioBackendError: Device unavailable "
                                "[PaErrorCode -9985]"})
        EXPECT_EQ(audio_error_sentence(failure, AudioDirection::Output).toStdString(), unavailable) << failure;
    // The sentences that name no list are the same for both.
    EXPECT_EQ(audio_error_sentence("no default output device", AudioDirection::Output),
              audio_error_sentence("no default output device"));
    EXPECT_EQ(audio_error_sentence("odd text", AudioDirection::Output).toStdString(),
              "The sound system could not use the output device (the log has the details). Pick another device in "
              "the Output list, then try again.");
}

// After a colon ("Can't play: the output device ...") an ordinary capitalised first word is lowered; a name, an
// acronym, a word joined to a mark, "I", text that starts with no letter and scripts without case stay.
TEST(AudioErrorText, AfterAColonTheFirstOrdinaryWordIsLowered) {
    const std::pair<const char*, const char*> cases[] = {
        {"The output device is gone. Pick one.", "the output device is gone. Pick one."},
        {"No output device is available.", "no output device is available."},
        {"A device refused.", "a device refused."},
        {"Le p\u00e9riph\u00e9rique de sortie", "le p\u00e9riph\u00e9rique de sortie"},
        {"\u00c9chec, puis", "\u00e9chec, puis"},
        {"PortAudio refused", "PortAudio refused"},
        {"ALSA refused", "ALSA refused"},
        {"I/O failed", "I/O failed"},
        {"I think", "I think"},
        {"RuntimeError: factory failed", "RuntimeError: factory failed"},
        {"Wi-Fi is off", "Wi-Fi is off"},
        {"48 kHz only", "48 kHz only"},
        {"\u0906\u0909\u091f\u092a\u0941\u091f \u0921\u093f\u0935\u093e\u0907\u0938",
         "\u0906\u0909\u091f\u092a\u0941\u091f \u0921\u093f\u0935\u093e\u0907\u0938"},
        {"\u51fa\u529b\u30c7\u30d0\u30a4\u30b9", "\u51fa\u529b\u30c7\u30d0\u30a4\u30b9"},
        {"", ""},
    };
    for (const auto& [text, lowered] : cases)
        EXPECT_EQ(lowered_after_colon(QString::fromUtf8(text)).toStdString(), lowered) << text;
    EXPECT_TRUE(audio_error_clause("Invalid device [PaErrorCode -9996]", AudioDirection::Output)
                    .startsWith(QStringLiteral("the output device is not available")));
}

TEST(AudioErrorText, TheCodeIsReadOnlyFromItsMark) {
    EXPECT_EQ(audio_error_code("Illegal combination of I/O devices [PaErrorCode -9993]"), -9993);
    EXPECT_EQ(audio_error_code("a [PaErrorCode -1] then [PaErrorCode -9996]"), -9996);
    EXPECT_FALSE(audio_error_code("[PaErrorCode -9993"));
    EXPECT_FALSE(audio_error_code("-9993"));
    EXPECT_FALSE(audio_error_code("[PaErrorCode ]"));
}

}  // namespace
}  // namespace kvr::views

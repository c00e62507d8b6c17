#include "views/base/audio_error_text.h"

#include <QCoreApplication>

#include <charconv>

namespace kvr::views {

namespace {

// PortAudio's error codes, grouped by what the user can do about them.
enum class Cause { Unavailable, Format, Busy, NoOutput, Held, Other };

std::optional<Cause> cause_of_code(int code) {
    switch (code) {
        case -9996:  // paInvalidDevice
        case -9993:  // paBadIODeviceCombination: the chosen device no longer is what its index named
        case -9985:  // paDeviceUnavailable
        case -9979:  // paHostApiNotFound
        case -9978:  // paInvalidHostApi
            return Cause::Unavailable;
        case -9998:  // paInvalidChannelCount
        case -9997:  // paInvalidSampleRate
        case -9994:  // paSampleFormatNotSupported
            return Cause::Format;
        case -10000:  // paNotInitialized
        case -9999:   // paUnanticipatedHostError
        case -9987:   // paTimedOut
        case -9986:   // paInternalError
            return Cause::Busy;
        default: return std::nullopt;
    }
}

std::string_view without_kind(std::string_view failure) {
    constexpr std::string_view KIND = "AudioBackendError: ";
    if (failure.starts_with(KIND)) failure.remove_prefix(KIND.size());
    return failure;
}

QString sentence(Cause cause, AudioDirection direction) {
    switch (cause) {
        case Cause::Unavailable:
            if (direction == AudioDirection::Output)
                return QCoreApplication::translate(
                    "AudioErrorText",
                    "The output device is not available \u2014 it may have been unplugged, or its sound server "
                    "stopped. Pick a device in the Output list, then try again.");
            return QCoreApplication::translate(
                "AudioErrorText",
                "The audio device is not available \u2014 it may have been unplugged, or its sound server stopped. "
                "Pick a device in the Input or Output list, then try again.");
        case Cause::Format:
            return QCoreApplication::translate(
                "AudioErrorText",
                "The audio device does not accept this number of channels or this sample rate. Pick another "
                "device, or change the device's format in the system's sound settings, then try again.");
        case Cause::Busy:
            return QCoreApplication::translate(
                "AudioErrorText",
                "The sound system could not use the audio device \u2014 another program may hold it, or the sound "
                "server is not running. Close that program or restart the sound server, then try again.");
        case Cause::NoOutput:
            return QCoreApplication::translate(
                "AudioErrorText",
                "No output device is available. Connect speakers or headphones, or pick a device in the Output "
                "list, then try again.");
        case Cause::Held:
            return QCoreApplication::translate(
                "AudioErrorText",
                "The input device is already open in another window with another number of channels or another "
                "sample rate. Close that window, then try again.");
        case Cause::Other:
            if (direction == AudioDirection::Output)
                return QCoreApplication::translate(
                    "AudioErrorText",
                    "The sound system could not use the output device (the log has the details). Pick another "
                    "device in the Output list, then try again.");
            return QCoreApplication::translate(
                "AudioErrorText",
                "The sound system could not use the audio device (the log has the details). Pick another device "
                "in the Input or Output list, then try again.");
    }
    return {};
}

}  // namespace

std::optional<int> audio_error_code(std::string_view failure) {
    constexpr std::string_view MARK = "[PaErrorCode ";
    const std::size_t at = failure.rfind(MARK);
    if (at == std::string_view::npos) return std::nullopt;
    const char* first = failure.data() + at + MARK.size();
    const char* last = failure.data() + failure.size();
    int code = 0;
    const auto [end, ec] = std::from_chars(first, last, code);
    if (ec != std::errc() || end == last || *end != ']') return std::nullopt;
    return code;
}

QString audio_error_sentence(std::string_view failure, AudioDirection direction) {
    const std::string_view message = without_kind(failure);
    if (const std::optional<int> code = audio_error_code(message))
        if (const std::optional<Cause> cause = cause_of_code(*code)) return sentence(*cause, direction);
    if (message == "no default output device") return sentence(Cause::NoOutput, direction);
    // The input broker's refusal of a second format on a stream another window holds (audio_broker.cpp).
    if (message.find("InputBroker already open at device=") != std::string_view::npos)
        return sentence(Cause::Held, direction);
    return sentence(Cause::Other, direction);  // the backend's words are the caller's to log
}

QString lowered_after_colon(const QString& text) {
    qsizetype end = 0;
    while (end < text.size() && text[end].isLetter()) ++end;
    if (end == 0 || !text[0].isUpper()) return text;
    // "A" alone is a word too ("A device ..."), "I" is a pronoun in English and kept.
    if (end == 1 && text[0] == QLatin1Char('I')) return text;
    for (qsizetype i = 1; i < end; ++i)
        if (!text[i].isLower()) return text;
    // A word joined to what follows by a mark that is no space ("I/O", "Wi-Fi") is a name: kept.
    if (end < text.size() && !text[end].isSpace() && text[end] != QLatin1Char(',')) return text;
    QString out = text;
    out[0] = text[0].toLower();
    return out;
}

QString audio_error_clause(std::string_view failure, AudioDirection direction) {
    return lowered_after_colon(audio_error_sentence(failure, direction));
}

}  // namespace kvr::views

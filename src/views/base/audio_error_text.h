#pragma once
// What a user reads when the audio backend refuses or loses a stream: a sentence that says what happened and
// what to do, instead of the backend's own words ("Illegal combination of I/O devices [PaErrorCode -9993]").
// The backend's text, with its code, belongs in the log: callers log it as it was before showing the sentence.
// Pure functions of the text; GUI thread (the sentences are translated under the context "AudioErrorText").
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace kvr::views {

// The PortAudio error code a backend text carries ("... [PaErrorCode -9993]"), or none.
std::optional<int> audio_error_code(std::string_view failure);

// Which stream failed: an output stream's sentences send the user to the Output list only.
enum class AudioDirection { Any, Output };

// The sentence for `failure`, the text an audio object keeps of a refused or lost stream: the backend's message
// with or without the exception's kind before it ("AudioBackendError: no default output device"). A code or a
// message it knows (the input broker's refusal of a second format among them) gives its sentence; any other text the
// sentence of a failure it cannot tell apart (the text
// itself is never shown: the caller logs it).
QString audio_error_sentence(std::string_view failure, AudioDirection direction = AudioDirection::Any);

// The same sentence after a colon ("Can't play: the output device ..."): its first word in lower case where the
// word is an ordinary capitalised one (a first capital, the rest lower: "The"; not "PortAudio", "ALSA", "I/O").
// Scripts without case are left as they are.
QString audio_error_clause(std::string_view failure, AudioDirection direction = AudioDirection::Any);
// The rule above for any text put after a colon.
QString lowered_after_colon(const QString& text);

}  // namespace kvr::views

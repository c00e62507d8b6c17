#pragma once
// Speech made at test time by espeak-ng (installed by scripts/setup.sh): a real talker's spectrum (voiced
// harmonics, formants, fricatives, pauses between words) where a synthetic stand-in has only its rhythm. The
// program's 22.05 kHz output is resampled to the rate asked for (windowed sinc) and scaled to an RMS level.
// Each (voice, rate, text) is made once per process and kept; callable from any thread (the cache is locked).
// Throws std::runtime_error naming the missing program when espeak-ng is not installed.
#include <string>
#include <vector>

namespace kvr::test {

struct SpeechVoice {
    std::string name;  // an espeak-ng voice, with an optional "+variant" (e.g. "en-us+f3")
    int words_per_minute = 170;
};

// A few voices of both sexes, one of them fast: what a family of speech fixtures cycles through.
const std::vector<SpeechVoice>& speech_voices();
// Sentences of everyday English (phonetically balanced), for the voices to read.
const std::vector<std::string>& speech_sentences();

// `text` read by `voice`, at `fs` Hz, the whole utterance scaled to RMS `rms`; silence trimmed from both ends.
std::vector<float> espeak_speech(const SpeechVoice& voice, const std::string& text, double fs, double rms = 0.05);

// Utterances of `voice` strung together (sentences from `first` on, a 0.25 s pause between them) until
// `seconds` are filled, then cut to exactly that length; each sentence scaled as espeak_speech scales it.
std::vector<float> espeak_talk(const SpeechVoice& voice, std::size_t first, double seconds, double fs,
                               double rms = 0.05);

}  // namespace kvr::test

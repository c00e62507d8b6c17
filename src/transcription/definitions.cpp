#include "transcription/definitions.h"

#include "common/text_forms.h"
#include "transcription/unicode_internal.h"

#include <cstdlib>

namespace kvr::transcription {

std::string default_model_from_env(const char* value) {
    if (value == nullptr) return "small";
    std::string trimmed = kvr::text_forms::strip(value);
    return trimmed.empty() ? std::string("small") : trimmed;
}

const std::string DEFAULT_MODEL = default_model_from_env(std::getenv("VANTREL_WHISPER_MODEL"));

const std::array<LanguageEntry, 100> LANGUAGES{{
    {"en", "English"},        {"zh", "Chinese"},       {"de", "German"},    {"es", "Spanish"},    {"ru", "Russian"},
    {"ko", "Korean"},         {"fr", "French"},        {"ja", "Japanese"},  {"pt", "Portuguese"}, {"tr", "Turkish"},
    {"pl", "Polish"},         {"ca", "Catalan"},       {"nl", "Dutch"},     {"ar", "Arabic"},     {"sv", "Swedish"},
    {"it", "Italian"},        {"id", "Indonesian"},    {"hi", "Hindi"},     {"fi", "Finnish"},    {"vi", "Vietnamese"},
    {"he", "Hebrew"},         {"uk", "Ukrainian"},     {"el", "Greek"},     {"ms", "Malay"},      {"cs", "Czech"},
    {"ro", "Romanian"},       {"da", "Danish"},        {"hu", "Hungarian"}, {"ta", "Tamil"},      {"no", "Norwegian"},
    {"th", "Thai"},           {"ur", "Urdu"},          {"hr", "Croatian"},  {"bg", "Bulgarian"},  {"lt", "Lithuanian"},
    {"la", "Latin"},          {"mi", "Maori"},         {"ml", "Malayalam"}, {"cy", "Welsh"},      {"sk", "Slovak"},
    {"te", "Telugu"},         {"fa", "Persian"},       {"lv", "Latvian"},   {"bn", "Bengali"},    {"sr", "Serbian"},
    {"az", "Azerbaijani"},    {"sl", "Slovenian"},     {"kn", "Kannada"},   {"et", "Estonian"},   {"mk", "Macedonian"},
    {"br", "Breton"},         {"eu", "Basque"},        {"is", "Icelandic"}, {"hy", "Armenian"},   {"ne", "Nepali"},
    {"mn", "Mongolian"},      {"bs", "Bosnian"},       {"kk", "Kazakh"},    {"sq", "Albanian"},   {"sw", "Swahili"},
    {"gl", "Galician"},       {"mr", "Marathi"},       {"pa", "Punjabi"},   {"si", "Sinhala"},    {"km", "Khmer"},
    {"sn", "Shona"},          {"yo", "Yoruba"},        {"so", "Somali"},    {"af", "Afrikaans"},  {"oc", "Occitan"},
    {"ka", "Georgian"},       {"be", "Belarusian"},    {"tg", "Tajik"},     {"sd", "Sindhi"},     {"gu", "Gujarati"},
    {"am", "Amharic"},        {"yi", "Yiddish"},       {"lo", "Lao"},       {"uz", "Uzbek"},      {"fo", "Faroese"},
    {"ht", "Haitian Creole"}, {"ps", "Pashto"},        {"tk", "Turkmen"},   {"nn", "Nynorsk"},    {"mt", "Maltese"},
    {"sa", "Sanskrit"},       {"lb", "Luxembourgish"}, {"my", "Myanmar"},   {"bo", "Tibetan"},    {"tl", "Tagalog"},
    {"mg", "Malagasy"},       {"as", "Assamese"},      {"tt", "Tatar"},     {"haw", "Hawaiian"},  {"ln", "Lingala"},
    {"ha", "Hausa"},          {"ba", "Bashkir"},       {"jw", "Javanese"},  {"su", "Sundanese"},  {"yue", "Cantonese"},
}};

std::optional<std::string> initial_prompt(std::string_view language) {
    for (const auto& [code, prompt] : INITIAL_PROMPTS) {
        if (code == language) return std::string(prompt);
    }
    return std::nullopt;
}

SampleArray SampleArray::mono(std::vector<float> samples) {
    SampleArray a;
    a.shape = {samples.size()};
    a.data = std::move(samples);
    return a;
}

SampleArray SampleArray::frames(std::vector<float> interleaved, std::size_t channels) {
    SampleArray a;
    a.shape = {channels == 0 ? 0 : interleaved.size() / channels, channels};
    a.data = std::move(interleaved);
    return a;
}

bool is_english_only(std::string_view model_name) {
    const std::string name = unicode::lower(model_name);
    const bool en_suffix = name.size() >= 3 && name.compare(name.size() - 3, 3, ".en") == 0;
    return en_suffix || name.rfind("distil-", 0) == 0;
}

std::string effective_language(std::string_view model_name, std::string_view language) {
    if (is_english_only(model_name)) return "en";
    return language.empty() ? std::string(LANGUAGE) : std::string(language);
}

std::optional<std::string> resolve_language(std::string_view text) {
    const std::string key = unicode::lower(kvr::text_forms::strip(text));
    for (const auto& entry : LANGUAGES) {
        if (entry.code == key) return std::string(entry.code);
    }
    for (const auto& entry : LANGUAGES) {
        if (kvr::text_forms::ascii_lower(entry.name) == key) return std::string(entry.code);
    }
    return std::nullopt;
}

}  // namespace kvr::transcription

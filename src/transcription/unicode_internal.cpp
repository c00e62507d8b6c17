#include "transcription/unicode_internal.h"

#include "common/system_icu.h"

namespace kvr::transcription::unicode {

bool is_word_char(char32_t c) {
    if (c == U'_') return true;
    switch (system_icu::icu().char_type(static_cast<UChar32>(c))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER: return true;
        default: break;
    }
    return system_icu::icu().int_property_value(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool is_decimal_digit(char32_t c) {
    return system_icu::icu().char_type(static_cast<UChar32>(c)) == U_DECIMAL_DIGIT_NUMBER;
}

}  // namespace kvr::transcription::unicode

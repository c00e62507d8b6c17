#pragma once
// The ICU functions the program uses (character properties and whole-string case mapping, ICU's C interface),
// from the system's libicuuc opened on first use (see system_library.h): a program whose texts never need
// ICU (plain ASCII labels, no transcription scoring) does not load it or its 30 MB data library at start.
// Each member has the type the ICU headers give the function of the same name (without the version suffix).
// Thread rules: icu() may be called from any thread; the table is filled once and then only read.
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace kvr::system_icu {

struct Icu {
    decltype(&::u_charType) char_type;
    decltype(&::u_getIntPropertyValue) int_property_value;
    decltype(&::u_strFromUTF8WithSub) str_from_utf8_with_sub;
    decltype(&::u_strToUTF8WithSub) str_to_utf8_with_sub;
    decltype(&::u_strToLower) str_to_lower;
    decltype(&::u_strFoldCase) str_fold_case;
};

// The table, looked up on the first call. Throws system_library::SystemLibraryError when libicuuc cannot be
// opened or lacks one of the functions; a later call tries again.
const Icu& icu();

}  // namespace kvr::system_icu

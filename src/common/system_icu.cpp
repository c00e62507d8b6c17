// ICU's functions looked up once in the library opened on first use. ICU versions its exported names
// ("u_charType_72"); its headers map each plain name to the versioned one, so the names looked up here are
// those macros spelled out.
#include "common/system_icu.h"

#include "common/system_library.h"

#define KVR_ICU_TEXT(name) #name
#define KVR_ICU_SYMBOL(name) KVR_ICU_TEXT(name)

namespace kvr::system_icu {

namespace {

Icu look_up() {
    KVR_OPENED_ON_FIRST_USE(soname, KVR_LIBICUUC_SONAME);
    static system_library::SystemLibrary library(soname);
    Icu f{};
    library.bind(f.char_type, KVR_ICU_SYMBOL(u_charType));
    library.bind(f.int_property_value, KVR_ICU_SYMBOL(u_getIntPropertyValue));
    library.bind(f.str_from_utf8_with_sub, KVR_ICU_SYMBOL(u_strFromUTF8WithSub));
    library.bind(f.str_to_utf8_with_sub, KVR_ICU_SYMBOL(u_strToUTF8WithSub));
    library.bind(f.str_to_lower, KVR_ICU_SYMBOL(u_strToLower));
    library.bind(f.str_fold_case, KVR_ICU_SYMBOL(u_strFoldCase));
    return f;
}

}  // namespace

const Icu& icu() {
    static const Icu table = look_up();
    return table;
}

}  // namespace kvr::system_icu

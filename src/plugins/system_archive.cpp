// libarchive's functions looked up once in the library opened on first use.
#include "plugins/system_archive.h"

#include "common/system_library.h"

namespace kvr::system_archive {

namespace {

LibArchive look_up() {
    KVR_OPENED_ON_FIRST_USE(soname, KVR_LIBARCHIVE_SONAME);
    static system_library::SystemLibrary library(soname);
    LibArchive f{};
    library.bind(f.read_new, "archive_read_new");
    library.bind(f.read_free, "archive_read_free");
    library.bind(f.error_string, "archive_error_string");
    library.bind(f.support_format_zip, "archive_read_support_format_zip");
    library.bind(f.support_filter_bzip2, "archive_read_support_filter_bzip2");
    library.bind(f.support_format_tar, "archive_read_support_format_tar");
    library.bind(f.open_memory, "archive_read_open_memory");
    library.bind(f.next_header, "archive_read_next_header");
    library.bind(f.read_data, "archive_read_data");
    library.bind(f.data_skip, "archive_read_data_skip");
    library.bind(f.filter_code, "archive_filter_code");
    library.bind(f.entry_pathname_utf8, "archive_entry_pathname_utf8");
    library.bind(f.entry_pathname, "archive_entry_pathname");
    library.bind(f.entry_filetype, "archive_entry_filetype");
    library.bind(f.entry_hardlink, "archive_entry_hardlink");
    library.bind(f.entry_size_is_set, "archive_entry_size_is_set");
    library.bind(f.entry_size, "archive_entry_size");
    library.bind(f.entry_perm, "archive_entry_perm");
    return f;
}

}  // namespace

const LibArchive& libarchive() {
    static const LibArchive table = look_up();
    return table;
}

}  // namespace kvr::system_archive

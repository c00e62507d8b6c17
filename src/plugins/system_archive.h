#pragma once
// The libarchive functions the plugin archives use, from the system's libarchive opened on first use (see
// system_library.h): a program that opens no archive never loads it (nor the compression and XML libraries it
// pulls in). Each member has the type the libarchive headers give the function of the same name.
// Thread rules: libarchive() may be called from any thread; the table is filled once and then only read.
#include <archive.h>
#include <archive_entry.h>

namespace kvr::system_archive {

struct LibArchive {
    decltype(&::archive_read_new) read_new;
    decltype(&::archive_read_free) read_free;
    decltype(&::archive_error_string) error_string;
    decltype(&::archive_read_support_format_zip) support_format_zip;
    decltype(&::archive_read_support_filter_bzip2) support_filter_bzip2;
    decltype(&::archive_read_support_format_tar) support_format_tar;
    decltype(&::archive_read_open_memory) open_memory;
    decltype(&::archive_read_next_header) next_header;
    decltype(&::archive_read_data) read_data;
    decltype(&::archive_read_data_skip) data_skip;
    decltype(&::archive_filter_code) filter_code;
    decltype(&::archive_entry_pathname_utf8) entry_pathname_utf8;
    decltype(&::archive_entry_pathname) entry_pathname;
    decltype(&::archive_entry_filetype) entry_filetype;
    decltype(&::archive_entry_hardlink) entry_hardlink;
    decltype(&::archive_entry_size_is_set) entry_size_is_set;
    decltype(&::archive_entry_size) entry_size;
    decltype(&::archive_entry_perm) entry_perm;
};

// The table, looked up on the first call. Throws system_library::SystemLibraryError when libarchive cannot be
// opened or lacks one of the functions; a later call tries again.
const LibArchive& libarchive();

}  // namespace kvr::system_archive

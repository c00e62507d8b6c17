// Wording of the codec's faults.
#include "npz/format_error.h"

#include "npz/npy_format.h"

namespace kvr::npz {

FormatError::FormatError(Fault fault, Details details)
    : InvalidValueError(default_message(fault, details)), fault_(fault), details_(std::move(details)) {}

std::string default_message(Fault fault, const FormatError::Details& d) {
    const std::string member = "member " + d.member;
    switch (fault) {
        case Fault::not_npy: return "not an array in .npy format";
        case Fault::unsupported_version: return "unsupported .npy format version";
        case Fault::header_truncated: return "truncated array header";
        case Fault::header_malformed: return "malformed array header";
        case Fault::shape_malformed: return "malformed array shape (dimensions must be non-negative integers)";
        case Fault::structured: return "unsupported array type (object or structured arrays are not read)";
        case Fault::object: return "object arrays are not read";
        case Fault::fortran: return "Fortran-ordered arrays are not read";
        case Fault::unsupported_type: return "unsupported array type " + d.descr;
        case Fault::shape_overflow: return "array shape overflows";
        case Fault::data_short:
        case Fault::data_mismatch:
            return "array shape " + shape_text(d.shape) + " does not match its " + std::to_string(d.data_bytes) +
                   " data bytes";
        case Fault::not_numbers: return "expected numbers, found " + d.descr;
        case Fault::not_texts: return "expected texts, found " + d.descr;
        case Fault::invalid_text: return "invalid character in text array";
        case Fault::not_zip: return "not a ZIP archive";
        case Fault::directory_outside: return "truncated ZIP archive";
        case Fault::zip64_end_record: return "malformed ZIP64 end record";
        case Fault::extra_field_malformed: return "malformed extra field";
        case Fault::zip64_extra_malformed: return "malformed ZIP64 extra field";
        case Fault::zip64_extra_missing: return "missing ZIP64 extra field";
        case Fault::directory_damaged: return "malformed central directory";
        case Fault::encrypted: return member + " is encrypted";
        case Fault::no_local_header: return member + " has no local header";
        case Fault::member_truncated: return member + " is truncated";
        case Fault::inconsistent_sizes: return member + " has inconsistent sizes";
        case Fault::impossible_size: return member + " claims more data than it holds";
        case Fault::inflate_failed: return member + ": corrupt or truncated compressed data";
        case Fault::unsupported_compression: return member + " uses an unsupported compression method";
        case Fault::crc_mismatch: return member + " fails its CRC check";
        case Fault::zlib_unavailable:
            return d.member.empty() ? "cannot start the deflate compressor" : member + ": cannot start the inflater";
        case Fault::deflate_failed: return "deflate failed";
        case Fault::archive_too_large: return "the archive is too large";
        case Fault::unpacks_too_large: return "the archive's members unpack to more than 256 MiB";
    }
    return "malformed archive";
}

}  // namespace kvr::npz

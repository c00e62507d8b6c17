#pragma once
// The failure of the NPY/ZIP codec: an InvalidValueError that also says which check failed and on what, so
// that each folder using the codec can word it in its own messages. what() is the codec's own wording.
// Plain value; thrown on the calling thread.
#include <cstddef>
#include <string>
#include <vector>

#include "common/errors.h"

namespace kvr::npz {

enum class Fault {
    // NPY arrays.
    not_npy,              // too short or not the NPY magic
    unsupported_version,  // a format version other than 1, 2 or 3
    header_truncated,     // the header length reaches past the bytes
    header_malformed,     // not the dictionary of 'descr', 'fortran_order' and 'shape'
    shape_malformed,      // a dimension that is not a non-negative integer (or overflows)
    structured,           // a descr that is not a text (structured arrays)
    object,               // an object array
    fortran,              // Fortran order
    unsupported_type,     // an element type the codec does not read (`descr`)
    shape_overflow,       // the element count overflows
    data_short,           // fewer data bytes than the shape needs
    data_mismatch,        // more data bytes than the shape needs
    not_numbers,          // a numeric conversion of a text array (`descr`)
    not_texts,            // a text conversion of a numeric array (`descr`)
    invalid_text,         // a text array holding a code point outside Unicode's scalar values
    // ZIP archives.
    not_zip,                  // no end-of-central-directory record
    directory_outside,        // the central directory lies outside the archive
    zip64_end_record,         // a ZIP64 end record that is missing or damaged
    extra_field_malformed,    // an extra field running past its entry
    zip64_extra_malformed,    // a ZIP64 extra field too short for the values it must hold
    zip64_extra_missing,      // saturated sizes or offset without a ZIP64 extra field
    directory_damaged,        // a central directory entry cut short or without its signature
    encrypted,                // an encrypted member (`member`)
    no_local_header,          // a member whose local header is missing (`member`)
    member_truncated,         // a member whose data runs past the archive (`member`)
    inconsistent_sizes,       // a stored member whose two sizes differ (`member`)
    impossible_size,          // a deflated member declaring more than deflate can expand to (`member`)
    inflate_failed,           // corrupt deflate data, or not exactly the declared size (`member`)
    unsupported_compression,  // a compression method other than stored or deflate (`member`)
    crc_mismatch,             // a member failing its CRC-32 (`member`)
    zlib_unavailable,         // zlib could not start its inflater (`member`) or deflater
    deflate_failed,           // zlib failed to compress
    archive_too_large,        // an archive beyond the limits of its layout
    unpacks_too_large,        // members declaring more than MAX_UNPACKED_BYTES together (zip_container.h)
};

class FormatError : public InvalidValueError {
public:
    // `member`: the ZIP member concerned; `descr`, `shape`, `data_bytes`: the NPY array concerned.
    struct Details {
        std::string member;
        std::string descr;
        std::vector<std::size_t> shape;
        std::size_t data_bytes = 0;
    };
    FormatError(Fault fault, Details details);

    Fault fault() const { return fault_; }
    const Details& details() const { return details_; }

private:
    Fault fault_;
    Details details_;
};

// The codec's own wording of a fault: "member x.npy fails its CRC check", "array shape (3,) does not match its 8
// data bytes", ...
std::string default_message(Fault fault, const FormatError::Details& details);

}  // namespace kvr::npz

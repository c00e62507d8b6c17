#pragma once
// A CSV reader in the common spreadsheet dialect: "," between fields, fields optionally in double quotes (a
// doubled quote inside stands for one; quoted fields may hold commas and line breaks), records ending with
// CR LF, LF or CR. A blank line is a record with no fields. Pure function; any thread may call it.
#include <string>
#include <string_view>
#include <vector>

namespace kvr::benchmarks {

using CsvRecord = std::vector<std::string>;

// The records of `text` in order. Bytes are taken as they are (the caller checks the encoding); an
// unterminated quoted field runs to the end of the text.
std::vector<CsvRecord> read_csv(std::string_view text);

}  // namespace kvr::benchmarks

#pragma once
// The sentences the window shows for the refusals of the layers below it (the recording readers, the file
// checks, the plugin loaders and their sandbox): those layers say what went wrong in English words of their own,
// for the log. Here each kind of refusal becomes a translated sentence (context "RefusalTexts") that keeps the
// file's name and the lower layer's words as the detail. GUI thread (the installed translators).
#include <QString>

#include <exception>
#include <system_error>
#include <string>

namespace kvr::gui {

// The sentence for `error` about `file` (the name shown, not a path), by its kind: a path that is no file, a
// missing or unreadable file, a file over its kind's size, a recording that cannot be opened, a damaged archive,
// a refused plugin or a plugin failing in its sandbox, a value the program cannot use, no memory; any other
// failure as "{file} could not be opened: {detail}". The detail is the error's own text, less a leading
// "<file>: " (the file is named once); a recording the reader refused and a file that is no plugin module get a
// sentence of their kind (not recognised, truncated, no channels, a rate out of range, ...) without the lower
// layer's words, which the caller logs; a recording the memory cannot hold says what it needs and what is free, in
// the locale's units. A refused plugin's detail (the loader's or the sandbox's words, in English, written for the
// plugin's author) stands in a translated sentence that says so.
QString refusal_text(const std::exception& error, const QString& file);
// The same for a stored failure; one that is no std::exception gives the last form with an empty detail.
QString refusal_text(const std::exception_ptr& error, const QString& file);

// A file check's reason (`skipped_path_reason`: "not found", "it is a folder", ...; file_opening's) translated;
// a reason it does not know (the system's own text) unchanged.
QString reason_text(const std::string& reason);

// A path's skip reason (`skipped_path_reason`: "not found", "it is a folder", ...) as a translated sentence
// keeping `file`; a reason it does not know (the system's own text) becomes the detail of the last form above.
QString skipped_path_text(const std::string& reason, const QString& file);

// The sentence for a file or folder that could not be written in `folder` (shown as given), by the system's
// error: no right to write there, a full disk, anything else. The system's own words belong in the log.
QString write_failure_text(const std::error_code& code, const QString& folder);

}  // namespace kvr::gui

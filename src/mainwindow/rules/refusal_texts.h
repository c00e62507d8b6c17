#pragma once
// The sentences the window shows for the refusals of the layers below it (the recording readers, the file
// checks, the plugin loaders and their sandbox): those layers say what went wrong in English words of their own,
// for the log. Here each kind of refusal becomes a translated sentence (context "RefusalTexts") that names the
// file once. GUI thread (the installed translators).
#include <QString>

#include <exception>
#include <system_error>
#include <string>

#include "plugins/plugin_error.h"
#include "registry/plugin_sidecars.h"

namespace kvr::gui {

// The sentence for `error` about `file` (the name shown, not a path), by its kind: a path that is no file, a
// missing or unreadable file, a file over its kind's size, a recording that cannot be opened, a damaged archive,
// a refused plugin or a plugin failing in its sandbox, a value the program cannot use, no memory; any other
// failure as "{file} could not be opened: {detail}", the detail being the error's own text; a recording the reader
// refused and a plugin the loaders, their sandbox or the kit registry refused get a sentence of their kind (not
// recognised, truncated, no channels, a rate out of range, not a plugin module, another plugin interface, past its time
// limit, ...) without the lower layer's words, which the caller logs; a recording the memory cannot hold says what it
// needs and what is free, in the locale's units.
QString refusal_text(const std::exception& error, const QString& file);
// The same for a stored failure; one that is no std::exception gives the last form with an empty detail.
QString refusal_text(const std::exception_ptr& error, const QString& file);

// The sentence for a plugin refused for `kind` (plugin_error.h), naming `file` once.
QString plugin_refusal_text(plugin::PluginFailure kind, const QString& file);

// A file check's reason (`skipped_path_reason`: "not found", "it is a folder", "permission denied", ...;
// file_opening's) translated; a reason it does not know (the system's own text, for the log) becomes the clause
// "the system refused it".
QString reason_text(const std::string& reason);

// A path's skip reason (`skipped_path_reason`) as a translated sentence keeping `file`, by the rule above.
QString skipped_path_text(const std::string& reason, const QString& file);

// Why a kit's doa_mic_array.json was not used, by the refusal's kind, as a clause after a colon ("it is not
// valid JSON"); an unreadable file's clause says the system's reason by its code.
QString mic_array_fault_text(plugin_sidecars::MicArrayFault fault, const std::error_code& code);

// The sentence for a file or folder that could not be written in `folder` (shown as given), by the system's
// error: no right to write there, a full disk, anything else. The system's own words belong in the log.
QString write_failure_text(const std::error_code& code, const QString& folder);

}  // namespace kvr::gui

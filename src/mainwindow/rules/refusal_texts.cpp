#include "mainwindow/rules/refusal_texts.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <new>

#include "common/capped_read.h"
#include "common/errors.h"
#include "common/file_opening.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "mainwindow/records/file_registry.h"
#include "npz/format_error.h"
#include "pipeline/recording_reader.h"
#include "plugins/plugin_archive.h"
#include "plugins/plugin_error.h"
#include "plugins/plugin_wasm.h"
#include "plugins/wasm_engine.h"
#include "registry/kit_registry.h"

namespace kvr::gui {
namespace {

QString sentence(const char* text, const QString& file, const QString& detail = QString()) {
    return placeholders::fill(QCoreApplication::translate("RefusalTexts", text), {{"file", file}, {"detail", detail}});
}

// The file checks' own reasons (file_opening, skipped_path_reason) translated; none for another text.
QString known_reason(const std::string& reason) {
    if (reason == file_opening::FOLDER) return QCoreApplication::translate("RefusalTexts", "it is a folder");
    if (reason == file_opening::PIPE_REFUSED)
        return QCoreApplication::translate("RefusalTexts", "it is a pipe (FIFO), not a file");
    if (reason == file_opening::PIPE_WITHOUT_WRITER)
        return QCoreApplication::translate("RefusalTexts", "it is a pipe (FIFO) that no program writes to");
    if (reason == file_opening::SPECIAL_FILE)
        return QCoreApplication::translate("RefusalTexts", "it is a device or a socket, not a file");
    if (reason == "it is not a regular file")
        return QCoreApplication::translate("RefusalTexts", "it is not a regular file");
    if (reason == "permission denied") return QCoreApplication::translate("FailureReason", "permission denied");
    return QString();
}

// A file check's reason in the interface language: its own clause, or for the system's words (strerror's, which
// the caller logs) the clause of a refusal the program cannot tell apart.
QString reason_clause(const std::string& reason) {
    const QString known = known_reason(reason);
    return known.isEmpty() ? QCoreApplication::translate("FailureReason", "the system refused it") : known;
}

QString not_a_file(const std::string& reason, const QString& file) {
    return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} cannot be opened: {detail}"), file,
                    reason_clause(reason));
}

// A recording the reader refused, by its kind, in a sentence of its own (the reader's words go to the log).
QString recording_refusal(recording_reader::ReadFailure kind, const std::string& reason, const QString& file) {
    using recording_reader::ReadFailure;
    switch (kind) {
        case ReadFailure::NotRecognised:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} is not in a recording format the program reads."),
                            file);
        case ReadFailure::Truncated:
            return sentence(
                QT_TRANSLATE_NOOP("RefusalTexts", "{file} is truncated: it holds less audio than its header declares."),
                file);
        case ReadFailure::NoChannels:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} declares no audio channels."), file);
        case ReadFailure::RateOutOfRange:
            return placeholders::fill(
                QCoreApplication::translate(
                    "RefusalTexts", "{file} has a sample rate outside the rates of a recording ({min} to {max} Hz)."),
                {{"file", file},
                 {"min", QLocale().toString(recording_reader::MIN_RECORDING_RATE)},
                 {"max", QLocale().toString(recording_reader::MAX_RECORDING_RATE)}});
        case ReadFailure::Empty: return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} holds no audio."), file);
        case ReadFailure::TooLong:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} is longer than the program can hold."), file);
        case ReadFailure::NotAFile: return not_a_file(reason, file);
        case ReadFailure::Missing: return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} does not exist."), file);
        case ReadFailure::NoPermission:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} cannot be read: permission denied."), file);
        case ReadFailure::System:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} cannot be read: the system refused it."), file);
        case ReadFailure::Damaged: break;
    }
    return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} is damaged or in a form the program cannot read."), file);
}

// A size of memory in the interface language: the locale's units from 1 KiB ("750,0 Kio" in French), a count of
// bytes below it through the catalogue (the locale data's own word for bytes is English in some languages).
QString memory_size(std::uint64_t bytes) {
    if (bytes < 1024)
        return placeholders::fill(QCoreApplication::translate("RefusalTexts", "{n} bytes"),
                                  {{"n", QLocale().toString(static_cast<qulonglong>(bytes))}});
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<qint64>::max());
    return QLocale().formattedDataSize(static_cast<qint64>(std::min(bytes, largest)), 1);
}

// A recording the memory cannot hold: what it needs and what is free, or that the memory could not be had.
QString memory_refusal(const MemoryShortfall& memory, const QString& file) {
    if (!memory.free)
        return placeholders::fill(
            QCoreApplication::translate("RefusalTexts",
                                        "{file} needs {needed} of memory, which the system could not give."),
            {{"file", file}, {"needed", memory_size(memory.needed)}});
    const char* text =
        memory.at_least
            ? QT_TRANSLATE_NOOP("RefusalTexts", "{file} needs more than {needed} of memory; {free} is free.")
            : QT_TRANSLATE_NOOP("RefusalTexts", "{file} needs {needed} of memory; {free} is free.");
    return placeholders::fill(
        QCoreApplication::translate("RefusalTexts", text),
        {{"file", file}, {"needed", memory_size(memory.needed)}, {"free", memory_size(*memory.free)}});
}

}  // namespace

QString plugin_refusal_text(plugin::PluginFailure kind, const QString& file) {
    using plugin::PluginFailure;
    switch (kind) {
        case PluginFailure::NotAModule:
            return sentence(
                QT_TRANSLATE_NOOP("RefusalTexts", "The plugin {file} was refused: it is not a plugin module."), file);
        case PluginFailure::NotOnThisSystem:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin {file} was refused: native plugins do not load on this "
                                              "system (a .kvp2 build of the plugin loads everywhere)."),
                            file);
        case PluginFailure::NoInterface:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin {file} was refused: it lacks functions that every plugin "
                                              "of this program provides."),
                            file);
        case PluginFailure::WrongAbi:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin {file} was refused: it was built for another version of "
                                              "the plugin interface."),
                            file);
        case PluginFailure::NoSampleRate:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin {file} was refused: it supports none of the program's "
                                              "sample rates."),
                            file);
        case PluginFailure::BadDescription:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin {file} was refused: it describes itself in a way the "
                                              "program cannot use."),
                            file);
        case PluginFailure::TooManyLoopback:
            return placeholders::fill(
                QCoreApplication::translate("RefusalTexts",
                                            "The plugin {file} was refused: it reads more loopback channels than "
                                            "the program plays ({n})."),
                {{"file", file}, {"n", QLocale().toString(kit_registry::MAX_LOOPBACK_CHANNELS)}});
        case PluginFailure::ForeignImports:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin {file} was refused: it needs functions from outside its "
                                              "sandbox that the program does not provide."),
                            file);
        case PluginFailure::TimeLimit:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin {file} was refused: it did not finish loading within its "
                                              "time limit."),
                            file);
        case PluginFailure::MemoryLimit:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin {file} was refused: it needed more memory than a plugin "
                                              "may use."),
                            file);
        case PluginFailure::Crashed:
            return sentence(
                QT_TRANSLATE_NOOP("RefusalTexts", "The plugin {file} was refused: it crashed while it was loading."),
                file);
        case PluginFailure::Cancelled:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "Loading the plugin {file} was cancelled."), file);
        case PluginFailure::StartFailed:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "The plugin {file} was refused: it failed to start."),
                            file);
        case PluginFailure::DamagedArchive:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin archive {file} is damaged or does not hold exactly one "
                                              "plugin."),
                            file);
        case PluginFailure::MemberOutside:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin archive {file} was refused: one of its members would be "
                                              "written outside the plugins folder."),
                            file);
        case PluginFailure::MembersTooLarge:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                              "The plugin archive {file} was refused: its members unpack to more "
                                              "than a plugin archive may hold."),
                            file);
        case PluginFailure::TooManyMembers:
            return placeholders::fill(
                QCoreApplication::translate("RefusalTexts",
                                            "The plugin archive {file} was refused: it has more members than a "
                                            "plugin archive may have ({n})."),
                {{"file", file}, {"n", QLocale().toString(static_cast<qulonglong>(plugin_archive::MAX_MEMBERS))}});
        case PluginFailure::NotUnpacked:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "The plugin archive {file} could not be unpacked."),
                            file);
        case PluginFailure::TooLarge:
            return sentence(
                QT_TRANSLATE_NOOP("RefusalTexts", "The plugin {file} was refused: it is larger than a plugin may be."),
                file);
        case PluginFailure::Unreadable:
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "The plugin {file} could not be read."), file);
        case PluginFailure::Refused: break;
    }
    return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "The plugin {file} was refused: the program cannot use it."),
                    file);
}

QString refusal_text(const std::exception& error, const QString& file) {
    const QString detail = failure_reason::clause(error);
    if (const auto* e = dynamic_cast<const capped_read::NotAFileError*>(&error)) return not_a_file(e->reason(), file);
    if (const auto* e = dynamic_cast<const file_opening::OpenForReadingError*>(&error)) {
        if (e->error == ENOENT || e->error == ENOTDIR)
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} does not exist."), file);
        if (e->error != 0)
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} cannot be opened: {detail}"), file, detail);
        return not_a_file(e->what(), file);
    }
    if (const auto* e = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        if (e->code() == std::errc::no_such_file_or_directory || e->code() == std::errc::not_a_directory)
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} does not exist."), file);
        if (e->code() == std::errc::permission_denied)
            return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} cannot be read: permission denied."), file);
        return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} cannot be read: {detail}"), file, detail);
    }
    if (dynamic_cast<const capped_read::FileTooLargeError*>(&error))
        return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} is larger than the program opens."), file);
    if (const auto* e = dynamic_cast<const recording_reader::RecordingReadError*>(&error))
        return recording_refusal(e->kind(), e->what(), file);
    if (const auto* e = dynamic_cast<const OpenRecordingError*>(&error); e && e->memory())
        return memory_refusal(*e->memory(), file);
    if (const auto* e = dynamic_cast<const OpenRecordingError*>(&error); e && e->kind())
        return recording_refusal(*e->kind(), e->what(), file);
    if (dynamic_cast<const OpenRecordingError*>(&error))
        return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} cannot be opened as a recording: {detail}"), file,
                        detail);
    if (dynamic_cast<const npz::FormatError*>(&error))
        return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} is damaged or not in a form the program reads."),
                        file);
    if (const auto* e = dynamic_cast<const plugin::PluginError*>(&error)) return plugin_refusal_text(e->kind(), file);
    if (const auto* e = dynamic_cast<const wasm_engine::BoundExceeded*>(&error))
        return plugin_refusal_text(plugin_wasm::failure_of(e->reason()), file);
    if (dynamic_cast<const wasm_engine::Trap*>(&error))
        return plugin_refusal_text(plugin::PluginFailure::Crashed, file);
    if (dynamic_cast<const wasm_engine::LinkError*>(&error))
        return plugin_refusal_text(plugin::PluginFailure::ForeignImports, file);
    if (dynamic_cast<const wasm_engine::CompileError*>(&error))
        return plugin_refusal_text(plugin::PluginFailure::NotAModule, file);
    if (dynamic_cast<const wasm_engine::EngineError*>(&error))
        return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "The plugin {file} failed in its sandbox."), file);
    if (dynamic_cast<const kit_registry::AlreadyLoadedError*>(&error))
        return sentence(QT_TRANSLATE_NOOP("RefusalTexts",
                                          "The plugin {file} was refused: a plugin of the same version, or a kit of "
                                          "the same name, is already loaded."),
                        file);
    if (dynamic_cast<const InvalidValueError*>(&error))
        return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} holds something the program cannot use."), file);
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "There is not enough memory to open {file}."), file);
    return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} could not be opened: {detail}"), file, detail);
}

QString refusal_text(const std::exception_ptr& error, const QString& file) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return refusal_text(e, file);
    } catch (...) {  // not a std::exception: no words of its own
    }
    return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} could not be opened: {detail}"), file,
                    failure_reason::clause(error));
}

QString reason_text(const std::string& reason) {
    if (reason == "not found") return QCoreApplication::translate("RefusalTexts", "not found");
    return reason_clause(reason);
}

QString skipped_path_text(const std::string& reason, const QString& file) {
    if (reason == "not found") return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} does not exist."), file);
    return sentence(QT_TRANSLATE_NOOP("RefusalTexts", "{file} cannot be opened: {detail}"), file,
                    reason_clause(reason));
}

QString mic_array_fault_text(plugin_sidecars::MicArrayFault fault, const std::error_code& code) {
    using plugin_sidecars::MicArrayFault;
    const auto text = [](const char* source) { return QCoreApplication::translate("RefusalTexts", source); };
    switch (fault) {
        case MicArrayFault::Unreadable: return failure_reason::clause(code);
        case MicArrayFault::TooLarge:
            return text(QT_TRANSLATE_NOOP("RefusalTexts", "it is larger than a mic-array description may be"));
        case MicArrayFault::NotJson: return QCoreApplication::translate("FailureReason", "it is not valid JSON");
        case MicArrayFault::NotAnObject:
            return text(QT_TRANSLATE_NOOP("RefusalTexts", "it is not a mic-array description"));
        case MicArrayFault::BadGeometry:
            return text(QT_TRANSLATE_NOOP("RefusalTexts",
                                          "its mic geometry is not one the program can use (the log says why)"));
    }
    return failure_reason::clause(code);
}

QString write_failure_text(const std::error_code& code, const QString& folder) {
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted ||
        code == std::errc::read_only_file_system)
        return placeholders::fill(
            QCoreApplication::translate("RefusalTexts",
                                        "Nothing could be saved in {folder}: you may not write there. Choose a folder "
                                        "of yours (or make this one writable), then try again."),
            {{"folder", folder}});
    if (code == std::errc::no_space_on_device || code == std::errc::file_too_large)
        return placeholders::fill(
            QCoreApplication::translate("RefusalTexts",
                                        "Nothing could be saved in {folder}: its disk is full. Free some space or "
                                        "choose another folder, then try again."),
            {{"folder", folder}});
    return placeholders::fill(
        QCoreApplication::translate("RefusalTexts",
                                    "Nothing could be saved in {folder}. Check that the folder exists and that you "
                                    "may write there, then try again."),
        {{"folder", folder}});
}

}  // namespace kvr::gui

#include "common/qt_text/failure_reason.h"

#include <QCoreApplication>

#include <new>

#include "common/capped_read.h"
#include "common/errors.h"
#include "common/file_opening.h"
#include "common/json_reader.h"

namespace kvr::failure_reason {
namespace {

QString text(const char* source) { return QCoreApplication::translate("FailureReason", source); }

// A file check's own reason (file_opening's texts); none for another text.
QString check_reason(const std::string& reason) {
    if (reason == file_opening::FOLDER) return text(QT_TRANSLATE_NOOP("FailureReason", "it is a folder"));
    if (reason == file_opening::PIPE_REFUSED || reason == file_opening::PIPE_WITHOUT_WRITER ||
        reason == file_opening::SPECIAL_FILE || reason == "it is not a regular file")
        return text(QT_TRANSLATE_NOOP("FailureReason", "it is not a file"));
    return QString();
}

QString errno_reason(int code) { return clause(std::error_code(code, std::generic_category())); }

}  // namespace

QString clause(const std::error_code& code) {
    if (code == std::errc::no_such_file_or_directory || code == std::errc::not_a_directory)
        return text(QT_TRANSLATE_NOOP("FailureReason", "it does not exist"));
    if (code == std::errc::permission_denied || code == std::errc::operation_not_permitted)
        return text(QT_TRANSLATE_NOOP("FailureReason", "permission denied"));
    if (code == std::errc::read_only_file_system)
        return text(QT_TRANSLATE_NOOP("FailureReason", "its disk can only be read"));
    if (code == std::errc::no_space_on_device || code == std::errc::file_too_large)
        return text(QT_TRANSLATE_NOOP("FailureReason", "the disk is full"));
    if (code == std::errc::is_a_directory) return text(QT_TRANSLATE_NOOP("FailureReason", "it is a folder"));
    if (code == std::errc::device_or_resource_busy || code == std::errc::text_file_busy)
        return text(QT_TRANSLATE_NOOP("FailureReason", "another program is using it"));
    if (code == std::errc::not_enough_memory) return text(QT_TRANSLATE_NOOP("FailureReason", "not enough memory"));
    return text(QT_TRANSLATE_NOOP("FailureReason", "the system refused it"));
}

QString clause(const std::exception& error) {
    if (const auto* e = dynamic_cast<const capped_read::NotAFileError*>(&error)) {
        const QString known = check_reason(e->reason());
        return known.isEmpty() ? clause(e->code()) : known;
    }
    if (const auto* e = dynamic_cast<const std::system_error*>(&error)) return clause(e->code());  // and filesystem's
    if (const auto* e = dynamic_cast<const file_opening::OpenForReadingError*>(&error)) {
        if (e->error != 0) return errno_reason(e->error);
        const QString known = check_reason(e->what());
        return known.isEmpty() ? text(QT_TRANSLATE_NOOP("FailureReason", "it is not a file")) : known;
    }
    if (dynamic_cast<const capped_read::FileTooLargeError*>(&error))
        return text(QT_TRANSLATE_NOOP("FailureReason", "it is larger than the program reads"));
    if (dynamic_cast<const json_reader::JsonParseError*>(&error))
        return text(QT_TRANSLATE_NOOP("FailureReason", "it is not valid JSON"));
    if (dynamic_cast<const InvalidValueError*>(&error))
        return text(QT_TRANSLATE_NOOP("FailureReason", "it holds a value the program cannot use"));
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return text(QT_TRANSLATE_NOOP("FailureReason", "not enough memory"));
    return text(QT_TRANSLATE_NOOP("FailureReason", "an unexpected error (the log has the details)"));
}

QString clause(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return clause(e);
    } catch (...) {  // not a std::exception: nothing to tell it by
    }
    return text(QT_TRANSLATE_NOOP("FailureReason", "an unexpected error (the log has the details)"));
}

}  // namespace kvr::failure_reason

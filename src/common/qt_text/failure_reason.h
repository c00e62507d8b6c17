#pragma once
// Why an operation failed, as the window words it after its own sentence ("Couldn't read {path}: {error}"): a
// clause of the failure's kind (a missing file, no right to it, a full disk, a file that is no JSON, no memory,
// ...), never the failure's own text. The lower layers write what() in English for the log: a caller logs it
// (or has it logged) and shows this clause. GUI thread (translated under the context "FailureReason").
#include <QString>

#include <exception>
#include <system_error>

namespace kvr::failure_reason {

// The clause for `error`, by its type and, for a system failure, its code; an unknown failure gives the clause
// that sends the user to the log.
QString clause(const std::exception& error);
// The same for a stored failure; one that is no std::exception gives the unknown failure's clause.
QString clause(const std::exception_ptr& error);
// The clause for a system error code (errno's values, std::errc).
QString clause(const std::error_code& code);

}  // namespace kvr::failure_reason

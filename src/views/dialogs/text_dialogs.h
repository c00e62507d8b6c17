#pragma once
// The Help menu's read-only dialogs: LicensesDialog (the licence notices of the program and of the maker's
// audio processing library, a tab each) and ChangelogDialog (the release notes). Each reads its files afresh
// when built: beside the executable first, then in the repository root. A file that exists but cannot be read,
// or is not valid UTF-8, makes the constructor throw TextFileError; a missing or empty file shows a not-found
// text instead. GUI thread only.
#include <QDialog>

#include <filesystem>
#include <optional>

#include "common/errors.h"

class QTabWidget;

namespace kvr::views {

// A shipped text file that exists but cannot be read as UTF-8 text; what() names the file and the reason.
class TextFileError : public UserError {
public:
    using UserError::UserError;
};

// Where the shipped texts are looked for: the bundle folder (absent in a run from a source checkout), then
// the repository root.
struct TextRoots {
    std::optional<std::filesystem::path> bundle;
    std::filesystem::path repository_root;
};

class LicensesDialog : public QDialog {
    Q_OBJECT
public:
    explicit LicensesDialog(QWidget* parent = nullptr);
    LicensesDialog(const TextRoots& roots, QWidget* parent);

    QTabWidget* tabs = nullptr;
};

class ChangelogDialog : public QDialog {
    Q_OBJECT
public:
    explicit ChangelogDialog(QWidget* parent = nullptr);
    ChangelogDialog(const TextRoots& roots, QWidget* parent);
};

}  // namespace kvr::views

#include "views/dialogs/text_dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTabWidget>
#include <QVBoxLayout>

#include <system_error>

#include "common/qt_text/placeholders.h"
#include "config/runtime_paths.h"
#include "config/support_contact.h"
#include "views/dialogs/text_dialogs_internal.h"

namespace kvr::views {

namespace {

QString path_text(const std::filesystem::path& path) { return QString::fromStdU16String(path.u16string()); }

// Reads `path` whole as UTF-8; "\r\n" and a lone "\r" become "\n".
QString read_utf8_text(const std::filesystem::path& path) {
    QFile file(path_text(path));
    if (!file.open(QIODevice::ReadOnly))
        throw TextFileError("Cannot read " + path.string() + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw TextFileError("Cannot read " + path.string() + ": " + file.errorString().toStdString());
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) throw TextFileError("Cannot read " + path.string() + ": not valid UTF-8 text");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::vector<std::filesystem::path> candidates(const TextRoots& roots, const char* bundle_name,
                                              const std::filesystem::path& source_relative) {
    std::vector<std::filesystem::path> paths;
    if (roots.bundle) paths.push_back(*roots.bundle / bundle_name);
    paths.push_back(roots.repository_root / source_relative);
    return paths;
}

QString not_found_text(const char* context, const char* source) {
    return placeholders::fill(QCoreApplication::translate(context, source),
                              {{"email", QLatin1String(support_contact::SUPPORT_EMAIL)}});
}

// Family list first, then the style hint and fixed pitch; no point size (the views keep the inherited one).
QFont monospace_font() {
    QFont font(QStringLiteral("Consolas"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setFamilies({QStringLiteral("Consolas"), QStringLiteral("Menlo"), QStringLiteral("DejaVu Sans Mono"),
                      QStringLiteral("Liberation Mono"), QStringLiteral("Courier New")});
    return font;
}

// `wrap`: lines wider than the view wrap at its width (the release notes' prose); otherwise they keep their
// columns and the view scrolls sideways (the licence texts' aligned tables).
QPlainTextEdit* text_view(const QString& text, QWidget* parent, bool wrap = false) {
    auto* view = new QPlainTextEdit(parent);
    view->setReadOnly(true);
    view->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    view->setFont(monospace_font());
    view->setPlainText(text);
    return view;
}

// The dialog's frame: title, 760 x 640, margins 8, `body` with stretch 1 and a "Close" button at the right.
void build_frame(QDialog* dialog, const QString& title, const QString& close_text, QWidget* body) {
    dialog->setWindowTitle(title);
    dialog->resize(760, 640);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(body, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new QPushButton(close_text, dialog);
    close->setObjectName(QStringLiteral("close"));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);
}

}  // namespace

const std::filesystem::path& KVBLOCK_LICENSES_SOURCE() {
    static const std::filesystem::path path =
        std::filesystem::path("kvblock") / "library_header" / "vantrel_kits" / "THIRD_PARTY_LICENSES.txt";
    return path;
}

TextRoots _program_text_roots() { return {runtime_paths::bundle_dir(), runtime_paths::repository_root()}; }

QString _read_first(const std::vector<std::filesystem::path>& candidates) {
    for (const std::filesystem::path& path : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) return read_utf8_text(path);
    }
    return QString();
}

std::pair<QString, QString> _load_third_party_licenses(const TextRoots& roots) {
    QString application = _read_first(candidates(roots, LICENSES_FILENAME, LICENSES_FILENAME));
    QString library = _read_first(candidates(roots, KVBLOCK_LICENSES_FILENAME, KVBLOCK_LICENSES_SOURCE()));
    return {std::move(application), std::move(library)};
}

QString _load_changelog(const TextRoots& roots) {
    return _read_first(candidates(roots, CHANGELOG_FILENAME, CHANGELOG_FILENAME));
}

LicensesDialog::LicensesDialog(QWidget* parent) : LicensesDialog(_program_text_roots(), parent) {}

LicensesDialog::LicensesDialog(const TextRoots& roots, QWidget* parent) : QDialog(parent) {
    auto [application, library] = _load_third_party_licenses(roots);
    if (application.isEmpty())
        application = not_found_text("kvr::views::LicensesDialog",
                                     QT_TRANSLATE_NOOP("kvr::views::LicensesDialog",
                                                       "THIRD_PARTY_LICENSES.txt could not be located. Please "
                                                       "reinstall the application or contact {email}."));
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    const std::pair<QString, const QString*> entries[] = {{tr("Application"), &application},
                                                          {tr("Audio Processing Library"), &library}};
    for (const auto& [title, text] : entries)
        if (!text->isEmpty()) tabs->addTab(text_view(*text, tabs), title);
    build_frame(this, tr("Third-Party Licenses"), tr("Close"), tabs);
}

ChangelogDialog::ChangelogDialog(QWidget* parent) : ChangelogDialog(_program_text_roots(), parent) {}

ChangelogDialog::ChangelogDialog(const TextRoots& roots, QWidget* parent) : QDialog(parent) {
    QString text = _load_changelog(roots);
    if (text.isEmpty())
        text = not_found_text("kvr::views::ChangelogDialog",
                              QT_TRANSLATE_NOOP("kvr::views::ChangelogDialog",
                                                "CHANGELOG.txt could not be located. Please reinstall the "
                                                "application or contact {email}."));
    QPlainTextEdit* view = text_view(text, this, /*wrap=*/true);
    view->setObjectName(QStringLiteral("text"));
    build_frame(this, tr("Changelog"), tr("Close"), view);
}

}  // namespace kvr::views

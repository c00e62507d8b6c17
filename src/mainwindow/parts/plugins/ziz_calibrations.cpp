// Generalized Beamformer calibrations in the main window: File > Load Generalized Beamformer Calibration, the
// calibrations of a drop, File > Open Generalized Beamformer Folder, and whether a file lies in the user's
// calibrations folder. GUI thread.
#include <QCoreApplication>
#include <QFileDialog>
#include <QLocale>
#include <QSettings>

#include <exception>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "config/platform_support.h"
#include "mainwindow/parts/plugins/plugin_loading_internal.h"
#include "mainwindow/parts/plugins/plugin_shared.h"
#include "mainwindow/parts/plugins/ziz_calibrations.h"
#include "mainwindow/rules/user_folders.h"
#include "registry/kit_registry.h"
#include "registry/template_kits.h"

namespace kvr::gui {

namespace fs = std::filesystem;

namespace {

constexpr const char* LAST_ZIZ_OUT_DIR_KEY = "last_ziz_out_dir";

// Absolute, with links and ".." resolved as far as the path exists and the rest normalised; never throws
// for a path that merely does not exist.
fs::path resolved(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    fs::path out = fs::weakly_canonical(absolute, ec);
    if (ec) out = absolute.lexically_normal();
    return out;
}

// The components of a resolved path, without the empty one a trailing separator leaves.
std::vector<QString> components(const fs::path& path, bool windows_rules) {
    std::vector<QString> out;
    for (const fs::path& part : path) {
        QString text = QString::fromStdString(part.string());
        if (text.isEmpty()) continue;
        out.push_back(windows_rules ? text.toLower() : text);
    }
    return out;
}

// " · " (the level separator) shown as " > ".
QString as_menu_path(const std::string& label) {
    return QString::fromStdString(label).replace(
        QString::fromUtf8(kit_registry::GROUP_LEVEL_SEP.data(), qsizetype(kit_registry::GROUP_LEVEL_SEP.size())),
        QStringLiteral(" > "));
}

}  // namespace

bool _path_inside(const fs::path& file, const fs::path& folder, bool windows_rules) {
    const std::vector<QString> inner = components(resolved(file), windows_rules);
    const std::vector<QString> outer = components(resolved(folder), windows_rules);
    if (outer.size() > inner.size()) return false;
    for (std::size_t i = 0; i < outer.size(); ++i)
        if (outer[i] != inner[i]) return false;
    return true;
}

bool ZizCalibrations::in_user_ziz_dir(const fs::path& path) {
    return _path_inside(path, kit_registry::standard_user_ziz_dir(), platform_support::WINDOWS);
}

ZizCalibrations::ZizCalibrations(PluginShared& shared) : shared_(shared) {}

ZizCalibrations::~ZizCalibrations() = default;

void ZizCalibrations::on_open_ziz_folder_clicked() {
    try {
        shared_.open_user_folder(
            kit_registry::standard_user_ziz_dir(),
            QT_TRANSLATE_NOOP("MainWindow", "Failed to open the Generalized Beamformer folder {path}: {error}"));
    } catch (...) {
        if (shared_.context.report_unhandled) shared_.context.report_unhandled(std::current_exception());
    }
}

void ZizCalibrations::on_load_ziz_clicked() {
    try {
        const QString remembered =
            shared_.context.settings
                ? shared_.context.settings->value(QString::fromLatin1(LAST_ZIZ_OUT_DIR_KEY), QString()).toString()
                : QString();
        // The folder last used while it exists outside the installation, else the user's calibrations folder
        // once it exists, else the documents or home: a chooser handed a missing folder lists the working folder
        // and takes the missing folder's name for a file name.
        std::error_code ec;
        const std::filesystem::path standard = kit_registry::standard_user_ziz_dir();
        const std::filesystem::path last = remembered.toStdString();
        const std::filesystem::path last_or_standard =
            !last.empty() && std::filesystem::is_directory(last, ec) && !lies_in(last, installation_folders())
                ? last
                : standard;
        const QString start =
            QString::fromStdString((std::filesystem::is_directory(last_or_standard, ec)
                                        ? last_or_standard
                                        : chooser_start_folder({}, {}, program_folders(), documents_folder()))
                                       .string());
        const QString caption = QCoreApplication::translate("MainWindow", "Load Generalized Beamformer Calibration");
        const QString filter = QCoreApplication::translate("MainWindow", "Generalized Beamformer calibrations (*.ziz)");
        const QStringList chosen = shared_.get_open_file_names
                                       ? shared_.get_open_file_names(shared_.window_widget(), caption, start, filter)
                                       : QFileDialog::getOpenFileNames(shared_.window_widget(), caption, start, filter);
        if (chosen.isEmpty()) return;
        if (shared_.context.settings)
            shared_.context.settings->setValue(QString::fromLatin1(LAST_ZIZ_OUT_DIR_KEY),
                                               _path_dirname(chosen.back(), shared_.windows_path_rules_));
        load_ziz_paths(chosen);
    } catch (...) {
        if (shared_.context.report_unhandled) shared_.context.report_unhandled(std::current_exception());
    }
}

QString ziz_failure_text(const std::exception& error) {
    diagnostic("[ziz] not loaded: " + failure_text(error));
    using Kind = kit_registry::ZizLoadError::Kind;
    if (const auto* e = dynamic_cast<const kit_registry::ZizLoadError*>(&error)) {
        switch (e->kind()) {
            case Kind::NotAvailable:
                return QCoreApplication::translate("MainWindow",
                                                   "the Generalized Beamformer is not available in this build");
            case Kind::NoTemplate:
                return placeholders::fill(
                    QCoreApplication::translate("MainWindow",
                                                "no Generalized Beamformer takes a {n}-microphone calibration"),
                    {{"n", QLocale().toString(e->detail())}});
            case Kind::Unreadable: return failure_reason::clause(std::error_code(e->detail(), std::generic_category()));
        }
    }
    if (dynamic_cast<const ziz_calib::ZizError*>(&error))
        return QCoreApplication::translate("MainWindow", "it is damaged or not a Generalized Beamformer calibration");
    return failure_reason::clause(error);
}

void ZizCalibrations::load_ziz_paths(const QStringList& paths) {
    QStringList kits;
    std::vector<std::pair<QString, QString>> failures;  // path as given, reason
    for (const QString& path : paths) {
        try {
            kits.append(as_menu_path(shared_.registry().load_ziz_calibration(fs::path(path.toStdString()))));
        } catch (const std::exception& e) {
            failures.emplace_back(path, ziz_failure_text(e));
        }
    }
    if (!kits.isEmpty()) {
        shared_.sync_all_cards();
        shared_.show_status(
            placeholders::fill(QCoreApplication::translate("MainWindow", "Calibration loaded: Vantrel > {kits}"),
                               {{"kits", kits.join(QStringLiteral(", "))}}));
    }
    if (!failures.empty()) {
        QStringList lines;
        for (const auto& [path, reason] : failures)
            lines.append(QStringLiteral("\u2022 ") + _path_basename(path) + QStringLiteral(": ") + reason);
        shared_.warn(QCoreApplication::translate("MainWindow", "Load Generalized Beamformer Calibration"),
                     placeholders::fill(QCoreApplication::translate(
                                            "MainWindow", "These calibrations could not be loaded:\n\n{details}"),
                                        {{"details", lines.join(QLatin1Char('\n'))}}));
    }
}

}  // namespace kvr::gui

#include "mainwindow/parts/plugins/plugin_shared.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <stdexcept>

#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/failure_reason.h"
#include "common/qt_text/placeholders.h"
#include "config/platform_support.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"

namespace kvr::gui {

namespace {

// A folder failing to open in the words the folder messages use.
class NoFileManager : public std::runtime_error {
public:
    NoFileManager() : std::runtime_error("no file manager is registered") {}
};

}  // namespace

PluginShared::PluginShared(MainWindowContext& c) : context(c), windows_path_rules_(platform_support::WINDOWS) {}

kit_registry::Registry& PluginShared::registry() const {
    return context.registry ? *context.registry : kit_registry::registry();
}

void PluginShared::show_status(const QString& text) const {
    if (context.show_status) context.show_status(text);
}

void PluginShared::warn(const QString& title, const QString& text) const {
    if (warning_box)
        warning_box(window_widget(), title, text);
    else
        QMessageBox::warning(window_widget(), title, text);
}

bool PluginShared::reveal(const QString& path) const {
    return reveal_in_os ? reveal_in_os(path) : context.reveal_in_os ? context.reveal_in_os(path) : false;
}

void PluginShared::open_user_folder(const std::filesystem::path& folder, const char* failure_template) const {
    try {
        std::filesystem::create_directories(folder);
        if (!reveal(QString::fromStdString(folder.string()))) throw NoFileManager();
    } catch (const std::exception& e) {
        diagnostic("[plugin] opening " + folder.string() + " failed: " + failure_text(e));
        const QString reason = dynamic_cast<const NoFileManager*>(&e)
                                   ? QCoreApplication::translate("MainWindow", "no file manager is registered")
                                   : failure_reason::clause(e);
        // A failure, named with the folder it is about.
        const QString text = placeholders::fill(QCoreApplication::translate("MainWindow", failure_template),
                                                {{"path", QString::fromStdString(folder.string())}, {"error", reason}});
        if (context.show_error_status)
            context.show_error_status(text);
        else
            show_status(text);
    }
}

void PluginShared::sync_all_cards() const {
    if (!links) return;
    std::vector<std::string> keys;
    for (FileWidget* card : links->files->cards())
        if (card) keys.push_back(card->file_path.toStdString());
    for (const std::string& key : keys) links->tracks->sync_hw_for_file(key);
}

void PluginShared::regate_cards() const {
    if (!links) return;
    sync_all_cards();
    links->devices->refresh_aec_output_visible();
}

}  // namespace kvr::gui

#include "plugins/plugin_native.h"
#include "plugins/plugin_wasm.h"

#include "mainwindow/parts/plugins/plugin_loading.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QMainWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <exception>
#include <initializer_list>
#include <limits>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "common/text_forms.h"
#include "config/runtime_paths.h"
#include "mainwindow/parts/plugins/plugin_loading_internal.h"
#include "mainwindow/parts/plugins/plugin_shared.h"
#include "mainwindow/records/file_registry.h"
#include "mainwindow/rules/refusal_texts.h"
#include "plugins/plugin_api.h"
#include "plugins/plugin_archive.h"
#include "plugins/plugin_error.h"
#include "plugins/wasm_engine.h"
#include "registry/kit_registry.h"

namespace kvr::gui {

namespace fs = std::filesystem;

namespace {

constexpr const char* LAST_PLUGIN_DIR_KEY = "last_plugin_dir";
// How long a plugin load runs before its progress window shows, and how often the window's bar moves.
constexpr int PLUGIN_PROGRESS_DELAY_MS = 300;
constexpr int PLUGIN_PROGRESS_TICK_MS = 50;

fs::path to_path(const QString& text) { return fs::path(text.toStdString()); }

template <class T>
std::vector<PluginLoading::PluginPtr> as_plugins(const std::vector<std::shared_ptr<T>>& list) {
    return std::vector<PluginLoading::PluginPtr>(list.begin(), list.end());
}

void close_all(const std::vector<PluginLoading::PluginPtr>& interfaces) noexcept {
    for (const auto& iface : interfaces) {
        try {
            if (iface) iface->close();
        } catch (...) {}
    }
}

}  // namespace

PluginLoading::PluginLoading(PluginShared& shared) : shared_(shared) {}

PluginLoading::~PluginLoading() { cancel_and_join_folder_load(); }

// ---- One file

std::vector<PluginLoading::PluginPtr> PluginLoading::_load_plugin_file(const fs::path& given, bool reload) {
    fs::path path = given;
    if (plugin_archive::is_plugin_archive(path))
        path = extract_plugin_archive ? extract_plugin_archive(path, reload)
                                      : plugin_archive::extract_plugin_archive(path, reload);
    const QString suffix = qstr(path.extension().string()).toLower();
    std::vector<PluginPtr> interfaces;
    if (suffix == QStringLiteral(".kvp2"))
        interfaces =
            load_wasm_plugins ? load_wasm_plugins(path, reload) : as_plugins(plugin_wasm::load_plugins(path, reload));
    else
        interfaces = load_native_plugins ? load_native_plugins(path, reload)
                                         : as_plugins(plugin_native::load_plugins(path, reload));
    for (const PluginPtr& iface : interfaces) {
        const plugin::PluginInfo& info = iface->info();
        if (info.n_loopback <= kit_registry::MAX_LOOPBACK_CHANNELS) continue;
        const std::string name = info.name.empty() ? std::string("an interface") : info.name;
        const std::string message = path.filename().string() + ": " + name + " reads " +
                                    std::to_string(info.n_loopback) + " loopback channels; this app plays " +
                                    std::to_string(kit_registry::MAX_LOOPBACK_CHANNELS);
        close_all(interfaces);
        throw plugin::PluginError(message, plugin::PluginFailure::TooManyLoopback);
    }
    return interfaces;
}

void PluginLoading::_remember_plugin(const std::string& version, const fs::path& path) {
    for (auto& [key, value] : loaded_plugin_paths_) {
        if (key == version) {
            value = path;
            return;
        }
    }
    loaded_plugin_paths_.emplace_back(version, path);
}

// ---- Off the GUI thread

// What a load worker shares with the GUI thread: its failure, written before `done` is set and read after the
// join; the steps done and the cancel request, atomics both ways.
struct PluginLoading::LoadRun {
    std::exception_ptr error;
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    std::atomic<int> steps_done{0};
};

namespace {

// Holds back user input meant for anything but the progress window while a load runs (the window-modal
// progress window blocks the rest only once it shows). What the window system delivers reaches the
// application addressed to the progress window's own window first, and only then its widgets; its Escape
// shortcut is an object of the dialog's own: all of these go through.
class InputHold final : public QObject {
public:
    explicit InputHold(QWidget* allowed) : allowed_(allowed) { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!event->isInputEvent() && event->type() != QEvent::Shortcut && event->type() != QEvent::ShortcutOverride)
            return false;
        return !addressed_to_allowed(target);
    }

private:
    bool addressed_to_allowed(const QObject* target) const {
        if (!allowed_ || !allowed_->isVisible() || !target) return false;
        if (target->isWindowType()) return target == allowed_->windowHandle();
        for (const QObject* object = target; object; object = object->parent())
            if (object == allowed_) return true;
        return false;
    }

    QPointer<QWidget> allowed_;
};

}  // namespace

void PluginLoading::_load_step_done() const {
    if (active_load_) active_load_->steps_done.fetch_add(1, std::memory_order_relaxed);
}

bool PluginLoading::_load_cancelled() const {
    return active_load_ && active_load_->cancel.load(std::memory_order_relaxed);
}

void PluginLoading::_run_plugin_worker(const std::function<void()>& job, int steps) {
    // A close of the window while the worker runs waits until the handler further up this stack returns; the
    // outermost run puts the close it held back on the queue, however it is left.
    struct CloseHold {
        PluginShared& part;
        const bool outermost = !part.ziz_run_active_;
        explicit CloseHold(PluginShared& p) : part(p) { part.ziz_run_active_ = true; }
        ~CloseHold() {
            if (!outermost) return;
            part.ziz_run_active_ = false;
            if (!part.close_after_ziz_run_ || !part.window_widget()) return;
            part.close_after_ziz_run_ = false;
            QMetaObject::invokeMethod(
                part.window_widget(),
                [w = QPointer<QWidget>(part.window_widget())] {
                    if (w) w->close();
                },
                Qt::QueuedConnection);
        }
    } hold(shared_);
    const int total = std::max(steps, 1);
    QProgressDialog progress(QCoreApplication::translate("MainWindow", "Loading plugins…"),
                             QCoreApplication::translate("MainWindow", "Cancel"), 0, total, shared_.window_widget());
    progress.setObjectName(QStringLiteral("pluginLoadProgress"));
    progress.setWindowTitle(QCoreApplication::translate("MainWindow", "Load Plugin"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(std::numeric_limits<int>::max());  // shown by the timer below, not by guesses
    progress.setValue(0);
    auto run = std::make_shared<LoadRun>();
    const std::shared_ptr<LoadRun> outer = std::exchange(active_load_, run);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [run, &progress] {
        run->cancel.store(true, std::memory_order_relaxed);
        progress.setLabelText(QCoreApplication::translate("MainWindow", "Cancelling…"));
        // The button is the signal's sender: disabled, not deleted, while its click is delivered.
        for (QPushButton* button : progress.findChildren<QPushButton*>()) button->setEnabled(false);
    });
    QTimer show_later;  // a quick load never shows the window
    show_later.setSingleShot(true);
    QObject::connect(&show_later, &QTimer::timeout, &progress, [&progress, run] {
        if (!run->done.load(std::memory_order_acquire)) progress.show();
    });
    show_later.start(PLUGIN_PROGRESS_DELAY_MS);
    QTimer advance;
    QObject::connect(&advance, &QTimer::timeout, &progress, [&progress, run, total] {
        progress.setValue(std::min(run->steps_done.load(std::memory_order_relaxed), total - 1));
    });
    advance.start(PLUGIN_PROGRESS_TICK_MS);
    QEventLoop loop;
    {
        const InputHold input_hold(&progress);
        // The job runs on the worker alone until it has ended; the worker is joined before `loop` goes. Cancel
        // stops the plugin code it runs through the engine's cancel flag.
        std::jthread worker([run, &job, &loop] {
            try {
                const wasm_engine::CallBound::CancelOn cancel_on(run->cancel);
                job();
            } catch (...) {
                run->error = std::current_exception();
            }
            run->done.store(true, std::memory_order_release);
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        });
        if (!run->done.load(std::memory_order_acquire)) loop.exec();
    }
    active_load_ = outer;
    progress.close();
    if (run->error) std::rethrow_exception(run->error);
}

std::size_t PluginLoading::_read_on_worker(std::size_t count, const std::function<ReadEnd(std::size_t)>& read_one) {
    std::size_t cancelled_from = count;
    if (count == 0) return count;
    _run_plugin_worker(
        [&] {
            for (std::size_t i = 0; i < count; ++i) {
                if (_load_cancelled()) {
                    cancelled_from = i;
                    return;
                }
                const ReadEnd end = read_one(i);
                if (_load_cancelled()) {
                    // A read that failed once Cancel was pressed counts as unread; one that ended well stands.
                    cancelled_from = end == ReadEnd::Done ? i + 1 : i;
                    return;
                }
                if (end == ReadEnd::Fault) return;
                _load_step_done();
            }
        },
        static_cast<int>(count));
    return cancelled_from;
}

void PluginLoading::_report_cancelled(std::size_t unread) const {
    diagnostic("[plugin] loading cancelled; " + std::to_string(unread) + " file(s) not loaded");
    shared_.show_status(placeholders::fill(
        QCoreApplication::translate("MainWindow", "Plugin loading cancelled: {n} file(s) not loaded."),
        {{"n", QString::number(unread)}}));
}

std::optional<std::string> _plugin_refusal_text(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const plugin::PluginError& e) {
        return e.what();
    } catch (const InvalidValueError& e) {
        return e.what();
    } catch (const UserError& e) {
        // The sandbox's own failures (a trap, fuel run out, a module that does not compile or link).
        return exception_type_name(e) + ": " + e.what();
    } catch (const std::system_error& e) {
        return exception_type_name(e) + ": " + e.what();
    } catch (const std::bad_alloc& e) {
        return exception_type_name(e) + ": " + e.what();
    } catch (...) {
        return std::nullopt;
    }
}

// ---- A batch (Load Plugin, drops)

void PluginLoading::load_plugin_paths(const QStringList& paths) {
    // Each path's interfaces or failure, read on the worker in the batch's order; a fault (a failure that is
    // no refusal) stops the reading there.
    struct Read {
        std::vector<PluginPtr> interfaces;
        std::exception_ptr error;
    };
    std::vector<Read> reads(static_cast<std::size_t>(paths.size()));
    std::vector<std::optional<std::string>> skipped;  // why a path is no file to read, per path
    for (const QString& path : paths) skipped.push_back(skipped_path_reason(to_path(path).string()));
    const std::size_t cancelled_from = _read_on_worker(reads.size(), [&](std::size_t i) {
        if (skipped[i]) return ReadEnd::Done;
        try {
            reads[i].interfaces = _load_plugin_file(to_path(paths[static_cast<qsizetype>(i)]));
        } catch (...) {
            reads[i].error = std::current_exception();
            return _plugin_refusal_text(reads[i].error) ? ReadEnd::Failed : ReadEnd::Fault;
        }
        return ReadEnd::Done;
    });

    std::vector<std::pair<std::string, std::size_t>> loaded;  // version, interfaces
    QStringList failures;                                     // the refusals' sentences
    for (std::size_t i = 0; i < cancelled_from; ++i) {
        const QString& path = paths[static_cast<qsizetype>(i)];
        const fs::path file = to_path(path);
        std::vector<PluginPtr> interfaces = std::move(reads[i].interfaces);
        std::exception_ptr error = reads[i].error;
        if (skipped[i]) {
            failures.append(skipped_path_text(*skipped[i], _path_basename(path)));
            diagnostic("[plugin] refused " + file.string() + ": " + *skipped[i]);
            continue;
        }
        if (!error) {
            try {
                shared_.registry().register_plugin_kit(interfaces);  // a refused build changes nothing
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (error) {
            const std::optional<std::string> refusal = _plugin_refusal_text(error);
            if (!refusal) std::rethrow_exception(error);  // a fault ends the batch, the paths after it unsaid
            failures.append(refusal_text(error, _path_basename(path)));  // a refused build's interfaces are dropped
            diagnostic("[plugin] refused " + file.string() + ": " + *refusal);
            continue;
        }
        if (interfaces.empty()) continue;  // the loaders never return an empty list
        const std::string version = interfaces.front()->info().version;
        loaded.emplace_back(version, interfaces.size());
        _remember_plugin(version, file);
        std::vector<std::string> names;
        for (const PluginPtr& iface : interfaces) names.push_back(iface->info().name);
        diagnostic("[plugin] loaded " + text_forms::quoted(version) + ": " + text_forms::list_repr(names));
    }
    if (paths.isEmpty()) return;
    if (shared_.context.settings)
        shared_.context.settings->setValue(QString::fromLatin1(LAST_PLUGIN_DIR_KEY),
                                           _path_dirname(paths.back(), shared_.windows_path_rules_));
    if (!loaded.empty()) shared_.regate_cards();
    if (!failures.empty()) {
        QStringList lines;
        for (const QString& sentence : failures) lines.append(QStringLiteral("\u2022 ") + sentence);
        const QString title = QCoreApplication::translate("MainWindow", "Load Plugin");
        const QString text = placeholders::fill(
            QCoreApplication::translate("MainWindow", "These plugins could not be loaded:\n\n{details}"),
            {{"details", lines.join(QLatin1Char('\n'))}});
        shared_.warn(title, text);
    }
    if (cancelled_from < reads.size()) {
        _report_cancelled(reads.size() - cancelled_from);
    } else if (loaded.size() == 1) {
        const auto& [version, count] = loaded.front();
        shared_.show_status(placeholders::fill(
            QCoreApplication::translate("MainWindow", "Loaded plugin “{version}” ({n} interface(s))."),
            {{"version", qstr(version)}, {"n", QString::number(count)}}));
    } else if (loaded.size() > 1) {
        QStringList versions;
        for (const auto& [version, count] : loaded) versions.append(qstr(version));
        shared_.show_status(placeholders::fill(
            QCoreApplication::translate("MainWindow", "Loaded {count} plugins: {names}."),
            {{"count", QString::number(loaded.size())}, {"names", versions.join(QStringLiteral(", "))}}));
    }
}

void PluginLoading::on_load_plugin_clicked() {
    try {
        const QString start =
            shared_.context.settings
                ? shared_.context.settings->value(QString::fromLatin1(LAST_PLUGIN_DIR_KEY), QString()).toString()
                : QString();
        const QString caption = QCoreApplication::translate("MainWindow", "Select plugin(s)");
        const QString filter = QCoreApplication::translate(
            "MainWindow", "Kelvarinth plugin (*.kvp *.kvp2 kvblock-*.zip kvblock-*_kvp.tar.bz2);;All files (*)");
        const QStringList chosen = shared_.get_open_file_names
                                       ? shared_.get_open_file_names(shared_.window_widget(), caption, start, filter)
                                       : QFileDialog::getOpenFileNames(shared_.window_widget(), caption, start, filter);
        if (chosen.isEmpty()) return;
        load_plugin_paths(chosen);
    } catch (...) {
        if (shared_.context.report_unhandled) shared_.context.report_unhandled(std::current_exception());
    }
}

// ---- The plugins folder

fs::path PluginLoading::plugins_dir() const { return runtime_paths::user_data_dir() / "plugins"; }

// What the folder load's worker shares with the GUI thread: the candidates (fixed before it starts), each
// one's interfaces or failure (written by the worker before it posts its end, read on the GUI thread after the
// join), and the cancel request.
struct PluginLoading::FolderLoad {
    std::vector<fs::path> candidates;
    std::vector<std::vector<PluginPtr>> reads;
    std::vector<std::exception_ptr> errors;
    std::atomic<bool> cancel{false};
    QString status;  // the status bar's text while it runs
    std::jthread worker;
};

void PluginLoading::autoload_plugins() {
    if (folder_load_) return;
    const fs::path folder = plugins_dir();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::vector<fs::path> candidates = _autoload_candidates(folder, shared_.windows_path_rules_);
    if (candidates.empty()) return;
    auto load = std::make_shared<FolderLoad>();
    load->candidates = std::move(candidates);
    load->reads.resize(load->candidates.size());
    load->errors.resize(load->candidates.size());
    load->status = QCoreApplication::translate("MainWindow", "Loading plugins…");
    folder_load_ = load;
    shared_.show_status(load->status);
    // The end is posted to the window (the application when there is none); it does nothing once the load has
    // been cancelled and dropped, or this piece has gone.
    QObject* target = shared_.window_widget() ? static_cast<QObject*>(shared_.window_widget()) : qApp;
    const std::weak_ptr<FolderLoad> landing = load;
    FolderLoad* run = load.get();
    load->worker = std::jthread([this, run, target, landing] {
        try {
            const wasm_engine::CallBound::CancelOn cancel_on(run->cancel);
            for (std::size_t i = 0; i < run->candidates.size(); ++i) {
                if (run->cancel.load(std::memory_order_relaxed)) break;
                try {
                    run->reads[i] = _load_plugin_file(run->candidates[i]);
                } catch (...) {
                    run->errors[i] = std::current_exception();
                }
            }
            QMetaObject::invokeMethod(
                target,
                [this, landing] {
                    const std::shared_ptr<FolderLoad> alive = landing.lock();
                    if (alive && alive == folder_load_) _folder_load_landed();
                },
                Qt::QueuedConnection);
        } catch (...) {
            // Only the post itself can fail here (memory): the load then stays unregistered until the close.
        }
    });
}

void PluginLoading::cancel_and_join_folder_load() noexcept {
    const std::shared_ptr<FolderLoad> load = std::exchange(folder_load_, nullptr);
    if (!load) return;
    load->cancel.store(true, std::memory_order_relaxed);
    if (load->worker.joinable()) load->worker.join();
    for (const auto& interfaces : load->reads) close_all(interfaces);
}

void PluginLoading::_folder_load_landed() {
    if (!folder_load_) return;
    if (shared_.ziz_run_active_) {
        QObject* target = shared_.window_widget() ? static_cast<QObject*>(shared_.window_widget()) : qApp;
        QTimer::singleShot(PLUGIN_PROGRESS_TICK_MS, target, [this, landing = std::weak_ptr<FolderLoad>(folder_load_)] {
            const std::shared_ptr<FolderLoad> alive = landing.lock();
            if (alive && alive == folder_load_) _folder_load_landed();
        });
        return;
    }
    const std::shared_ptr<FolderLoad> load = std::exchange(folder_load_, nullptr);
    if (load->worker.joinable()) load->worker.join();
    const std::vector<fs::path>& candidates = load->candidates;
    std::vector<std::vector<PluginPtr>>& reads = load->reads;
    const std::vector<std::exception_ptr>& errors = load->errors;
    bool any_loaded = false;
    QStringList refused;  // "• <the refusal's sentence>" for the warning
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string file = candidates[i].filename().string();
        std::string reason;
        std::exception_ptr failure;
        try {
            if (errors[i]) std::rethrow_exception(errors[i]);
            shared_.registry().register_plugin_kit(reads[i]);
            if (reads[i].empty()) continue;  // the loaders never return an empty list
            const std::string version = reads[i].front()->info().version;
            _remember_plugin(version, candidates[i]);
            std::vector<std::string> names;
            for (const PluginPtr& iface : reads[i]) names.push_back(iface->info().name);
            diagnostic("[plugin] loaded " + text_forms::quoted(version) + ": " + text_forms::list_repr(names));
            any_loaded = true;
            continue;
        } catch (const plugin::PluginError& e) {
            reason = e.what();
            failure = std::current_exception();
        } catch (const InvalidValueError& e) {
            reason = e.what();
            failure = std::current_exception();
        } catch (const std::system_error& e) {
            reason = e.what();
            failure = std::current_exception();
        } catch (const std::exception& e) {
            reason = exception_type_name(e) + ": " + e.what();
            failure = std::current_exception();
        } catch (...) {
            reason = "unknown error";
            failure = std::current_exception();
        }
        diagnostic("[plugin] skipped " + file + ": " + reason);
        refused.append(QStringLiteral("\u2022 ") + refusal_text(failure, qstr(file)));
    }
    // The status bar's progress goes, unless something else has been said there since.
    if (auto* window = qobject_cast<QMainWindow*>(shared_.window_widget()))
        if (window->statusBar()->currentMessage() == load->status) window->statusBar()->clearMessage();
    // Cards opened before the folder landed (those of the command line among them) offer its kits too.
    if (any_loaded) shared_.regate_cards();
    if (!refused.isEmpty())
        shared_.warn(QCoreApplication::translate("MainWindow", "Plugins folder"),
                     placeholders::fill(
                         QCoreApplication::translate(
                             "MainWindow", "These plugins in the plugins folder could not be loaded:\n\n{details}"),
                         {{"details", refused.join(QLatin1Char('\n'))}}));
}

void PluginLoading::schedule_autoload(QObject* window) {
    autoload_pending_ = true;
    QTimer::singleShot(0, window, [this] {
        autoload_pending_ = false;
        autoload_plugins();
    });
}

void PluginLoading::on_open_plugins_folder_clicked() {
    try {
        shared_.open_user_folder(plugins_dir(),
                                 QT_TRANSLATE_NOOP("MainWindow", "Failed to open plugins folder {path}: {error}"));
    } catch (...) {
        if (shared_.context.report_unhandled) shared_.context.report_unhandled(std::current_exception());
    }
}

// ---- Path rules

namespace {

// The UTF-8 form of a name as the scan compares it: lower-cased under the Windows rules.
std::string compared_form(const fs::path& name, bool windows_rules) {
    const QString text = QString::fromStdString(name.string());
    return (windows_rules ? text.toLower() : text).toStdString();
}

bool matches_plugin_suffix(const fs::path& name, std::string_view suffix, bool windows_rules) {
    return compared_form(name, windows_rules).ends_with(suffix);
}

// Every entry below `folder` (joined onto `folder`), depth first; links to folders are not entered and a
// folder that cannot be listed adds nothing.
void walk(const fs::path& folder, std::vector<fs::path>& out) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path entry = folder / it->path().filename();
        out.push_back(entry);
        std::error_code kind_ec;
        if (it->is_directory(kind_ec) && !it->is_symlink(kind_ec)) walk(entry, out);
    }
}

}  // namespace

bool _plugin_path_less(const fs::path& a, const fs::path& b, bool windows_rules) {
    auto ia = a.begin();
    auto ib = b.begin();
    for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        const std::string ca = compared_form(*ia, windows_rules);
        const std::string cb = compared_form(*ib, windows_rules);
        if (ca != cb) return ca < cb;  // UTF-8 bytes order as code points; a prefix sorts first
    }
    return ia == a.end() && ib != b.end();
}

std::vector<fs::path> _autoload_candidates(const fs::path& folder, bool windows_rules) {
    std::vector<fs::path> entries;
    walk(folder, entries);
    std::vector<fs::path> relative;
    for (std::string_view suffix : {std::string_view(".kvp"), std::string_view(".kvp2")})
        for (const fs::path& entry : entries)
            if (matches_plugin_suffix(entry.filename(), suffix, windows_rules))
                relative.push_back(entry.lexically_relative(folder));
    std::stable_sort(relative.begin(), relative.end(),
                     [&](const fs::path& a, const fs::path& b) { return _plugin_path_less(a, b, windows_rules); });
    std::vector<fs::path> out;
    out.reserve(relative.size());
    for (const fs::path& rel : relative) out.push_back(folder / rel);
    return out;
}

QString _path_dirname(const QString& path, bool windows_rules) {
    const auto is_sep = [&](QChar c) { return c == QLatin1Char('/') || (windows_rules && c == QLatin1Char('\\')); };
    qsizetype i = path.size();
    while (i > 0 && !is_sep(path[i - 1])) --i;
    QString head = path.left(i);
    qsizetype end = head.size();
    while (end > 0 && is_sep(head[end - 1])) --end;
    return end == 0 ? head : head.left(end);
}

QString _path_basename(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// ---- Not built yet

}  // namespace kvr::gui

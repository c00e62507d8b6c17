// The seat bench's GUI program: the program's own entry and services (the shipped kit registry, the audio
// back end, the settings file, the real main window on the display), linked as the program is, with the bench's
// script on the main window once it is shown. The script drives the window as a user does: the mode picks' kit
// and Mode picks and the Polar Pattern button with the X server's pointer (XTest: a pick is a click on the list,
// then one on the item, as a mouse's reach the program; the platform must be xcb), the rest through the slots its
// controls reach (a drop, a card's close button, the other steps' picks), the first card and the Polar Pattern
// window from the program's own event loop; it reads the program's own GUI-thread heartbeat (KVR_GUI_HEARTBEAT
// must be set) for each step's longest gap. The recordings lie in the folder KVR_SEAT_DIR (written by gui_seat_bench);
// KVR_SEAT_STEPS=short runs the first card, the mode picks, memory, the 12-track load and the Polar Pattern window
// only (the picks come first: nothing else has loaded their recording or bound their kit before them),
// KVR_SEAT_STEPS=picks the mode picks only, KVR_SEAT_STEPS=margin the first card, the 12-track load and the Polar
// Pattern window only, KVR_SEAT_STEPS=polar the Polar Pattern window only, KVR_SEAT_STEPS=early the first card only,
// dropped at the first turn after the window shows (while the shipped kits bind). KVR_SEAT_TRACE=1 traces the first
// card's turns (EventTrace); KVR_SEAT_SHOT=<path prefix> saves the window as the first card is reported, in
// "<prefix>_<process id>.png", for a look at what it shows.
// One line per figure on standard output, "seat <step> <value>", "seat-mode <mode> <ms>" or "seat-cpu <mode> <ms>"
// (the CPU time of the whole process, every thread, from the pick to "... ready"), then the window closes.
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QWidgetAction>
#include <QWindow>

#include <time.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/gui_module.h"
#include "mainwindow/main_window.h"
#include "mainwindow/memory/page_release.h"
#include "mainwindow/parts/files/loaded_files_internal.h"
#include "mainwindow/parts/plugins/plugin_loading.h"
#include "mainwindow/parts/plugins/plugin_part.h"
#include "mainwindow/parts/tracks/tracks_internal.h"
#include "mainwindow/run.h"
#include "mainwindow/widgets/file_widget.h"
#include "shell/display_check.h"
#include "shell/entry.h"
#include "shell/heartbeat.h"
#include "views/base/views_module.h"
#include "views/panes/track_pane.h"
#include "views/selector/cascading_combo.h"
#include "views/selector/cascading_combo_internal.h"
#include "views/selector/popup_rows_internal.h"
#include "views/windows/polar_pattern_window.h"

#include "seat_real_input.h"

namespace {

using namespace kvr;
using Clock = std::chrono::steady_clock;
using Files = gui::LoadedFilesInternals;
using gui::TracksInternals;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

void report(const std::string& step, double value) {
    std::printf("seat %s %.3f\n", step.c_str(), value);
    std::fflush(stdout);
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "gui_seat_driver: %s\n", why.c_str());
    std::fflush(nullptr);
    std::_Exit(2);
}

// Every event the application delivers, for a step's longest turns (KVR_SEAT_TURNS=1): an event followed by
// no other for more than LOGGED_MS held the thread that long (itself or what ran after it in the same turn);
// each such one is a line "seat-turn <ms> <receiver class> <object name> <event type>" on standard error.
class TurnLog final : public QObject {
public:
    static constexpr double LOGGED_MS = 4.0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto now = Clock::now();
        if (last_type_ >= 0) {
            const double held = std::chrono::duration<double, std::milli>(now - last_).count();
            if (held > LOGGED_MS)
                std::fprintf(stderr, "seat-turn %.2f %s %s %d\n", held, last_class_.c_str(), last_name_.c_str(),
                             last_type_);
        }
        last_ = now;
        last_type_ = static_cast<int>(event->type());
        last_class_ = watched->metaObject()->className();
        last_name_ = watched->objectName().toStdString();
        if (last_name_.empty()) last_name_ = "-";
        return false;
    }

private:
    Clock::time_point last_;
    int last_type_ = -1;
    std::string last_class_, last_name_;
};

// A step's every event (KVR_SEAT_TRACE=1: the first card, the 12-track load, the Polar Pattern window), with the
// wall time, the GUI thread's CPU time and its time queued for a processor at its delivery, and the heartbeat's
// ticks: what a longest gap held, as CPU time (which a busy machine does not stretch), as time queued (what the
// rest of the machine took) and as a list of events; what is neither was spent asleep (waiting for the X server
// or another thread). dump() prints, on standard error, "trace <step> t0-ns <steady clock at the start>", then
// for the two gaps of the longest wall time and that of the most CPU a line "trace <step> longest-<wall|wall2|cpu>
// gap ..." and its events ("  +<ms to the next> cpu <ms> queued <ms> <class> <name> <type>", a timer named by its
// interval and parent), then the eight turns of the most CPU ("trace <step> turn cpu <ms> wall <ms> at <ms> ...").
class EventTrace final : public QObject {
public:
    struct Entry {
        double wall_ms, cpu_ms, queued_ms;
        const char* cls;
        std::string name;
        int type;
        bool tick;
    };
    EventTrace() {
        entries_.reserve(200000);
        entries_.push_back({0.0, cpu_now_ms(), queued_now_ms(), "mark", "-", 0, true});  // the step's start, as a tick
    }
    // The time this thread waited, runnable, for a processor (the scheduler's statistics), in ms.
    static double queued_now_ms() {
        std::FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
        if (!f) return 0.0;
        unsigned long long run = 0, queued = 0;
        const int read = std::fscanf(f, "%llu %llu", &run, &queued);
        std::fclose(f);
        return read == 2 ? static_cast<double>(queued) / 1e6 : 0.0;
    }
    static double cpu_now_ms() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The heartbeat's timer: a parentless precise timer of 1 ms.
        const auto* timer = event->type() == QEvent::Timer ? qobject_cast<QTimer*>(watched) : nullptr;
        const bool tick = timer && !timer->parent() && timer->interval() == 1 && timer->timerType() == Qt::PreciseTimer;
        std::string name = watched->objectName().toStdString();
        if (const auto* t = qobject_cast<QTimer*>(watched))
            name += "iv=" + std::to_string(t->interval()) + "/" +
                    (t->parent() ? std::string(t->parent()->metaObject()->className()) + ":" +
                                       t->parent()->objectName().toStdString()
                                 : std::string("none"));
        if (entries_.size() < entries_.capacity())
            entries_.push_back({std::chrono::duration<double, std::milli>(Clock::now() - t0_).count(), cpu_now_ms(),
                                queued_now_ms(), watched->metaObject()->className(), name,
                                static_cast<int>(event->type()), tick});
        return false;
    }
    void dump(const char* step) const {
        std::vector<std::size_t> ticks;
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].tick) ticks.push_back(i);
        if (ticks.size() < 2) return;
        std::fprintf(stderr, "trace %s t0-ns %lld\n", step,
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(t0_.time_since_epoch()).count()));
        std::size_t wall_at = 1, cpu_at = 1;
        const auto wall_gap = [&](std::size_t k) {
            return entries_[ticks[k]].wall_ms - entries_[ticks[k - 1]].wall_ms;
        };
        const auto cpu_gap = [&](std::size_t k) { return entries_[ticks[k]].cpu_ms - entries_[ticks[k - 1]].cpu_ms; };
        for (std::size_t k = 1; k < ticks.size(); ++k) {
            if (wall_gap(k) > wall_gap(wall_at)) wall_at = k;
            if (cpu_gap(k) > cpu_gap(cpu_at)) cpu_at = k;
        }
        std::size_t second_at = wall_at == 1 ? 2 : 1;
        for (std::size_t k = 1; k < ticks.size(); ++k)
            if (k != wall_at && k < ticks.size() && wall_gap(k) > wall_gap(second_at)) second_at = k;
        if (second_at >= ticks.size()) second_at = wall_at;
        for (auto [label, k] : {std::pair{"wall", wall_at}, std::pair{"wall2", second_at}, std::pair{"cpu", cpu_at}}) {
            const Entry& a = entries_[ticks[k - 1]];
            const Entry& b = entries_[ticks[k]];
            std::fprintf(stderr, "trace %s longest-%s gap wall %.2f cpu %.2f queued %.2f at %.1f, %zu events\n", step,
                         label, b.wall_ms - a.wall_ms, b.cpu_ms - a.cpu_ms, b.queued_ms - a.queued_ms, a.wall_ms,
                         ticks[k] - ticks[k - 1]);
            for (std::size_t i = ticks[k - 1]; i < ticks[k]; ++i) {
                const Entry& e = entries_[i];
                const Entry& n = entries_[i + 1];
                std::fprintf(stderr, "  +%.3f cpu %.3f queued %.3f %s %s %d\n", n.wall_ms - e.wall_ms,
                             n.cpu_ms - e.cpu_ms, n.queued_ms - e.queued_ms, e.cls, e.name.c_str(), e.type);
            }
        }
        // The turns of the most CPU.
        std::vector<std::pair<double, std::size_t>> turns;
        for (std::size_t k = 1; k < ticks.size(); ++k)
            turns.push_back({entries_[ticks[k]].cpu_ms - entries_[ticks[k - 1]].cpu_ms, k});
        std::sort(turns.rbegin(), turns.rend());
        for (std::size_t j = 0; j < std::min<std::size_t>(8, turns.size()); ++j) {
            const std::size_t k = turns[j].second;
            std::fprintf(stderr, "trace %s turn cpu %.2f wall %.2f at %.1f, %zu events\n", step, turns[j].first,
                         entries_[ticks[k]].wall_ms - entries_[ticks[k - 1]].wall_ms, entries_[ticks[k - 1]].wall_ms,
                         ticks[k] - ticks[k - 1]);
        }
    }

private:
    Clock::time_point t0_ = Clock::now();
    std::vector<Entry> entries_;
};

class Seat final : public QObject {
public:
    static constexpr double CLICK_MS = 20.0;  // between two of a user's clicks at the quickest
    static constexpr double HELD_DROP_MS = 120000.0;
    static constexpr double POPUP_MS = 10000.0;  // longest wait for a list, a submenu or a pick's click to show
    static constexpr int MAX_NOTCHES = 60;       // wheel notches to bring an item into sight

    explicit Seat(gui::MainWindow* window) : QObject(window), window_(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // The start as startup_bench times it: the window's first expose, and that turn of the event loop over.
        if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle() != nullptr && !exposed_)
            window_->windowHandle()->installEventFilter(this);
        if (watched == window_->windowHandle() && event->type() == QEvent::Expose && !exposed_ &&
            window_->windowHandle()->isExposed()) {
            exposed_ = true;
            QTimer::singleShot(0, this, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                report("shown-at-ns", static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec));
            });
        }
        if (watched == window_ && event->type() == QEvent::Show && !started_) {
            started_ = true;
            QTimer::singleShot(0, this, [this] {
                try {
                    script();
                } catch (const std::exception& e) {
                    fail(e.what());
                }
            });
        }
        return false;
    }

private:
    // The event loop's turns, as the program's own loop makes them (the heartbeat wakes it every millisecond);
    // objects whose deletion was deferred go as they would at the outer loop.
    void turn() {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void pump_for(double ms) {
        for (const auto t0 = Clock::now(); ms_since(t0) < ms;) turn();
    }
    // Turns until `done` holds or `ms` have passed; whether it holds.
    bool wait_for(const std::function<bool()>& done, double ms) {
        for (const auto t0 = Clock::now(); !done();) {
            if (ms_since(t0) > ms) return false;
            turn();
        }
        return true;
    }
    void pump_until(const std::function<bool()>& done, const std::string& what, double timeout_ms = 600000.0) {
        if (!wait_for(done, timeout_ms)) fail("timed out waiting for " + what);
    }
    // Until no display preparation runs or waits and no render is in flight.
    void settle() {
        gui::Tracks& tracks = window_->tracks();
        pump_until(
            [&] {
                return TracksInternals::display_prep(tracks).threads() == 0 &&
                       TracksInternals::display_pending(tracks).empty() &&
                       TracksInternals::in_flight(tracks).keys().empty();
            },
            "the tracks to settle");
        pump_for(200.0);
    }

    std::string path_of(const std::string& name) const { return std::string(std::getenv("KVR_SEAT_DIR")) + "/" + name; }

    // Drops the recording on the window and, once it has loaded and its first track shows, adds tracks until there
    // are `tracks` raw tracks (one per channel), as a user's clicks come: the track's add, then a click later its
    // channel's pick. The longest gap of the drop, the load, the additions and the tracks' first displays.
    double load(const std::string& path, int tracks) {
        shell::Heartbeat& beat = *shell::Heartbeat::current();
        gui::LoadedFiles& files = window_->loaded_files();
        const std::shared_ptr<TurnLog> turns = watch_turns(tracks > 1 ? "load-12" : "load");
        const std::shared_ptr<EventTrace> trace = tracks > 1 ? watch_events() : nullptr;
        beat.mark();
        window_->open_dropped({QString::fromStdString(path)});
        // A drop made while the shipped kits bind (a first run's start compiles them) opens once they are bound.
        wait_for([&] { return Files::files(files).contains(path); }, HELD_DROP_MS);
        const auto found = Files::files(files).find(path);
        if (found == Files::files(files).end()) fail("not opened: " + path);
        const gui::LoadedFilePtr record = found->second;
        gui::FileWidget* card = Files::file_widget_for(files, path);
        // The card's first track comes a turn after the card.
        pump_until([&] { return !card->processor_panes().isEmpty(); }, "the first track of " + path);
        if (tracks > 1) {
            // A user adds tracks to a card that shows its recording.
            pump_until([&] { return !record->loading; }, "the load of " + path);
            settle();
            card->processor_panes().front()->set_selected_source(QStringLiteral("Channel 0"));
            for (int ch = card->processor_panes().size(); ch < tracks; ++ch) {
                pump_for(CLICK_MS);
                window_->tracks().add_processor_pane(card);
                pump_for(CLICK_MS);
                card->processor_panes().back()->set_selected_source(QStringLiteral("Channel %1").arg(ch));
            }
            const QList<views::TrackPane*> panes = card->processor_panes();
            for (int ch = 0; ch < panes.size(); ++ch)
                if (panes[ch]->selected_source() != QStringLiteral("Channel %1").arg(ch))
                    fail("track " + std::to_string(ch) + " shows " + panes[ch]->selected_source().toStdString());
        }
        pump_until([&] { return !record->loading; }, "the load of " + path);
        settle();
        dump_events(trace, "load-12");
        return beat.longest_gap_ms();
    }

    // The card's close button; until its pages are back and the deferred deletions done.
    double close(const std::string& path) {
        shell::Heartbeat& beat = *shell::Heartbeat::current();
        gui::LoadedFiles& files = window_->loaded_files();
        QPointer<gui::FileWidget> card = Files::file_widget_for(files, path);
        if (!card) fail("no card for " + path);
        beat.mark();
        Q_EMIT card->remove_requested(QString::fromStdString(path));
        gui::BufferRelease& release = TracksInternals::buffer_release(window_->tracks());
        pump_until([&] { return !card && release.pending() == 0 && gui::page_release::pending_bytes() == 0; },
                   "the close of " + path);
        pump_for(300.0);
        return beat.longest_gap_ms();
    }

    void redraw_twelve(const std::string& path) {
        gui::FileWidget* card = Files::file_widget_for(window_->loaded_files(), path);
        std::vector<double> times;
        for (int i = 0; i < 15; ++i) {
            const auto t0 = Clock::now();
            for (views::TrackPane* pane : card->processor_panes()) pane->plot->replot(QCustomPlot::rpImmediateRefresh);
            times.push_back(ms_since(t0));
            pump_for(20.0);
        }
        std::sort(times.begin(), times.end());
        report("redraw-12-plots-ms", times[times.size() / 2]);
    }

    // From `pick` (a Mode or kit pick) to "... ready" in the status bar; `open`, run first, is not timed (a
    // real pick's opening of the list). A render's failure ("Error processing ...") fails the script, unless
    // `failure` takes its text.
    double until_ready(const std::function<void()>& pick, std::string* failure = nullptr,
                       const std::function<void()>& open = {}) {
        bool ready = false;
        std::string error;
        const QMetaObject::Connection watch =
            connect(window_->status_bar_items().status, &QStatusBar::messageChanged, this, [&](const QString& text) {
                ready = ready || text.endsWith(QStringLiteral(" ready"));
                if (error.empty() && text.startsWith(QStringLiteral("Error processing "))) error = text.toStdString();
            });
        if (open) {
            open();
            ready = false;
            error.clear();
        }
        const bool per_thread = std::getenv("KVR_SEAT_THREADS") != nullptr;
        const std::map<std::string, double> threads0 = per_thread ? thread_cpu_ms() : std::map<std::string, double>{};
        const double cpu0 = process_cpu_ms();
        const auto t0 = Clock::now();
        pick();
        pump_until([&] { return ready || !error.empty(); }, "\"... ready\"");
        const double ms = ms_since(t0);
        last_pick_cpu_ms_ = process_cpu_ms() - cpu0;
        if (per_thread) print_thread_cpu(threads0, thread_cpu_ms(), ms);
        disconnect(watch);
        if (!error.empty() && !failure) fail(error);
        if (failure) *failure = error;
        settle();
        return ms;
    }
    double pick_until_ready(views::TrackPane* pane, const QString& mode) {
        return until_ready([&] {
            if (!pane->set_selected_source(mode)) fail(mode.toStdString() + " is not in the Mode list");
        });
    }

    // ---- real input: the X server's pointer, as a user's mouse

    // The server's pointer, opened at the first real click; the program must read the server (xcb).
    seat::RealInput& input() {
        if (!input_) {
            if (QGuiApplication::platformName() != QStringLiteral("xcb"))
                fail("real input needs the xcb platform, not " + QGuiApplication::platformName().toStdString());
            std::string why;
            input_ = seat::RealInput::open(&why);
            if (!input_) fail(why);
        }
        return *input_;
    }

    // Whether `at` of `widget` lies inside the widget and each parent up to its window (no scrolled-away row).
    static bool in_sight(const QWidget* widget, QPoint at) {
        for (const QWidget* w = widget; w; w = w->parentWidget()) {
            if (!w->isVisible() || !w->rect().contains(at)) return false;
            if (w->isWindow()) return true;
            at = w->mapToParent(at);
        }
        return false;
    }

    // The pointer onto `at` of `widget` through the server, then a user's pause so that the program has met the
    // move (hover marks, a list's current row) before a press. The widget's window must be exposed and lie on
    // the server where its geometry says (no window manager moves it: its top-left is mapToGlobal of (0, 0)),
    // and the point in sight on the screen.
    void point_at(QWidget* widget, QPoint at, const std::string& what) {
        QWidget* top = widget->window();
        QWindow* handle = top->windowHandle();
        if (!handle || !handle->isExposed()) fail(what + " is not on the display");
        if (!in_sight(widget, at)) fail(what + " is out of sight");
        const qreal ratio = handle->devicePixelRatio();
        const auto native = [ratio](QPoint p) { return QPoint(qRound(p.x() * ratio), qRound(p.y() * ratio)); };
        const auto placed = input().root_position(top->winId());
        if (!placed || QPoint(placed->first, placed->second) != native(top->mapToGlobal(QPoint(0, 0))))
            fail(what + ": its window is not where its geometry says");
        const QPoint global = widget->mapToGlobal(at);
        if (!top->screen() || !top->screen()->geometry().contains(global)) fail(what + " is off the screen");
        const QPoint pixel = native(global);
        input().move(pixel.x(), pixel.y());
        pump_for(CLICK_MS);
    }

    // The shown popup of `combo` (its cascading menu or its native list's window), or null.
    static QWidget* shown_popup(views::CascadingComboBox* combo) {
        if (combo->menu_->isVisible()) return combo->menu_;
        if (combo->view()->isVisible()) return combo->view()->window();
        return nullptr;
    }
    static bool exposed(const QWidget* popup) {
        return popup && popup->isVisible() && popup->windowHandle() && popup->windowHandle()->isExposed();
    }

    // Wheel notches over `area` until the spot `spot` gives (read again after each) is in sight.
    void wheel_into_sight(QWidget* area, const std::function<std::pair<QWidget*, QPoint>()>& spot,
                          const std::string& what) {
        for (int notch = 0;; ++notch) {
            const auto [widget, at] = spot();
            if (in_sight(widget, at)) return;
            if (notch == MAX_NOTCHES) fail(what + " is out of its list's visible area");
            const bool up = widget->mapToGlobal(at).y() < area->mapToGlobal(area->rect().center()).y();
            point_at(area, area->rect().center(), "the list of " + what);
            input().wheel(up);
            pump_for(CLICK_MS);
        }
    }

    // Where a user clicks a row of the cascading menu: a kit row's name (not its photo button), else its middle.
    static std::pair<QWidget*, QPoint> row_spot(QWidget* row) {
        if (auto* kit = qobject_cast<views::KitRowWidget*>(row)) return {kit, kit->label_->geometry().center()};
        return {row, row->rect().center()};
    }
    static std::pair<QWidget*, QPoint> action_spot(QMenu* menu, QAction* action) {
        if (auto* widget_action = qobject_cast<QWidgetAction*>(action); widget_action && widget_action->defaultWidget())
            return row_spot(widget_action->defaultWidget());
        return {menu, menu->actionGeometry(action).center()};
    }

    // The entry of item `index` in `combo`'s cascading menu: its row's action, or a plain entry's by the text
    // the menu shows for it.
    static QAction* menu_entry(views::CascadingComboBox* combo, int index, const std::string& what) {
        const QWidget* row = combo->row_by_index_.value(index);
        QString text;
        if (!row) {
            const std::optional<QString> group = combo->menu_group(index);
            const QString item = combo->itemText(index);
            text = !group             ? combo->display_text(item)
                   : group->isEmpty() ? item
                                      : views::shorten_under_group_(item, *group);
        }
        QAction* found = nullptr;
        for (QMenu* menu : combo->open_menus_)
            for (QAction* action : menu->actions()) {
                const auto* widget_action = qobject_cast<QWidgetAction*>(action);
                if (row ? !widget_action || widget_action->defaultWidget() != row
                        : widget_action || action->menu() || action->text() != text)
                    continue;
                if (found) fail(what + " is more than one entry of its list");
                found = action;
            }
        if (!found) fail(what + " is not in its list");
        return found;
    }

    // Where item `index` of `combo`'s shown popup lies, in sight: the submenus that lead to it opened as a user
    // opens them (the pointer on each one's entry until it shows, else a click on it), a scrolling list scrolled.
    std::pair<QWidget*, QPoint> item_spot(views::CascadingComboBox* combo, int index, const std::string& what) {
        if (!combo->menu_->isVisible()) {
            QAbstractItemView* view = combo->view();
            const QModelIndex item = combo->model()->index(index, combo->modelColumn(), combo->rootModelIndex());
            const auto spot = [view, item] { return std::pair{view->viewport(), view->visualRect(item).center()}; };
            wheel_into_sight(view->viewport(), spot, what);
            return spot();
        }
        if (combo->scroll_area_) {
            QWidget* row = combo->row_by_index_.value(index);
            if (!row) fail(what + " has no row in its list");
            const auto spot = [row] { return row_spot(row); };
            wheel_into_sight(combo->scroll_area_->viewport(), spot, what);
            return spot();
        }
        QAction* entry = menu_entry(combo, index, what);
        const auto holder_of = [combo](const std::function<bool(QAction*)>& is) -> QMenu* {
            for (QMenu* menu : combo->open_menus_)
                for (QAction* action : menu->actions())
                    if (is(action)) return menu;
            return nullptr;
        };
        QMenu* holder = holder_of([entry](QAction* a) { return a == entry; });
        std::vector<std::pair<QMenu*, QAction*>> path;  // each submenu's entry in its parent, outermost first
        for (QMenu* menu = holder; menu && menu != combo->menu_;) {
            QMenu* parent = holder_of([menu](QAction* a) { return a->menu() == menu; });
            if (!parent) fail(what + ": a submenu of its list has no entry");
            for (QAction* a : parent->actions())
                if (a->menu() == menu) path.insert(path.begin(), {parent, a});
            menu = parent;
        }
        for (const auto& step : path) {
            QMenu* parent = step.first;
            QAction* header = step.second;
            const auto spot = [parent, header] { return action_spot(parent, header); };
            wheel_into_sight(parent, spot, what + "'s submenu");
            const auto [widget, at] = spot();
            point_at(widget, at, what + "'s submenu");
            QMenu* submenu = header->menu();
            if (!wait_for([submenu] { return exposed(submenu); }, POPUP_MS / 4)) {
                input().click();
                pump_until([submenu] { return exposed(submenu); }, "the submenu of " + what, POPUP_MS);
            }
        }
        const auto spot = [holder, entry] { return action_spot(holder, entry); };
        wheel_into_sight(holder, spot, what);
        return spot();
    }

    // A pick through the X server as a user makes it: a click on the combo's face, its popup waited for, the
    // pointer onto item `index` (through any submenu, the list scrolled to it), then a click there. From that
    // click (the heartbeat marked at it) to "... ready"; the click must leave the item current.
    double real_pick(views::CascadingComboBox* combo, int index, const std::string& what) {
        const int before = combo->currentIndex();
        return until_ready(
            [&] {
                shell::Heartbeat::current()->mark();
                input().click();
                if (!wait_for([&] { return combo->currentIndex() != before; }, POPUP_MS) ||
                    combo->currentIndex() != index)
                    fail("the click on " + what + " did not pick it");
            },
            nullptr,
            [&] {
                if (index == before) fail(what + " is already picked");
                point_at(combo, combo->rect().center(), "the list of " + what);
                const auto opened = Clock::now();
                input().click();
                pump_until([combo] { return exposed(shown_popup(combo)); }, "the list of " + what, POPUP_MS);
                const auto [widget, at] = item_spot(combo, index, what);
                point_at(widget, at, what);
                // Out of the opening click's double-click time, as a user's second click is.
                pump_for(std::max(0.0, QApplication::doubleClickInterval() - ms_since(opened)));
            });
    }
    // The item a Mode pick of `mode` selects, as TrackPane::set_selected_source finds it.
    static int mode_row(views::TrackPane* pane, const QString& mode) {
        const QComboBox* combo = pane->option_combo;
        for (int i = 0; i < combo->count(); ++i)
            if (const QVariant key = combo->itemData(i, views::SourceKeyRole);
                key.isValid() && !key.isNull() && key.toString() == mode)
                return i;
        return combo->findText(mode, Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    double real_mode_pick(views::TrackPane* pane, const QString& mode) {
        const int row = mode_row(pane, mode);
        if (row < 0) fail(mode.toStdString() + " is not in the Mode list");
        return real_pick(pane->option_combo, row, mode.toStdString());
    }

    // Steps that start in the program's own event loop (a timer's turn at the outer loop, not a nested
    // loop of the script) and wait there: `done` is polled each turn; `next` runs once it holds.
    void wait_then(std::function<bool()> done, std::string what, std::function<void()> next,
                   double timeout_ms = 600000.0) {
        auto* poll = new QTimer(this);
        const auto t0 = Clock::now();
        connect(poll, &QTimer::timeout, this,
                [this, poll, t0, done = std::move(done), what = std::move(what), next = std::move(next), timeout_ms] {
                    if (!done()) {
                        if (ms_since(t0) > timeout_ms) fail("timed out waiting for " + what);
                        return;
                    }
                    poll->stop();
                    poll->deleteLater();
                    guarded(next);
                });
        poll->start(0);
    }
    void after(int ms, std::function<void()> next) {
        QTimer::singleShot(ms, this, [this, next = std::move(next)] { guarded(next); });
    }
    // The step's longest turns on standard error (after a line "seat-turns-of <step>") when KVR_SEAT_TURNS=1
    // asks for them; the log stops when the last holder lets it go.
    static std::shared_ptr<TurnLog> watch_turns(const char* step) {
        auto turns = std::make_shared<TurnLog>();
        if (const char* t = std::getenv("KVR_SEAT_TURNS"); t && std::string(t) == "1") {
            std::fprintf(stderr, "seat-turns-of %s\n", step);
            qApp->installEventFilter(turns.get());
        }
        return turns;
    }
    // Every event of a step (EventTrace) when KVR_SEAT_TRACE=1 asks for them, else nullptr.
    static std::shared_ptr<EventTrace> watch_events() {
        std::shared_ptr<EventTrace> trace;
        if (const char* t = std::getenv("KVR_SEAT_TRACE"); t && std::string(t) == "1") {
            trace = std::make_shared<EventTrace>();
            qApp->installEventFilter(trace.get());
        }
        return trace;
    }
    static void dump_events(const std::shared_ptr<EventTrace>& trace, const char* step) {
        if (!trace) return;
        qApp->removeEventFilter(trace.get());
        trace->dump(step);
    }
    static void guarded(const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            fail(e.what());
        }
    }
    bool settled() {
        gui::Tracks& tracks = window_->tracks();
        return TracksInternals::display_prep(tracks).threads() == 0 &&
               TracksInternals::display_pending(tracks).empty() && TracksInternals::in_flight(tracks).keys().empty();
    }

    // The first card after the start: the drop and the second track, a user's click later, each from the
    // program's own loop, until the load and the tracks' displays are done.
    // `step` names its figure; a drop made while the shipped kits bind may open later: it is waited for.
    void first_card(std::function<void()> next, const std::string& step = "first-card") {
        const std::string path = path_of("take_1m_2ch.wav");
        shell::Heartbeat& beat = *shell::Heartbeat::current();
        const std::shared_ptr<TurnLog> turns = watch_turns("first-card");
        std::shared_ptr<EventTrace> trace = watch_events();
        beat.mark();
        window_->open_dropped({QString::fromStdString(path)});
        const auto opened = [this, path] { return Files::files(window_->loaded_files()).contains(path); };
        auto on_card = [this, path, turns, trace, step, next = std::move(next)]() mutable {
            const auto found = Files::files(window_->loaded_files()).find(path);
            if (found == Files::files(window_->loaded_files()).end()) fail("not opened: " + path);
            card_clicks(path, found->second, turns, trace, step, std::move(next));
        };
        if (opened())
            on_card();
        else
            wait_then(opened, "the first card's opening", std::move(on_card));
    }

    // The first card's second track a user's click after its opening, then its figures once it is settled.
    void card_clicks(const std::string& path, const gui::LoadedFilePtr& record, const std::shared_ptr<TurnLog>& turns,
                     const std::shared_ptr<EventTrace>& trace, const std::string& step, std::function<void()> next) {
        after(static_cast<int>(CLICK_MS), [this, path, record, turns, trace, step, next = std::move(next)] {
            gui::FileWidget* card = Files::file_widget_for(window_->loaded_files(), path);
            card->processor_panes().front()->set_selected_source(QStringLiteral("Channel 0"));
            window_->tracks().add_processor_pane(card);
            card->processor_panes().back()->set_selected_source(QStringLiteral("Channel 1"));
            wait_then([this, record] { return !record->loading && settled(); }, "the first card",
                      [this, path, turns, trace, step, next] {
                          after(200, [this, path, turns, trace, step, next] {
                              report(step, shell::Heartbeat::current()->longest_gap_ms());
                              qApp->removeEventFilter(turns.get());
                              if (const char* shot = std::getenv("KVR_SEAT_SHOT"))
                                  window_->grab().save(QString::fromLocal8Bit(shot) +
                                                       QStringLiteral("_%1.png").arg(getpid()));
                              if (trace) {
                                  qApp->removeEventFilter(trace.get());
                                  trace->dump("first-card");
                              }
                              report("first-close", close(path));
                              next();
                          });
                      });
        });
    }

    // The Polar Pattern window through its button, clicked and waited for in the program's own loop.
    void polar(std::function<void()> next) {
        const std::string path = path_of("take_20s_4ch.wav");
        load(path, 1);
        gui::FileWidget* card = Files::file_widget_for(window_->loaded_files(), path);
        card->set_selected_hardware(QStringLiteral("Pellavine"));
        settle();
        views::TrackPane* pane = card->processor_panes().front();
        pick_until_ready(pane, QStringLiteral("Linear Fixed"));
        if (pane->polar_btn->isHidden()) fail("no Polar Pattern button on Pellavine / Linear Fixed");
        QPointer<QPushButton> button = pane->polar_btn;
        after(0, [this, button, path, next = std::move(next)] {
            if (!button) fail("the Polar Pattern button went away");
            point_at(button, button->rect().center(), "the Polar Pattern button");
            shell::Heartbeat::current()->mark();
            auto turns = watch_turns("polar");
            auto trace = watch_events();
            input().click();
            auto polar = std::make_shared<QPointer<views::PolarPatternWindow>>();
            wait_then(
                [polar] {
                    if (!*polar)
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (auto* p = qobject_cast<views::PolarPatternWindow*>(w); p && p->isVisible()) *polar = p;
                    if (!*polar) return false;
                    auto* progress = (*polar)->findChild<QLabel*>(QStringLiteral("polarProgressText"));
                    return progress && (progress->text() == "Done." || progress->text() == "Failed.");
                },
                "the Polar Pattern window's run",
                [this, polar, path, next, turns, trace] {
                    after(300, [this, polar, path, next, turns, trace] {
                        report("polar", shell::Heartbeat::current()->longest_gap_ms());
                        dump_events(trace, "polar");
                        if (*polar) (*polar)->close();
                        pump_for(100.0);
                        close(path);
                        next();
                    });
                });
        });
    }

    // The first pick of each of the camera kit's modes: the kit's pick shows its first mode, then each other
    // mode once, each from the pick to "... ready" with nothing of it cached ("pick <mode> <ms>"). Each pick is
    // a user's, through the X server: the list opened by a click, then a click on the item.
    void mode_picks() {
        const std::string path = path_of("take_10m_8ch.wav");
        report("load-10m-8ch", load(path, 1));
        gui::FileWidget* card = Files::file_widget_for(window_->loaded_files(), path);
        views::TrackPane* pane = card->processor_panes().front();
        shell::Heartbeat& beat = *shell::Heartbeat::current();
        double longest = 0.0;
        const int kit_row =
            card->hardware_combo->findText(QStringLiteral("Ostrel"), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (kit_row < 0) fail("no Ostrel kit");
        const double kit_ms = real_pick(card->hardware_combo, kit_row, "the Ostrel kit");
        const QString first_mode = pane->selected_source();
        std::printf("seat-mode %s %.3f\n", first_mode.toStdString().c_str(), kit_ms);
        std::printf("seat-cpu %s %.3f\n", first_mode.toStdString().c_str(), last_pick_cpu_ms_);
        longest = std::max(longest, beat.longest_gap_ms());
        QStringList modes;
        for (int i = 0; i < pane->option_combo->count(); ++i) {
            const QString mode = pane->option_combo->itemText(i);
            if (mode != first_mode && !mode.startsWith(QStringLiteral("Channel ")) && !modes.contains(mode))
                modes << mode;
        }
        for (const QString& mode : modes) {
            const double ms = real_mode_pick(pane, mode);
            std::printf("seat-mode %s %.3f\n", mode.toStdString().c_str(), ms);
            std::printf("seat-cpu %s %.3f\n", mode.toStdString().c_str(), last_pick_cpu_ms_);
            std::fflush(stdout);
            longest = std::max(longest, beat.longest_gap_ms());
        }
        report("pick-to-ready-gap", longest);
        report("close-10m-8ch", close(path));
    }

    // A user's own plugin with no compiled tier beside it (KVR_SEAT_PLUGIN names it), compiled on its first
    // load: with KVR_SEAT_PLUGIN_FOLDER=1 the runner put it in the plugins folder, so the start's folder load
    // compiles it while the first card opens; else it is dropped on the window once the card shows. Then the
    // first of its kits is picked on the card, and each other mode of that kit, each until "... ready".
    // "plugin-first-card": the card's longest gap; "plugin-load": the longest gap from the card's opening (or the
    // drop) until the plugin's kits are listed, "plugin-load-ms" how long that took from the start (or the drop);
    // "plugin-picks": the longest gap of the picks. A pick that fails is a line "seat-failed <step>
    // <status text>".
    void plugin_steps() {
        const char* plugin = std::getenv("KVR_SEAT_PLUGIN");
        if (!plugin) fail("KVR_SEAT_PLUGIN names no plugin");
        const char* folder_variable = std::getenv("KVR_SEAT_PLUGIN_FOLDER");
        const bool from_folder = folder_variable != nullptr && std::string(folder_variable) == "1";
        gui::PluginLoading& plugins = window_->plugins().loading();
        shell::Heartbeat::current()->mark();
        const auto started = Clock::now();
        const std::shared_ptr<TurnLog> turns = watch_turns("plugin-load");
        const std::string path = path_of("take_1m_8ch.wav");
        // The card's own opening, at the start beside the kits' binding, is not the plugin's.
        report("plugin-first-card", load(path, 1));
        shell::Heartbeat::current()->mark();
        gui::FileWidget* card = Files::file_widget_for(window_->loaded_files(), path);
        QStringList before;
        for (int row = 0; row < card->hardware_combo->count(); ++row) before << card->hardware_combo->itemText(row);
        // The longest gap of the load's spans before the last mark.
        auto load_gap = std::make_shared<double>(0.0);
        if (from_folder) {
            // While the folder load compiles, a user goes on working: the camera kit picked on the card, until
            // "... ready". "plugin-kit-pick": its longest gap, "plugin-kit-pick-ms" its time to ready.
            if (!plugins.folder_load_running()) fail("the plugins folder's load ended before the kit's pick");
            *load_gap = shell::Heartbeat::current()->longest_gap_ms();
            shell::Heartbeat::current()->mark();
            std::string failure;
            const double pick_ms = until_ready(
                [&] {
                    if (!card->set_selected_hardware(QStringLiteral("Ostrel"))) fail("no Ostrel kit");
                },
                &failure);
            report("plugin-kit-pick-ms", pick_ms);
            report("plugin-kit-pick", shell::Heartbeat::current()->longest_gap_ms());
            if (!failure.empty()) std::printf("seat-failed plugin-kit-pick %s\n", failure.c_str());
            // 1 when the pick ended only after the plugin had landed.
            report("plugin-kit-pick-after-load", plugins.folder_load_running() ? 0.0 : 1.0);
            *load_gap = std::max(*load_gap, shell::Heartbeat::current()->longest_gap_ms());
        }
        // The first kit the plugin added to the card's list; empty until it lands.
        const auto listed = [card, before] {
            for (int row = 0; row < card->hardware_combo->count(); ++row)
                if (!before.contains(card->hardware_combo->itemText(row))) return card->hardware_combo->itemText(row);
            return QString();
        };
        const auto picks = [this, card, path, turns, load_gap](const QString& kit, Clock::time_point t0) {
            report("plugin-load", std::max(*load_gap, shell::Heartbeat::current()->longest_gap_ms()));
            report("plugin-load-ms", ms_since(t0));
            qApp->removeEventFilter(turns.get());
            const std::shared_ptr<TurnLog> pick_turns = watch_turns("plugin-picks");
            shell::Heartbeat::current()->mark();
            // The kit's pick may leave the track without a mode ("(None)", after the camera kit): each of the
            // kit's modes is picked after it, until "... ready".
            if (!card->set_selected_hardware(kit)) fail("cannot pick " + kit.toStdString());
            settle();
            views::TrackPane* pane = card->processor_panes().front();
            const QString first_mode = pane->selected_source();
            for (int i = 0; i < pane->option_combo->count(); ++i)
                if (const QString mode = pane->option_combo->itemText(i); mode != first_mode &&
                                                                          mode != QStringLiteral("(None)") &&
                                                                          !mode.startsWith(QStringLiteral("Channel ")))
                    pick_until_ready(pane, mode);
            report("plugin-picks", shell::Heartbeat::current()->longest_gap_ms());
            qApp->removeEventFilter(pick_turns.get());
            close(path);
            window_->close();
        };
        if (from_folder) {
            wait_then([&plugins, listed] { return !plugins.folder_load_running() && !listed().isEmpty(); },
                      "the plugins folder's load", [listed, picks, started] { picks(listed(), started); });
            return;
        }
        after(0, [this, plugin, listed, picks] {
            shell::Heartbeat::current()->mark();
            const auto dropped = Clock::now();
            window_->open_dropped({QString::fromLocal8Bit(plugin)});
            const QString kit = listed();
            if (kit.isEmpty()) fail("the drop listed no kit of " + std::string(plugin));
            picks(kit, dropped);
        });
    }

    // Whole resident memory of the process, MiB.
    static double rss_mib() {
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        long pages = 0, resident = 0;
        if (!statm || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) fail("no /proc/self/statm");
        std::fclose(statm);
        return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
    }

    // Two renders of 10 minutes of 8 channels (the camera kit's first mode, and a second track in another
    // mode): whole resident memory, the recording's float32 data and the two renders' float32 outputs (what the
    // two tracks show), and after its close the whole resident memory again (against the empty window).
    void memory() {
        const std::string path = path_of("take_10m_8ch.wav");
        load(path, 1);
        gui::FileWidget* card = Files::file_widget_for(window_->loaded_files(), path);
        until_ready([&] {
            if (!card->set_selected_hardware(QStringLiteral("Ostrel"))) fail("no Ostrel kit");
        });
        views::TrackPane* first = card->processor_panes().front();
        window_->tracks().add_processor_pane(card);
        views::TrackPane* second = card->processor_panes().back();
        QString other;
        for (int i = 0; i < second->option_combo->count() && other.isEmpty(); ++i)
            if (const QString mode = second->option_combo->itemText(i);
                mode != first->selected_source() && !mode.startsWith(QStringLiteral("Channel ")))
                other = mode;
        pick_until_ready(second, other);
        pump_for(500.0);
        const double data_mib = 600.0 * 48000.0 * 8.0 * 4.0 / (1024.0 * 1024.0);
        double renders_bytes = 0.0;
        for (views::TrackPane* pane : {first, second})
            renders_bytes += static_cast<double>(
                gui::RenderCache::byte_size(TracksInternals::proc_result(window_->tracks())[pane->proc_id].buffer));
        report("rss-two-renders-mib", rss_mib());
        report("data-mib", data_mib);
        report("renders-mib", renders_bytes / (1024.0 * 1024.0));
        close(path);
        pump_for(1000.0);
        report("rss-after-close-mib", rss_mib());
    }

    // KVR_SEAT_STEPS=short: the first card, the mode picks, memory, the 12-track load and the Polar Pattern
    // window only; KVR_SEAT_STEPS=picks: the mode picks only (for a profile of them); KVR_SEAT_STEPS=margin: the
    // first card, the 12-track load and the Polar Pattern window only; KVR_SEAT_STEPS=polar: the Polar Pattern
    // window only.
    void script() {
        shell::Heartbeat* beat = shell::Heartbeat::current();
        if (!beat) fail("no heartbeat: set KVR_GUI_HEARTBEAT=1");
        const char* steps = std::getenv("KVR_SEAT_STEPS");
        const bool short_run = steps != nullptr && std::string(steps) == "short";
        const bool margin_run = steps != nullptr && std::string(steps) == "margin";
        const std::shared_ptr<TurnLog> start_turns = watch_turns("after-start");
        if (steps != nullptr && std::string(steps) == "plugin") {
            after(0, [this] { plugin_steps(); });
            return;
        }
        if (steps != nullptr && std::string(steps) == "early") {
            first_card([this] { window_->close(); }, "early-first-card");
            return;
        }
        beat->mark();
        pump_for(2000.0);
        report("after-start", beat->longest_gap_ms());
        qApp->removeEventFilter(start_turns.get());
        report("rss-empty-mib", rss_mib());
        if (steps != nullptr && std::string(steps) == "picks") {
            mode_picks();
            window_->close();
            return;
        }
        if (steps != nullptr && std::string(steps) == "polar") {
            after(0, [this] { polar([this] { window_->close(); }); });
            return;
        }
        after(0, [this, short_run, margin_run] {
            first_card([this, short_run, margin_run] {
                if (margin_run) {
                    const std::string path = path_of("take_10m_12ch.wav");
                    report("load-10m-12ch", load(path, 12));
                    report("close-10m-12ch", close(path));
                    polar([this] { window_->close(); });
                    return;
                }
                // The first picks before anything else has loaded their recording or bound their kit.
                mode_picks();
                memory();
                struct Recording {
                    const char* step;
                    const char* file;
                    int channels;
                };
                for (const Recording r :
                     {Recording{"1m-2ch", "take_1m_2ch.wav", 2}, Recording{"10m-2ch", "take_10m_2ch.wav", 2},
                      Recording{"60m-2ch", "take_60m_2ch.wav", 2}, Recording{"10m-12ch", "take_10m_12ch.wav", 12}}) {
                    if (short_run && r.channels != 12) continue;
                    const std::string path = path_of(r.file);
                    report(std::string("load-") + r.step, load(path, r.channels));
                    if (r.channels == 12) redraw_twelve(path);
                    report(std::string("close-") + r.step, close(path));
                }
                polar([this] { window_->close(); });
            });
        });
    }

    // Each thread's time on a processor so far (ms, from the scheduler's counters), by "tid name"; with
    // KVR_SEAT_THREADS=wait also its time waiting runnable (" wait") and its slices (" slices").
    static std::map<std::string, double> thread_cpu_ms() {
        std::map<std::string, double> out;
        static const bool waits = [] {
            const char* threads = std::getenv("KVR_SEAT_THREADS");
            return threads != nullptr && std::string(threads) == "wait";
        }();
        DIR* dir = opendir("/proc/self/task");
        if (!dir) return out;
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            const std::string task = std::string("/proc/self/task/") + entry->d_name;
            std::ifstream sched(task + "/schedstat");
            std::ifstream comm(task + "/comm");
            double ns = 0;
            std::string name;
            double wait_ns = 0;
            double slices = 0;
            if (!(sched >> ns >> wait_ns >> slices)) continue;
            std::getline(comm, name);
            out[std::string(entry->d_name) + " " + name] = ns / 1e6;
            if (waits) {
                out[std::string(entry->d_name) + " " + name + " wait"] = wait_ns / 1e6;
                out[std::string(entry->d_name) + " " + name + " slices"] = slices;
            }
        }
        closedir(dir);
        return out;
    }
    // The threads that ran between two readings (KVR_SEAT_THREADS=1), to stderr.
    static void print_thread_cpu(const std::map<std::string, double>& before,
                                 const std::map<std::string, double>& after, double wall_ms) {
        std::fprintf(stderr, "seat-threads wall %.1f ms:", wall_ms);
        for (const auto& [thread, ms] : after) {
            const auto was = before.find(thread);
            const double ran = ms - (was == before.end() ? 0.0 : was->second);
            if (ran >= 0.5) std::fprintf(stderr, " [%s %.1f]", thread.c_str(), ran);
        }
        std::fprintf(stderr, "\n");
    }

    // CPU time of the whole process (every thread), ms.
    static double process_cpu_ms() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
    }

    gui::MainWindow* window_;
    double last_pick_cpu_ms_ = 0.0;  // the process's CPU from the last until_ready's pick to "... ready"
    std::unique_ptr<seat::RealInput> input_;
    bool started_ = false;
    bool exposed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    return kvr::shell::program_main({
        .set_up_module = [] { kvr::gui::set_up_module(); },
        .run =
            [&] {
                kvr::gui::RunServices services = kvr::gui::default_run_services();
                services.make_main_window = [](kvr::gui::MainWindowContext context) {
                    auto window = std::make_unique<kvr::gui::MainWindow>(std::move(context));
                    new Seat(window.get());
                    return window;
                };
                return kvr::gui::run(argc, argv, services);
            },
        .report = {},
        .check_display = kvr::display_check::display_problem,
    });
}

#pragma once
// The start-up bench's hook in its child programs: once the watched top-level window's platform window is
// first exposed (the window is on the screen) and that turn of the event loop is over, prints one line on
// standard output, "shown <monotonic ns> <shared objects loaded> <video stack loaded: 1, 0 or ->", closes its
// standard output (the bench reads to its end) and quits the event loop. The program then ends as it does when
// closed, joining its workers: ended at once, a device probe inside an audio host's client library (JACK keeps
// a database shared by the user's processes) could be cut off holding its lock, and every later probe on the
// machine would wait for it. The teardown is not measured.
#include <link.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace kvr::bench {

inline int loaded_shared_objects() {
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') ++*static_cast<int*>(data);
            return 0;
        },
        &count);
    return count;
}

class ShownHook final : public QObject {
public:
    // `video_loaded` answers whether the video stack is loaded (none: the program has no such stack).
    ShownHook(QWidget* window, std::function<int()> video_loaded)
        : QObject(window), window_(window), video_loaded_(std::move(video_loaded)) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && window_->windowHandle() != nullptr) {
            window_->windowHandle()->installEventFilter(this);
        } else if (watched == window_->windowHandle() && event->type() == QEvent::Expose && !reported_ &&
                   window_->windowHandle()->isExposed()) {
            reported_ = true;
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report() {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
        const int video = video_loaded_ ? video_loaded_() : -1;
        std::printf("shown %lld %d %s\n", ns, loaded_shared_objects(), video < 0 ? "-" : video ? "1" : "0");
        std::fflush(stdout);
        ::close(STDOUT_FILENO);
        QCoreApplication::quit();
    }

    QWidget* window_;
    std::function<int()> video_loaded_;
    bool reported_ = false;
};

}  // namespace kvr::bench

#pragma once
// FramePacer: the track plots' redraws at the display's pace. A plot asks for a redraw; each waiting plot is
// redrawn at the next frame (at once when the last frame is a frame's time ago), at most once per frame however
// often it asked, and a frame redraws waiting plots only until its budget is spent (at least one), the others
// keeping their place for the next frame. A card's layout resizes all its plots and a loading recording extends
// every plot's summaries in one turn: their redraws are spread over frames instead of stalling that turn.
// GUI thread only; one pacer per application (made on first use, owned by the application). A plot that goes
// away while it waits is dropped; a redraw that throws is reported (failure hooks), the others still run.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <vector>

namespace kvr::views {

class FramePacer : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds FRAME{16};
    static constexpr std::chrono::milliseconds FRAME_BUDGET{6};

    // The application's pacer (made on first use; GUI thread only).
    static FramePacer& instance();

    // `plot` redrawn through `redraw` at the next frame; a plot already waiting keeps its place (and its redraw).
    void request(QObject* plot, std::function<void()> redraw);
    // Whether `plot` waits for a frame.
    bool waiting(const QObject* plot) const;

private:
    explicit FramePacer(QObject* parent);
    void _schedule();
    void _frame();

    struct Waiting {
        QPointer<QObject> plot;
        std::function<void()> redraw;
    };
    std::vector<Waiting> waiting_;  // in the order they asked
    QTimer timer_;
    QElapsedTimer since_frame_;  // since the last frame began (invalid before the first)
};

}  // namespace kvr::views

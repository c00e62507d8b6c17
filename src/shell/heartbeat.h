#pragma once
// The GUI thread's heartbeat, for measuring the window from the user's seat: a 1 ms timer on the GUI thread;
// the gap between two of its turns is how long the thread was held from the events it had to handle. Off unless
// the environment variable KVR_GUI_HEARTBEAT is set (to anything but "" and "0"); then every gap over
// LOGGED_GAP_MS is one line "[heartbeat] GUI thread held for <ms> ms" in the diagnostic log. GUI thread only.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace kvr::shell {

class Heartbeat final : public QObject {
public:
    static constexpr double LOGGED_GAP_MS = 15.0;
    static constexpr char ENVIRONMENT_VARIABLE[] = "KVR_GUI_HEARTBEAT";

    // Starts beating at once.
    explicit Heartbeat(QObject* parent = nullptr);
    ~Heartbeat() override;
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    // A heartbeat under `parent` when the environment variable asks for one, else nullptr.
    static Heartbeat* from_environment(QObject* parent);
    // The heartbeat beating now (the newest made), else nullptr.
    static Heartbeat* current();

    // The longest gap since the last mark (or the start), in ms; a mark starts a new span from now.
    double longest_gap_ms() const { return longest_ms_; }
    void mark();

private:
    void beat();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ns_ = 0;
    double longest_ms_ = 0.0;
    Heartbeat* previous_ = nullptr;  // the one current before this one
};

}  // namespace kvr::shell

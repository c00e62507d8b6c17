#include "shell/heartbeat.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>

#include "common/diagnostics.h"

namespace kvr::shell {

namespace {
Heartbeat* g_current = nullptr;  // GUI thread only
}

Heartbeat::Heartbeat(QObject* parent) : QObject(parent), previous_(g_current) {
    g_current = this;
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, [this] { beat(); });
    clock_.start();
    last_ns_ = clock_.nsecsElapsed();
    timer_.start();
}

Heartbeat::~Heartbeat() {
    if (g_current == this) g_current = previous_;
}

Heartbeat* Heartbeat::from_environment(QObject* parent) {
    const QByteArray value = qgetenv(ENVIRONMENT_VARIABLE);
    if (value.isEmpty() || value == "0") return nullptr;
    return new Heartbeat(parent);
}

Heartbeat* Heartbeat::current() { return g_current; }

void Heartbeat::mark() {
    last_ns_ = clock_.nsecsElapsed();
    longest_ms_ = 0.0;
}

void Heartbeat::beat() {
    const qint64 now = clock_.nsecsElapsed();
    const double gap_ms = static_cast<double>(now - last_ns_) / 1e6;
    last_ns_ = now;
    longest_ms_ = std::max(longest_ms_, gap_ms);
    if (gap_ms > LOGGED_GAP_MS) {
        char line[80];
        std::snprintf(line, sizeof line, "[heartbeat] GUI thread held for %.1f ms", gap_ms);
        diagnostic(line);
    }
}

}  // namespace kvr::shell

#pragma once
// Stand-ins, written from what the track panes need of them, for pieces whose own issues come later: the polar
// request of the polar-pattern measurement and the Polar Pattern window (which opens empty and emits `finished`
// when closed). Each is replaced in place by its own issue. GUI thread only.
#include <QDialog>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace kvr::views {

// The polar request of a track: what the polar index says about its mode.
struct PolarEntry {
    bool runs = false;
    std::optional<QString> skipped_reason;
};
struct PolarRequest {
    PolarEntry entry;
    bool operator==(const PolarRequest& other) const {
        return entry.runs == other.entry.runs && entry.skipped_reason == other.entry.skipped_reason;
    }
};

// The track's polar-pattern window (non-modal dialog); shows nothing yet.
class PolarPatternWindow : public QDialog {
    Q_OBJECT
public:
    explicit PolarPatternWindow(QWidget* parent) : QDialog(parent) {}
    void set_request(const PolarRequest& request) { request_ = request; }
    const std::optional<PolarRequest>& request() const { return request_; }

private:
    std::optional<PolarRequest> request_;
};

}  // namespace kvr::views

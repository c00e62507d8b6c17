#pragma once
// The Ambisonics window: plays a Pellavine recording (or its live capture) over headphones as heard where the
// array stood in the 3QUEST measurement room, shown as a 3-D scene whose view turns the sound with it.
// Application-modal, deletes itself when closed; owns its one player for its whole life.
// GUI thread only. The player renders in its own audio callbacks; the window hands it whole values and polls
// it every TICK_MS. Handlers catch what they throw and report it (failure hooks); device failures are shown in
// the status line.
#include <QDialog>
#include <QPointer>

#include <Qt3DCore/QEntity>
#include <QVariantList>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ambisonics/ambisonics.h"
#include "ambisonics/window/scene_builder.h"
#include "ambisonics/window/window_player.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QShortcut;
class QSlider;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace Qt3DCore {
class QEntity;
class QNode;
}  // namespace Qt3DCore

namespace kvr::views {
class CascadingComboBox;
}

namespace kvr::ambisonics_window {

class LookView;

inline const QString FILE_SOURCE = QStringLiteral("file");
inline const QString LIVE = QStringLiteral("live");
inline const QString DEFAULT_SECTION = QStringLiteral("360 Distractor");
inline constexpr std::array<int, 2> GAIN_DB_RANGE{-24, 24};
inline constexpr int GAIN_DB_DEFAULT = 6;

// A playable part: (name or none for the whole recording, start, end), samples at SAMPLE_RATE, end exclusive.
struct PlayablePart {
    std::optional<std::string> name;
    long long start;
    long long end;
};

class AmbisonicsWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int TICK_MS = 33;
    // The rendering last chosen in any Ambisonics window of this run.
    static inline std::string _last_render_mode{ambisonics::RENDER_BINAURAL};

    // `player`: none builds the real player on the process's PortAudio backend (its failures propagate).
    AmbisonicsWindow(QWidget* parent, std::optional<ambisonics::AmbisonicsTrack> track,
                     std::vector<ambisonics::InputChoice> inputs, std::vector<ambisonics::OutputChoice> outputs,
                     int input_index = 0, int output_index = 0, std::unique_ptr<WindowPlayer> player = nullptr);
    ~AmbisonicsWindow() override;

    void done(int result) override;
    void toggle_play();
    bool is_live_source() const;
    // Source names playing at the playhead.
    std::set<std::string> playing_sources() const;

    // ---- private operations and state, reachable from tests
    void _build_ui(int input_index, int output_index);
    void _retranslate_ui();
    void _fill_audio_combo();
    std::optional<int> _current_output() const;
    std::optional<ambisonics::InputChoice> _current_input() const;
    void _on_source_changed();
    void _on_input_changed();
    void _on_output_changed();
    void _fill_render_combo();
    void _on_render_changed();
    void _on_gain_changed(int db);
    void _update_volume_label();
    void _report_error();
    void _set_hint();
    void _update_transport();
    void _on_seek_pressed();
    void _on_seek_moved();
    void _on_seek_released();
    void _tick();
    void _apply_camera();
    void _update_heading();
    void _on_view_key(QKeyEvent* event);
    void _update_sources();
    // Sets up the room view (view, root, scene, camera, container) and adds it to the main layout.
    void _build_view(QVBoxLayout* layout);

    std::optional<ambisonics::AmbisonicsTrack> _track;
    std::vector<ambisonics::InputChoice> _inputs;
    std::vector<ambisonics::OutputChoice> _outputs;
    std::unique_ptr<WindowPlayer> _player;
    std::vector<PlayablePart> _parts;
    std::optional<double> _front;
    QVariantList _source;  // empty: none
    bool _scrubbing = false;
    std::map<std::string, std::pair<std::vector<long long>, std::vector<long long>>> _spans;
    std::optional<std::set<std::string>> _lit;

    QLabel* _audio_label = nullptr;
    QComboBox* audio_combo = nullptr;
    QLabel* _input_label = nullptr;
    QComboBox* input_combo = nullptr;
    QLabel* _output_label = nullptr;
    QComboBox* output_combo = nullptr;
    QLabel* _render_label = nullptr;
    views::CascadingComboBox* render_combo = nullptr;
    QLabel* _volume_label = nullptr;
    QSlider* volume_slider = nullptr;
    QLabel* _volume_value = nullptr;
    QPushButton* reset_btn = nullptr;
    LookView* view = nullptr;           // a child of its 3-D window, which _container owns
    QPointer<Qt3DCore::QEntity> _root;  // owned by the view once it shows, else deleted with the window
    std::vector<Qt3DCore::QNode*> _scene_nodes;
    std::vector<std::pair<std::string, SourceDot>> _dots;
    QWidget* _container = nullptr;
    QToolButton* play_btn = nullptr;
    QLabel* time_label = nullptr;
    QSlider* seek_slider = nullptr;
    QLabel* heading_label = nullptr;
    QLabel* sources_label = nullptr;
    QLabel* status_label = nullptr;
    QTimer* _timer = nullptr;
    QShortcut* _space = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// The track at SAMPLE_RATE (the same track when it is already there), sections and spans rescaled.
std::optional<ambisonics::AmbisonicsTrack> _track_at_rate(std::optional<ambisonics::AmbisonicsTrack> track);
// The sections (or the whole recording) whose Z capsule is live.
std::vector<PlayablePart> _playable_parts(const std::optional<ambisonics::AmbisonicsTrack>& track);
// "m:ss" of a time in seconds (negative counts as 0; no hours field).
QString _fmt_time(double sec);

}  // namespace kvr::ambisonics_window

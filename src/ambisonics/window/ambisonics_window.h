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
    // `player`: none builds the real player on the process's PortAudio backend (its failures propagate).
    AmbisonicsWindow(QWidget* parent, std::optional<ambisonics::AmbisonicsTrack> track,
                     std::vector<ambisonics::InputChoice> inputs, std::vector<ambisonics::OutputChoice> outputs,
                     int input_index = 0, int output_index = 0, std::unique_ptr<WindowPlayer> player = nullptr);
    ~AmbisonicsWindow() override;

    void done(int result) override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class AmbisonicsWindowInternals;  // tests' view of the state and the steps (*_internal.h)

    static constexpr int TICK_MS = 33;
    // The rendering last chosen in any Ambisonics window of this run.
    static inline std::string last_render_mode_{ambisonics::RENDER_BINAURAL};

    void toggle_play();
    bool is_live_source() const;
    // Source names playing at the playhead.
    std::set<std::string> playing_sources() const;
    void build_ui(int input_index, int output_index);
    void retranslate_ui();
    void fill_audio_combo();
    std::optional<int> current_output() const;
    std::optional<ambisonics::InputChoice> current_input() const;
    void on_source_changed();
    void on_input_changed();
    void on_output_changed();
    void fill_render_combo();
    void on_render_changed();
    void on_gain_changed(int db);
    void update_volume_label();
    void report_error();
    void set_hint();
    void update_transport();
    void on_seek_pressed();
    void on_seek_moved();
    void on_seek_released();
    void tick();
    void apply_camera();
    void update_heading();
    void on_view_key(QKeyEvent* event);
    void update_sources();
    // Sets up the room view (view, root, scene, camera, container) and adds it to the main layout.
    void build_view(QVBoxLayout* layout);

    std::optional<ambisonics::AmbisonicsTrack> track_;
    std::vector<ambisonics::InputChoice> inputs_;
    std::vector<ambisonics::OutputChoice> outputs_;
    std::unique_ptr<WindowPlayer> player_;
    std::vector<PlayablePart> parts_;
    std::optional<double> front_;
    QVariantList source_;  // empty: none
    bool scrubbing_ = false;
    std::map<std::string, std::pair<std::vector<long long>, std::vector<long long>>> spans_;
    std::optional<std::set<std::string>> lit_;

    QLabel* audio_label_ = nullptr;
    QComboBox* audio_combo = nullptr;
    QLabel* input_label_ = nullptr;
    QComboBox* input_combo = nullptr;
    QLabel* output_label_ = nullptr;
    QComboBox* output_combo = nullptr;
    QLabel* render_label_ = nullptr;
    views::CascadingComboBox* render_combo = nullptr;
    QLabel* volume_label_ = nullptr;
    QSlider* volume_slider = nullptr;
    QLabel* volume_value_ = nullptr;
    QPushButton* reset_btn = nullptr;
    LookView* view = nullptr;           // a child of its 3-D window, which container_ owns
    QPointer<Qt3DCore::QEntity> root_;  // owned by the view once it shows, else deleted with the window
    std::vector<Qt3DCore::QNode*> scene_nodes_;
    std::vector<std::pair<std::string, SourceDot>> dots_;
    QWidget* container_ = nullptr;
    QToolButton* play_btn = nullptr;
    QLabel* time_label = nullptr;
    QSlider* seek_slider = nullptr;
    QLabel* heading_label = nullptr;
    QLabel* sources_label = nullptr;
    QLabel* status_label = nullptr;
    QTimer* timer_ = nullptr;
    QShortcut* space_ = nullptr;
};

}  // namespace kvr::ambisonics_window

#pragma once
// What the Ambisonics window asks of its player, as one small interface: the real AmbisonicsPlayer by default
// (make_window_player), a recording fake in tests. Every operation is called on the GUI thread; the real
// player renders in its own stream callbacks and receives the head orientation as one whole value.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ambisonics/ambisonics.h"

namespace kvr::audio {
class AudioBackend;
}

namespace kvr::ambisonics_window {

class WindowPlayer {
public:
    virtual ~WindowPlayer() = default;
    virtual void close() = 0;
    virtual void load(const ambisonics::CapsuleArray<float>& capsules) = 0;
    virtual void seek(long long sample) = 0;
    virtual long long position() const = 0;
    virtual long long length() const = 0;
    virtual bool finished() const = 0;
    virtual bool play() = 0;
    virtual void pause() = 0;
    virtual bool is_playing() const = 0;
    virtual bool start_live(const ambisonics::InputChoice& choice) = 0;
    virtual void stop_live() = 0;
    virtual bool is_live() const = 0;
    virtual void set_output_device(std::optional<int> device) = 0;
    // Throws std::invalid_argument for a mode outside RENDER_MODES.
    virtual void set_render_mode(std::string_view mode) = 0;
    // The renderer's current mode name.
    virtual std::string render_mode() const = 0;
    virtual void set_gain_db(double db) = 0;
    virtual void set_front_offset(double azimuth) = 0;
    virtual void set_orientation(const ambisonics::HeadMatrix& head) = 0;
    virtual std::optional<std::string> error() const = 0;
};

// An AmbisonicsPlayer with the shipped calibration on `backend` (borrowed; it must outlive the player). Throws
// what building the renderer throws.
std::unique_ptr<WindowPlayer> make_window_player(audio::AudioBackend& backend);

}  // namespace kvr::ambisonics_window

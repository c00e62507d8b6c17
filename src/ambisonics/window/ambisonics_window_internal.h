#pragma once
// Private helpers of the Ambisonics window, reachable from its tests, and the tests' view of the window's state
// and steps.
#include <QObject>
#include <QString>

#include <map>
#include <set>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ambisonics/ambisonics.h"
#include "ambisonics/window/ambisonics_window.h"
#include "common/failure_hooks.h"

namespace kvr::ambisonics_window {

// A slot body that reports what it throws through the failure hooks instead of letting it reach Qt. Callable
// with exactly the arguments the wrapped body takes, so Qt's connect counts them.
template <class F>
struct Guarded {
    const char* name;
    F f;
    template <class... A>
    auto operator()(A&&... a) const noexcept -> decltype(std::declval<const F&>()(std::forward<A>(a)...), void()) {
        try {
            f(std::forward<A>(a)...);
        } catch (...) {
            failure_hooks::report_unraisable("Exception in Ambisonics window handler", name);
        }
    }
};
template <class F>
Guarded<F> guarded(QObject* /*owner*/, const char* name, F f) {
    return {name, std::move(f)};
}

// Rows [start, end) of the track's capsules, limited to the rows it holds.
ambisonics::CapsuleArray<float> _rows_of(const ambisonics::AmbisonicsTrack& track, long long start, long long end);

using Spans = std::map<std::string, std::pair<std::vector<long long>, std::vector<long long>>>;

// The schedule of the sources SOURCE_STYLE knows: per name, starts ascending and the matching ends.
Spans _build_spans(const std::optional<ambisonics::AmbisonicsTrack>& track);

// Whether a source with these spans plays at sample t (some span with start <= t < end).
bool _plays_at(const std::vector<long long>& starts, const std::vector<long long>& ends, long long t);

// The heading read-out of (pan, tilt, roll) in degrees.
QString _heading_text(double pan, double tilt, double roll);

// The legend's rich text for the scheduled sources, `lit` the playing ones.
QString _legend_html(const Spans& spans, const std::set<std::string>& lit);

// Tests' view of the window's private state and steps: a friend of the window that holds a reference to each of
// its members under the member's own name and forwards each of its steps, so that a test reads
// `inside(w).track_` and calls `inside(w).tick()` while the window keeps them private.
class AmbisonicsWindowInternals {
public:
    explicit AmbisonicsWindowInternals(AmbisonicsWindow& window)
        : window(window),
          track_(window.track_),
          inputs_(window.inputs_),
          outputs_(window.outputs_),
          player_(window.player_),
          parts_(window.parts_),
          front_(window.front_),
          source_(window.source_),
          scrubbing_(window.scrubbing_),
          spans_(window.spans_),
          lit_(window.lit_),
          audio_label_(window.audio_label_),
          audio_combo(window.audio_combo),
          input_label_(window.input_label_),
          input_combo(window.input_combo),
          output_label_(window.output_label_),
          output_combo(window.output_combo),
          render_label_(window.render_label_),
          render_combo(window.render_combo),
          volume_label_(window.volume_label_),
          volume_slider(window.volume_slider),
          volume_value_(window.volume_value_),
          reset_btn(window.reset_btn),
          view(window.view),
          root_(window.root_),
          scene_nodes_(window.scene_nodes_),
          dots_(window.dots_),
          container_(window.container_),
          play_btn(window.play_btn),
          time_label(window.time_label),
          seek_slider(window.seek_slider),
          heading_label(window.heading_label),
          sources_label(window.sources_label),
          status_label(window.status_label),
          timer_(window.timer_),
          space_(window.space_) {}

    static constexpr auto TICK_MS = AmbisonicsWindow::TICK_MS;
    static inline std::string& last_render_mode_ = AmbisonicsWindow::last_render_mode_;

    AmbisonicsWindow& window;
    decltype(AmbisonicsWindow::track_)& track_;
    decltype(AmbisonicsWindow::inputs_)& inputs_;
    decltype(AmbisonicsWindow::outputs_)& outputs_;
    decltype(AmbisonicsWindow::player_)& player_;
    decltype(AmbisonicsWindow::parts_)& parts_;
    decltype(AmbisonicsWindow::front_)& front_;
    decltype(AmbisonicsWindow::source_)& source_;
    decltype(AmbisonicsWindow::scrubbing_)& scrubbing_;
    decltype(AmbisonicsWindow::spans_)& spans_;
    decltype(AmbisonicsWindow::lit_)& lit_;
    decltype(AmbisonicsWindow::audio_label_)& audio_label_;
    decltype(AmbisonicsWindow::audio_combo)& audio_combo;
    decltype(AmbisonicsWindow::input_label_)& input_label_;
    decltype(AmbisonicsWindow::input_combo)& input_combo;
    decltype(AmbisonicsWindow::output_label_)& output_label_;
    decltype(AmbisonicsWindow::output_combo)& output_combo;
    decltype(AmbisonicsWindow::render_label_)& render_label_;
    decltype(AmbisonicsWindow::render_combo)& render_combo;
    decltype(AmbisonicsWindow::volume_label_)& volume_label_;
    decltype(AmbisonicsWindow::volume_slider)& volume_slider;
    decltype(AmbisonicsWindow::volume_value_)& volume_value_;
    decltype(AmbisonicsWindow::reset_btn)& reset_btn;
    decltype(AmbisonicsWindow::view)& view;
    decltype(AmbisonicsWindow::root_)& root_;
    decltype(AmbisonicsWindow::scene_nodes_)& scene_nodes_;
    decltype(AmbisonicsWindow::dots_)& dots_;
    decltype(AmbisonicsWindow::container_)& container_;
    decltype(AmbisonicsWindow::play_btn)& play_btn;
    decltype(AmbisonicsWindow::time_label)& time_label;
    decltype(AmbisonicsWindow::seek_slider)& seek_slider;
    decltype(AmbisonicsWindow::heading_label)& heading_label;
    decltype(AmbisonicsWindow::sources_label)& sources_label;
    decltype(AmbisonicsWindow::status_label)& status_label;
    decltype(AmbisonicsWindow::timer_)& timer_;
    decltype(AmbisonicsWindow::space_)& space_;

    template <class... Args>
    decltype(auto) toggle_play(Args&&... args) {
        return window.toggle_play(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) is_live_source(Args&&... args) {
        return window.is_live_source(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) playing_sources(Args&&... args) {
        return window.playing_sources(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) build_ui(Args&&... args) {
        return window.build_ui(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) retranslate_ui(Args&&... args) {
        return window.retranslate_ui(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) fill_audio_combo(Args&&... args) {
        return window.fill_audio_combo(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) current_output(Args&&... args) {
        return window.current_output(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) current_input(Args&&... args) {
        return window.current_input(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_source_changed(Args&&... args) {
        return window.on_source_changed(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_input_changed(Args&&... args) {
        return window.on_input_changed(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_output_changed(Args&&... args) {
        return window.on_output_changed(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) fill_render_combo(Args&&... args) {
        return window.fill_render_combo(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_render_changed(Args&&... args) {
        return window.on_render_changed(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_gain_changed(Args&&... args) {
        return window.on_gain_changed(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) update_volume_label(Args&&... args) {
        return window.update_volume_label(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) report_error(Args&&... args) {
        return window.report_error(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) set_hint(Args&&... args) {
        return window.set_hint(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) update_transport(Args&&... args) {
        return window.update_transport(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_seek_pressed(Args&&... args) {
        return window.on_seek_pressed(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_seek_moved(Args&&... args) {
        return window.on_seek_moved(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_seek_released(Args&&... args) {
        return window.on_seek_released(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) tick(Args&&... args) {
        return window.tick(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) apply_camera(Args&&... args) {
        return window.apply_camera(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) update_heading(Args&&... args) {
        return window.update_heading(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) on_view_key(Args&&... args) {
        return window.on_view_key(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) update_sources(Args&&... args) {
        return window.update_sources(std::forward<Args>(args)...);
    }
    template <class... Args>
    decltype(auto) build_view(Args&&... args) {
        return window.build_view(std::forward<Args>(args)...);
    }
};

// The internals of `window`, for a test: inside(w).track_, inside(w).tick().
inline AmbisonicsWindowInternals inside(AmbisonicsWindow& window) { return AmbisonicsWindowInternals(window); }

// The track at SAMPLE_RATE (the same track when it is already there), sections and spans rescaled.
std::optional<ambisonics::AmbisonicsTrack> _track_at_rate(std::optional<ambisonics::AmbisonicsTrack> track);

// The sections (or the whole recording) whose Z capsule is live.
std::vector<PlayablePart> _playable_parts(const std::optional<ambisonics::AmbisonicsTrack>& track);

// "m:ss" of a time in seconds (negative counts as 0; no hours field).
QString _fmt_time(double sec);

}  // namespace kvr::ambisonics_window

#pragma once
// AmbisonicsPlayer: plays Pellavine capsule signals (a loaded array or the live kit) through a ViewRenderer to a
// stereo output, for a head orientation the GUI thread keeps changing. It opens its own streams through the
// audio-backend seam: an output stream while it plays or monitors, an input stream while it monitors.
// Thread rules: every public operation is called from one control thread (the GUI thread). The output and input
// callbacks run on the backend's threads and own the renderer under `lock_`; they never allocate, never throw
// (a failure gives a silent buffer and a stored text, see callback_error()) and never wait on the control
// thread. The head matrix is published whole through a sequence lock; front offset, gain, position, finished
// and live are atomics. Streams are opened and closed only on the control thread, never under `lock_`.
#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ambisonics/ambisonics.h"
#include "ambisonics/view_renderer.h"
#include "audio/audio_backend.h"

namespace kvr::ambisonics {

namespace internal {
struct PlayerAccess;
}

class AmbisonicsPlayer {
public:
    static constexpr int LIVE_PRIME = 2 * HOP;
    static constexpr int LIVE_MAX_BACKLOG = 12 * HOP;
    // Rows the live queue holds beyond the backlog limit: the longest input block kept whole (a longer one keeps
    // its newest rows).
    static constexpr int LIVE_BLOCK_LIMIT = 32 * HOP;

    // Without a renderer, a default ViewRenderer (the shipped tables; its errors pass on). `backend` is borrowed
    // and must outlive the player.
    explicit AmbisonicsPlayer(audio::AudioBackend& backend, std::unique_ptr<ViewRenderer> renderer = nullptr);
    ~AmbisonicsPlayer();  // close()
    AmbisonicsPlayer(const AmbisonicsPlayer&) = delete;
    AmbisonicsPlayer& operator=(const AmbisonicsPlayer&) = delete;

    void set_yaw(double yaw);
    void set_orientation(const HeadMatrix& head);
    HeadMatrix orientation() const;
    void set_front_offset(double azimuth);
    double front_offset() const { return front_.load(); }
    // Throws std::invalid_argument "unknown rendering mode '<mode>'"; the renderer keeps its mode then.
    void set_render_mode(std::string_view mode);
    void set_gain_db(double db);
    double gain() const { return gain_.load(); }
    void set_output_device(std::optional<int> device);
    std::optional<int> output_device() const { return device_; }

    // Makes `capsules` (rows x 4: W, L, R, Z at SAMPLE_RATE; 3 columns take Z = 0) the source, from its first row.
    void load(const CapsuleArray<float>& capsules);
    void seek(long long sample);
    long long position() const { return pos_.load(); }
    long long length() const { return src_rows_; }
    bool finished() const { return finished_.load(); }

    bool play();
    void pause();
    bool is_playing() const { return out_ != nullptr; }
    void close();

    bool start_live(const InputChoice& choice);
    void stop_live();
    bool is_live() const { return live_.load(); }

    // "Kind: message" of the last stream that would not open (or of a refused start_live); none after a
    // successful open.
    const std::optional<std::string>& error() const { return error_; }
    // "Kind: message" of the first failure inside a callback since the last play or start_live (the buffer was
    // silenced and the stream went on).
    std::optional<std::string> callback_error() const;

    ViewRenderer& renderer() { return *renderer_; }
    const ViewRenderer& renderer() const { return *renderer_; }

private:
    friend struct internal::PlayerAccess;
    struct Live;

    bool open_output();
    void close_output();
    void out_callback(float* out, unsigned long frames) noexcept;
    void in_callback(const float* in, unsigned long frames) noexcept;
    // Fills `rows` rows of block_ from the live queue; lock_ held.
    void take_live(std::size_t rows);
    // Fills `rows` rows of block_ from the loaded array or zeros; lock_ held.
    void take_loaded(std::size_t rows);
    HeadMatrix read_head() const noexcept;
    void store_callback_error() noexcept;
    void clear_callback_error();

    audio::AudioBackend& backend_;
    std::unique_ptr<ViewRenderer> renderer_;
    std::mutex lock_;

    // The head matrix under a sequence lock: odd while the control thread writes it.
    std::atomic<unsigned> head_seq_ = 0;
    std::array<std::atomic<double>, 9> head_{};
    std::atomic<double> front_ = 0.0;
    std::atomic<double> gain_ = 1.0;
    std::optional<int> device_;
    std::unique_ptr<audio::AudioStream> out_;
    std::unique_ptr<audio::AudioStream> in_;
    std::optional<std::vector<float>> src_;  // guarded by lock_ (rows x 4 contiguous)
    long long src_rows_ = 0;                 // control thread only
    std::atomic<long long> pos_ = 0;         // written under lock_
    std::atomic<bool> finished_ = false;     // written under lock_
    std::atomic<bool> live_ = false;
    std::unique_ptr<Live> q_;           // the live queue; rows and boundaries guarded by lock_
    std::array<int, 4> live_cols_{};    // written before the input stream opens
    int live_channels_ = 0;             // likewise
    std::optional<std::string> error_;  // control thread only

    // Output callback work buffers, made once: HOP rows x 4 in, HOP x 2 out.
    std::vector<float> block_;
    std::vector<float> stereo_;

    // The first callback failure's text: written by the callback holding `cb_error_busy_`, readable once
    // `cb_error_ready_` is set, cleared only while no stream is open.
    std::atomic<bool> cb_error_busy_ = false;
    std::atomic<bool> cb_error_ready_ = false;
    std::array<char, 256> cb_error_{};

    // Test hooks (set only while no stream is open): called under lock_ with each block before it renders, and
    // the count of renderer resets the player made.
    void (*render_hook_)(void* context, const HeadMatrix& head, std::span<const float> block) = nullptr;
    void* render_hook_context_ = nullptr;
    int resets_ = 0;  // guarded by lock_
};

}  // namespace kvr::ambisonics

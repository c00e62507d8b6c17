#pragma once
// A loaded recording and its audio buffer. The record is shared by the file registry, its loader thread, the
// render jobs that read it and duplicated cards; the buffer by everything that reads its rows.
// Thread rules: `cancel` is atomic (any thread sets it, the loader reads it). The buffer's rows are written by
// one thread (the loader or the capture thread) before the count that covers them is published; readers take
// `valid_frames()` (acquire) and read only rows below it. The loader reads only `path`, `key`, `sample_rate`,
// `cancel` and the buffer it was started with, all fixed before it starts. Every other field belongs to the GUI
// thread, apart from what the live take's capture callback owns while `live` (its rows, `loaded_samples`,
// `capture_t0`, `echo_cal_skip` and a pending trim). Render jobs read `loaded_samples`, `live`,
// `echo_cal_state` and `echo_cal_epoch` on their threads, so those are atomics; no writer waits for a job.
// `loading`, `capture_t0`, `echo_cal_trim` and `echo_cal_skip` are atomics as well: the capture callback dates
// the take and takes a trim the GUI thread publishes (after `echo_cal_next`), and the capture thread and its
// tests read them while a take runs.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "dsp/audio_block.h"
#include "mainwindow/records/label_sections.h"

namespace kvr::doa_take {
struct DoaTake;
}

namespace kvr::gui {

// float32 frames x channels, interleaved, zero-filled at allocation (fresh zero pages: no pass of its own).
// Not copyable. Throws std::bad_alloc when frames x channels x 4 bytes overflows or cannot be allocated.
// A recording-sized buffer has a mapping of its own, which its destruction hands to the page-release worker
// (page_release.h): whichever thread drops the last holder, it never waits for the pages to go back.
class AudioBuffer {
public:
    AudioBuffer(std::int64_t frames, int channels);
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    std::int64_t frames() const { return frames_; }
    int channels() const { return channels_; }
    float* data() { return data_; }
    const float* data() const { return data_; }
    // Element count times element size.
    std::size_t byte_size() const { return static_cast<std::size_t>(frames_) * channels_ * sizeof(float); }
    // Every row as a two-dimensional view; the buffer must outlive it.
    dsp::AudioView view() const;
    // A new buffer holding a copy of rows [begin, end) (clamped to the buffer).
    std::shared_ptr<AudioBuffer> copy_rows(std::int64_t begin, std::int64_t end) const;

private:
    std::int64_t frames_;
    int channels_;
    float* data_;
    bool mapped_ = false;  // data_ is a mapping of page_release, else a C library block
};

// A take's echo-calibration state, one of "", "pending", "done" and "failed", held as one atomic value: the GUI
// thread writes it, render jobs read it on their threads.
class EchoCalState {
public:
    EchoCalState() = default;
    EchoCalState(const EchoCalState&) = delete;
    EchoCalState& operator=(const EchoCalState&) = delete;
    // Throws std::invalid_argument for any other text.
    EchoCalState& operator=(std::string_view text);
    std::string_view text() const;
    operator std::string() const { return std::string(text()); }
    bool pending() const { return value_.load(std::memory_order_acquire) == PENDING; }
    friend bool operator==(const EchoCalState& state, std::string_view text) { return state.text() == text; }

private:
    enum : std::uint8_t { NONE, PENDING, DONE, FAILED };
    std::atomic<std::uint8_t> value_{NONE};
};

// An optional number that one thread publishes and another reads without a lock: one atomic word, with a value
// the field never takes (NaN, or the lowest integer) standing for none. Stores release, loads acquire.
template <class T>
class AtomicOptional {
public:
    AtomicOptional() = default;
    AtomicOptional(const AtomicOptional& other) : value_(other.value_.load(std::memory_order_acquire)) {}
    AtomicOptional& operator=(const AtomicOptional& other) { return *this = other.load(); }
    AtomicOptional& operator=(std::optional<T> value) {
        value_.store(value ? *value : none(), std::memory_order_release);
        return *this;
    }
    AtomicOptional& operator=(T value) { return *this = std::optional<T>(value); }
    AtomicOptional& operator=(std::nullopt_t) { return *this = std::optional<T>(); }
    std::optional<T> load() const {
        const T v = value_.load(std::memory_order_acquire);
        return is_none(v) ? std::nullopt : std::optional<T>(v);
    }
    operator std::optional<T>() const { return load(); }
    bool has_value() const { return load().has_value(); }
    explicit operator bool() const { return has_value(); }
    // The value; only when one is set.
    T operator*() const { return *load(); }
    void reset() { *this = std::nullopt; }

private:
    static T none() {
        if constexpr (std::is_floating_point_v<T>)
            return std::numeric_limits<T>::quiet_NaN();
        else
            return std::numeric_limits<T>::min();
    }
    static bool is_none(T v) {
        if constexpr (std::is_floating_point_v<T>)
            return v != v;
        else
            return v == std::numeric_limits<T>::min();
    }
    std::atomic<T> value_{none()};
};

using AudioBufferPtr = std::shared_ptr<AudioBuffer>;
using MonoSamples = std::shared_ptr<const std::vector<float>>;

struct LoadedFile {
    // The record of a file or slot; `key` empty becomes `path`.
    static std::shared_ptr<LoadedFile> make(std::string path, std::string basename, int sample_rate, int n_channels,
                                            AudioBufferPtr audio, std::string key = {});

    std::string path;                             // the file on disk; "<live>/..." for the live slot
    std::string basename;                         // the card's header name
    int sample_rate = 0;                          // Hz
    int n_channels = 0;                           // buffer columns
    AudioBufferPtr audio;                         // absent only on a record not yet given its buffer
    std::string key;                              // the registry key ("x.wav", "x.wav#2", ...)
    std::uint64_t load_id = 0;                    // unique per record made; names its loader's messages
    std::atomic<std::int64_t> loaded_samples{0};  // valid leading rows; see valid_frames / publish_loaded
    std::atomic<bool> loading{false};             // the buffer is still being filled
    std::atomic<bool> cancel{false};              // set to stop the loader or capture
    std::atomic<bool> live{false};                // the capture writes into this record now
    bool capture_is_torvu = true;
    std::optional<std::vector<LabelSection>> sections;
    int section_idx = 0;
    std::optional<std::vector<std::string>> channel_names;
    AtomicOptional<double> capture_t0;  // seconds on the input broker's clock; written by the capture callback
    std::shared_ptr<const doa_take::DoaTake> doa_take;
    std::optional<std::string> echo_ref_path;
    MonoSamples echo_ref_source;
    int echo_ref_source_sr = 0;
    MonoSamples take_echo_ref;
    std::optional<std::string> take_echo_ref_path;
    MonoSamples echo_cal_played;
    EchoCalState echo_cal_state;  // "", "pending", "done" or "failed"
    std::optional<std::int64_t> echo_cal_latency;
    double echo_cal_confidence = 0.0;
    // Frames to drop from the take's start; none: no trim pending. Published for the capture callback.
    AtomicOptional<std::int64_t> echo_cal_trim;
    std::string echo_cal_next;
    std::atomic<std::int64_t> echo_cal_skip{0};   // frames still to drop as they arrive (capture callback)
    std::atomic<std::int64_t> echo_cal_epoch{0};  // +1 each time the take is replaced by a trimmed copy

    // The count of valid rows, read after the rows it covers (acquire).
    std::int64_t valid_frames() const { return loaded_samples.load(std::memory_order_acquire); }
    // Publishes a count once the rows below it are written (release).
    void publish_loaded(std::int64_t frames) { loaded_samples.store(frames, std::memory_order_release); }
    // Rows of the buffer; 0 without one.
    std::int64_t frames() const { return audio ? audio->frames() : 0; }

    // Drops a pending calibration trim from the take's start (see the calibration of live takes).
    void apply_echo_cal_trim();
    // The take's echo reference over [start, end), zero-padded; max(0, end - start) samples.
    std::vector<float> take_echo_ref_slice(std::int64_t start, std::int64_t end) const;
    // The file's name of the 0-based channel, else "Channel <ch>".
    std::string channel_label(int ch) const;
    std::optional<int> channel_index_for_label(const std::string& label) const;
    // "take.wav (12 channels, 48k)".
    std::string display_label() const;
    // The section at `section_idx` clamped into the list; none without sections.
    std::optional<LabelSection> active_section() const;
    // [start, end) of the active section, else of the whole buffer; always within the buffer, end >= start
    // (labels are stored as read, so times before 0, past the end or reversed are clamped here).
    std::pair<std::int64_t, std::int64_t> section_slice() const;
    // The rows of section_slice, sharing the buffer (empty view without one).
    dsp::AudioView section_audio() const;
    // Channels that are exactly 0.0 throughout the active section; empty without a section or rows.
    std::set<int> silent_channels_in_section() const;
};

using LoadedFilePtr = std::shared_ptr<LoadedFile>;

}  // namespace kvr::gui

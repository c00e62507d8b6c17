#pragma once
// The track player: plays one source buffer (mono or stereo) on a two-channel output stream that never runs
// below 48 kHz. A source at or below 48 kHz, or faster than the device accepts, is resampled block by block in
// the output callback; the stream runs without pause and plays silence while paused or empty.
//
// Thread rules: every public operation runs on one control thread (the GUI thread). The output callback runs
// on the backend's audio thread and holds the player's lock for the whole block; control operations hold it
// only while they read and write state, and every stream operation (format query, open, start, stop, close)
// happens outside it. The destructor closes the stream.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_backend.h"
#include "dsp/audio_block.h"
#include "dsp/resampler.h"
#include "dsp/sample_gain.h"

namespace kvr::audio {

// Source audio, shared and read-only: one-dimensional (mono) or frames x channels (the first two columns are
// played; a single column plays as mono). The player keeps the buffer as handed over unless it has more than
// two columns, in which case it keeps a copy of the first two. Its samples are played as a gain reads them
// (dsp::SampleGain: a track's display gain over its raw output), applied in the output callback.
using AudioSource = std::shared_ptr<const dsp::AudioBlock>;

class AudioPlayer {
public:
    static constexpr int OUTPUT_SR = 48000;         // Hz: the lowest stream rate
    static constexpr double BLOCK_SECONDS = 0.085;  // seconds of audio per output block

    // The backend is borrowed and must outlive the player. Opens nothing.
    explicit AudioPlayer(AudioBackend& backend);
    AudioPlayer();  // PortAudio
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Records the output device (none: the default output device), chooses the stream rate anew for the
    // loaded source, and always reopens the stream.
    void set_device(std::optional<int> device_idx);
    std::optional<int> device() const;
    // Sets the source, played through `gain`, with the position at 0; the play flag is unchanged. A rate of 0 or
    // less throws InvalidValueError "bad rates: ..." before anything changes; fractions of a rate are truncated.
    void load_mono(AudioSource audio, double sample_rate, dsp::SampleGain gain = {});
    // As load_mono, but keeps the playhead time, clamped to the new source's end.
    void replace_source(AudioSource audio, double sample_rate, dsp::SampleGain gain = {});
    void seek(double time_seconds);
    void play();
    void pause();
    bool toggle();
    bool is_playing() const;
    double position_seconds() const;
    bool has_source() const;
    // Control thread: why the last attempt to open the output stream failed ("[AudioPlayer] Failed to open
    // stream: ..." was printed), or none when a stream is open or none was tried since close().
    std::optional<std::string> stream_error() const { return stream_error_; }
    // Control thread: the open stream no longer runs (its device went away after it opened, as a sound server
    // that dies): nothing it plays is heard. False without an open stream.
    bool stream_lost() const;
    // Control thread: opens the stream when none is open (a failed open or close() left none) or the open one
    // is lost; true when one runs afterwards, else stream_error() says why.
    bool ensure_stream();
    // Stops and closes the stream; source, position, play flag and device stay.
    void close();

private:
    struct Source {
        AudioSource block;     // the buffer played from
        dsp::SampleGain gain;  // what its samples are read through
        bool stereo = false;
        std::int64_t frames = 0;
        dsp::AudioView rows(std::int64_t begin, std::int64_t count) const;
    };
    // The resampler from the source rate to the stream rate, with every buffer the callback needs, sized
    // when it is built so the callback never allocates.
    struct Resampling {
        resampler::StreamResampler rs;
        std::size_t channels;
        std::int64_t max_in;      // source frames of one refill at most
        std::vector<float> fifo;  // frames at the stream rate not yet written out
        std::int64_t fifo_frames = 0;
        std::vector<float> zeros;   // K - 1 zero frames: the tail flush
        std::vector<float> out;     // one refill's output
        std::vector<float> gained;  // one refill's source frames read through the gain (max_in frames)
        bool flushed = false;
        Resampling(int in_rate, int out_rate, std::size_t channels, std::int64_t block);
    };

    int pick_stream_sr(int sample_rate, std::optional<int> device) const;
    void set_source(AudioSource audio, double sample_rate, bool keep_position, dsp::SampleGain gain);
    void reopen_stream();
    void close_stream();
    void make_rs_locked();
    void reset_rs_locked();
    // Moves at most `frames` frames at the stream rate into `dst` (stereo interleaved) and returns the count.
    std::int64_t rs_take_locked(float* dst, std::int64_t frames);
    void callback(float* out, unsigned long frames) noexcept;
    void direct_locked(float* out, std::int64_t frames);

    AudioBackend& backend_;
    std::unique_ptr<AudioStream> stream_;      // control thread only
    std::optional<std::string> stream_error_;  // control thread only

    mutable std::mutex lock_;  // guards everything below
    std::optional<Source> audio_;
    int sample_rate_ = OUTPUT_SR;
    int stream_sr_ = OUTPUT_SR;
    std::unique_ptr<Resampling> rs_;
    std::int64_t position_ = 0;
    bool playing_ = false;
    std::optional<int> device_;
};

}  // namespace kvr::audio

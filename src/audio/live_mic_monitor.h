#pragma once
// The live mic monitor: hear one track's kit live from the capture device. It subscribes to the input broker,
// copies every captured block on the audio thread into a bounded queue (two broker periods; a full queue drops
// the newest block), runs the queued blocks in batches on its worker thread "LiveMicMonitor" through the
// track's source stream, soft-clips the result (tanh) and feeds the live monitor output.
//
// Thread rules: construct, start, swap_streams, stop and take_error on the owner's thread (the GUI thread).
// The broker callback runs on the audio thread and only converts, copies and puts without blocking. The
// worker holds the streams lock for each batch's chunk call; swap_streams holds it only to exchange the
// stream. The state the worker touches (queue, source stream, error slot) is co-owned by the worker, the
// broker subscription and the monitor; stop waits up to 1.0 s for the worker, and a worker still inside a
// batch then finishes it, closes the source stream itself and ends. The destructor stops and joins the worker,
// so no thread outlives the monitor. The broker and the live monitor are borrowed and must outlive it.
#include <exception>
#include <memory>
#include <thread>

#include "audio/audio_broker.h"
#include "audio/live_monitor.h"
#include "pipeline/source_stream.h"

namespace kvr::audio {

class LiveMicMonitor {
public:
    static constexpr int INPUT_CHANNELS = 12;  // default capture channel count
    static constexpr int SAMPLE_RATE = 48000;  // default capture rate, Hz

    // Subscribes to nothing, builds no stream and starts no thread.
    LiveMicMonitor(InputBroker& broker, LiveMonitor& live_monitor, processors::SourceFactory source_factory,
                   int device_idx, int input_channels = INPUT_CHANNELS, int sample_rate = SAMPLE_RATE);
    ~LiveMicMonitor();
    LiveMicMonitor(const LiveMicMonitor&) = delete;
    LiveMicMonitor& operator=(const LiveMicMonitor&) = delete;

    // Builds the source stream, subscribes to the broker and starts the worker. Throws what the factory or the
    // broker's subscribe throws; the owner then calls stop.
    void start();
    // Replaces the source stream in place: true, or false (one "[mic-monitor:swap] factory raised: " line)
    // when the factory fails, the old stream staying in use. The old stream is closed, not flushed.
    bool swap_streams(const processors::SourceFactory& source_factory);
    // Unsubscribes, waits up to 1.0 s for the worker, closes the source stream (or leaves that to a worker
    // still in a batch) and empties the queue. Any number of calls; never throws.
    void stop() noexcept;
    // The kept failure (worker or intake), cleared by the call; null when none.
    std::exception_ptr take_error();

    int input_channels() const { return input_channels_; }
    int sample_rate() const { return sample_rate_; }

    struct Shared;  // the co-owned state (live_mic_monitor_internal.h)

private:
    InputBroker& broker_;
    const processors::SourceFactory source_factory_;
    const int device_idx_;
    const int input_channels_;
    const int sample_rate_;
    std::shared_ptr<Shared> shared_;
    SubscriberCallback broker_handle_;
    std::thread thread_;  // joined by stop when the worker ends in time, else by the destructor
};

}  // namespace kvr::audio

#pragma once
// The result queue: workers' one way back to the GUI thread. Producers (loader, capture, render and sample
// download threads) post whole messages and never block; the GUI thread takes them all off in order. Unbounded
// FIFO; each producer's messages stay in its order. A message's data belongs to the consumer once posted.
// Producers hold the queue by shared ownership, so a post after the window is gone lands in a queue nobody drains.
// The consumer takes them on a pass of its own: the queue's mutex is the whole hand-over, one the thread checker
// sees. A consumer may set a waker, called when a message lands in an empty queue, so that a pass starts at once
// instead of on the consumer's next periodic tick (the window's 30 ms timer, which stays as the backstop); a
// message posted as one that may wait wakes nothing and is taken by the next pass.
#include <QVariant>

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "dsp/audio_block.h"
#include "mainwindow/base/render_cache_key.h"
#include "registry/plugin_sidecars.h"

namespace kvr::views {
struct SummaryBlocks;
}

namespace kvr::gui {

class AudioBuffer;

// `load_id`: the record of the loader that posted it (LoadedFile::load_id), so that a late message of a closed
// entry never reaches a new entry under the same key (a live take's messages name its slot's record too); 0: any
// entry under the key.
struct LoadProgressMsg {  // "load_progress"
    std::string key;
    std::int64_t samples_so_far = 0;
    std::uint64_t load_id = 0;
};
// The channel names a file's iXML chunk gives, read by its loader before the audio (sent only when there are).
struct ChannelNamesMsg {
    std::string key;
    std::vector<std::string> names;
    std::uint64_t load_id = 0;
};
struct RecordingSidecars;
struct LoadDoneMsg {  // "load_done"
    std::string key;
    std::int64_t total_samples = 0;
    std::uint64_t load_id = 0;
    std::shared_ptr<AudioBuffer> buffer = nullptr;  // the filled buffer of a file of unknown length; else none
    // The files beside the recording, read on the loader's thread; none: the handler reads them (a live take,
    // whose take sidecar is written when it ends).
    std::shared_ptr<const RecordingSidecars> sidecars = nullptr;
    // A live take that ended because its input device stopped delivering: what it captured is the take.
    bool device_lost = false;
};
struct LoadErrorMsg {  // "load_error"
    std::string key;
    std::string msg;
    std::uint64_t load_id = 0;
    // The failure itself (the window words it by its kind): the loader's, when it refused the file, or a take's.
    std::exception_ptr error = nullptr;
};
struct PreparedDisplay;

// Render-job messages carry the id of the job that posted them (unique in the process), so a handler can
// drop messages of a job that is no longer the running one for its key.
struct ChunkMsg {  // "chunk"
    ProcCacheKey cache_key;
    std::int64_t start = 0;  // output frame of the chunk's first frame
    int idx = 0;
    int n_chunks = 1;
    dsp::AudioBlock chunk_data;  // sanitized; 1-D, or frames x output channels
    bool is_last = false;
    std::uint64_t job_id = 0;
    // The job's first message only: the whole output buffer, zeroed on the job's thread (so the GUI thread never
    // allocates one); the GUI thread fills it with the chunks. None: the GUI thread makes it.
    std::shared_ptr<dsp::AudioBlock> output = nullptr;
    // The job's output buffer when the job wrote this chunk into it itself (the GUI thread copies nothing);
    // compared, never read through. With the last chunk of such a job, its display (display_prep.h), made on
    // the job's thread; none: the window prepares it.
    const dsp::AudioBlock* written_into = nullptr;
    std::shared_ptr<const PreparedDisplay> prepared = nullptr;
    // With `written_into`: the chunk's frames, written there (the job's stream may write them straight into the
    // buffer, and `chunk_data` then holds none of them, only the chunk's shape).
    std::size_t written_frames = 0;
    // With `written_into`: the plot summaries' base blocks of the rows this chunk completed, made on the job's
    // thread as it wrote them (the blocks after those of the job's earlier chunks); none: the plots read the rows.
    std::shared_ptr<const views::SummaryBlocks> summary_blocks = nullptr;
};
struct ProcessingErrorMsg {  // "error"
    ProcCacheKey cache_key;
    std::string msg;  // the failure's English, for the log
    std::uint64_t job_id = 0;
    std::exception_ptr error = nullptr;  // the failure itself, which the window words by its kind
};
struct InputErrorMsg {  // "input_error"
    ProcCacheKey cache_key;
    std::string msg;
    std::uint64_t job_id = 0;
};

// A finished buffer made ready for its tracks on a worker (display_prep.h): `job_id` is the render job whose
// output it is (0: none), `token` the preparation's own id.
struct DisplayReadyMsg {  // "display_ready"
    ProcCacheKey cache_key;
    std::uint64_t job_id = 0;
    std::uint64_t token = 0;
    std::shared_ptr<const PreparedDisplay> prepared;
};

// A kit's file that was refused where it was read (a doa_mic_array.json that does not check out), for the window
// to say.
struct KitFileRefusedMsg {  // "kit_file_refused"
    std::string file;
    plugin_sidecars::MicArrayFault fault = plugin_sidecars::MicArrayFault::NotJson;
    std::error_code code;  // an unreadable file's
};

// The sample download's reports, in the order its worker makes them, each naming the batch that made it (a report
// of a batch that is no longer open is dropped): the batch's size in KiB (at least 1), the bytes received so far,
// and its end (`outcome` invalid after complete success, else the failure the plugins part words).
struct SampleTotalMsg {  // "sample_total"
    std::uint64_t batch = 0;
    int total_kib = 0;
};
struct SampleProgressMsg {  // "sample_progress"
    std::uint64_t batch = 0;
    std::int64_t received = 0;
};
struct SampleFinishedMsg {  // "sample_finished"
    std::uint64_t batch = 0;
    QVariant outcome;
};

using ResultMessage = std::variant<LoadProgressMsg, ChannelNamesMsg, LoadDoneMsg, LoadErrorMsg, ChunkMsg,
                                   ProcessingErrorMsg, InputErrorMsg, DisplayReadyMsg, KitFileRefusedMsg,
                                   SampleTotalMsg, SampleProgressMsg, SampleFinishedMsg>;

class ResultQueue {
public:
    // Any thread. `wake` false: a message that may wait for the consumer's next periodic pass (a render's chunk
    // between its first and its last: its window shows its progress only every so often), so it calls no waker;
    // a waking message behind it still starts a pass at once, which takes both.
    void put(ResultMessage message, bool wake = true) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(message));
        if (wake && !woken_ && waker_) {
            woken_ = true;
            waker_();
        }
    }
    // The consumer's thread: `wake` is called on the posting thread, under the queue's lock, when a waking message
    // lands while no pass was woken since the queue was last found or left empty; it must only post (never block
    // or take this queue). None: no waker. Once this returns, the previous waker is never called again, so the
    // consumer clears it before it goes.
    void set_waker(std::function<void()> wake) {
        std::lock_guard lock(mutex_);
        waker_ = std::move(wake);
        woken_ = false;
    }
    // GUI thread: the oldest message, or none when the queue is empty. Never waits.
    std::optional<ResultMessage> take() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) {
            woken_ = false;
            return std::nullopt;
        }
        ResultMessage message = std::move(items_.front());
        items_.pop_front();
        if (items_.empty()) woken_ = false;
        return message;
    }
    // Any thread: whether no message waits.
    bool empty() {
        std::lock_guard lock(mutex_);
        return items_.empty();
    }
    // GUI thread: every message posted so far, oldest first.
    std::vector<ResultMessage> take_all() {
        std::lock_guard lock(mutex_);
        std::vector<ResultMessage> out(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
        items_.clear();
        woken_ = false;
        return out;
    }

private:
    std::mutex mutex_;
    std::deque<ResultMessage> items_;  // guarded by mutex_
    std::function<void()> waker_;      // guarded by mutex_
    bool woken_ = false;               // guarded by mutex_: the waker was called since the queue was last empty
};

}  // namespace kvr::gui

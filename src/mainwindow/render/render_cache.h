#pragma once
// The render cache: every finished render of a track, bounded in bytes and evicted least recently used first,
// shared by all tracks of all cards; the tracks part keeps in it what its tracks show and one render more.
// An entry holds the kit's raw output (never a gain or a normalization) and its peak. Also the key that names
// one render and the sanitizing step every block of kit output passes.
// Ownership: entries share their buffers (a buffer may be held by several entries and by tracks); a stored
// buffer is never written again. Thread rules: the cache belongs to the GUI thread; keys are plain values that
// travel to render workers and back; `_sanitize` may run on any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dsp/audio_block.h"
#include "dsp/sample_gain.h"
#include "mainwindow/base/render_cache_key.h"

namespace kvr::gui {

// The shared, immutable buffer of a render: float32 frames x channels (1-D for a mono output).
using RenderBuffer = std::shared_ptr<const dsp::AudioBlock>;

// One finished render.
struct ProcCacheEntry {
    RenderBuffer buf;   // the raw algorithm output at the pipeline rate
    double peak = 1.0;  // its normalization peak (`peak_normalize_full`)
};

// The bounded, recency-ordered cache. GUI thread only; no operation reports an error.
class RenderCache {
public:
    // 512 MiB: the byte total above which the least recently used entries go.
    static constexpr std::int64_t PROC_CACHE_BYTE_LIMIT = std::int64_t{1} << 29;

    explicit RenderCache(std::int64_t byte_limit = PROC_CACHE_BYTE_LIMIT) : byte_limit_(byte_limit) {}
    RenderCache(const RenderCache&) = delete;
    RenderCache& operator=(const RenderCache&) = delete;

    // The entry, or none on a miss; a hit becomes the most recently used.
    std::optional<ProcCacheEntry> get(const ProcCacheKey& key);
    // Inserts or replaces at the most recently used end, then evicts from the oldest end while the byte total
    // is above the limit and more than one entry remains (the entry just stored always stays).
    void put(const ProcCacheKey& key, RenderBuffer buf, double peak);
    // Removes the entry if present.
    void drop(const ProcCacheKey& key);
    // Removes every entry whose key satisfies `predicate` (collected first, in recency order).
    void drop_by(const std::function<bool(const ProcCacheKey&)>& predicate);
    // Keeps every entry whose key `shown` names and, of the others, the most recently used one; the rest go.
    void keep_shown_and_one(const std::function<bool(const ProcCacheKey&)>& shown);
    // Empties the cache in one step (a plugin reload).
    void clear();
    // Where the buffers of entries that leave go (the window hands them to a worker that frees them); none:
    // they are let go here.
    void set_release(std::function<void(RenderBuffer)> release) { release_ = std::move(release); }

    bool contains(const ProcCacheKey& key) const { return index_.contains(key); }
    std::size_t size() const { return order_.size(); }
    // The sum of the byte sizes of every entry's buffer (a buffer held twice counts twice).
    std::int64_t bytes() const { return bytes_; }
    std::int64_t byte_limit() const { return byte_limit_; }
    // Entries from least to most recently used; reading them moves nothing.
    const std::list<std::pair<ProcCacheKey, ProcCacheEntry>>& entries() const { return order_; }

    // Bytes of all samples of all channels of `buf`, 4 each; 0 for none.
    static std::int64_t byte_size(const RenderBuffer& buf);

private:
    using Order = std::list<std::pair<ProcCacheKey, ProcCacheEntry>>;

    std::int64_t byte_limit_;
    Order order_;  // least recently used first
    std::unordered_map<ProcCacheKey, Order::iterator, ProcCacheKeyHash> index_;
    std::int64_t bytes_ = 0;
    std::function<void(RenderBuffer)> release_;

    void let_go(RenderBuffer buf) const {
        if (release_) release_(std::move(buf));
    }
};

// In place: every non-finite sample replaced as above. True when something was replaced.
using dsp::sanitize_samples;

}  // namespace kvr::gui

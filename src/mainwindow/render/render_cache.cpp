#include "mainwindow/render/render_cache.h"
#include "mainwindow/render/render_cache_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace kvr::gui {

namespace {

void hash_combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t hash_param_value(const plugin_params::ParamValue& value) noexcept {
    std::size_t seed = value.index();
    std::visit(
        [&seed](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                hash_combine(seed, 0);
            } else if constexpr (std::is_same_v<T, double>) {
                hash_combine(seed, std::hash<double>{}(v == 0.0 ? 0.0 : v));  // -0.0 equals 0.0
            } else if constexpr (std::is_same_v<T, plugin_params::Bytes>) {
                const std::string_view bytes(reinterpret_cast<const char*>(v.data()), v.size());
                hash_combine(seed, std::hash<std::string_view>{}(bytes));
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const ziz_calib::Calibration>>) {
                hash_combine(seed, std::hash<const void*>{}(v.get()));
            } else {
                hash_combine(seed, std::hash<T>{}(v));  // integers and EQ records
            }
        },
        value);
    return seed;
}

std::size_t ProcCacheKeyHash::operator()(const ProcCacheKey& key) const noexcept {
    std::size_t seed = std::hash<std::string>{}(key.path);
    hash_combine(seed, std::hash<std::string>{}(key.hw_id));
    hash_combine(seed, std::hash<std::string>{}(key.source_label));
    hash_combine(seed, std::hash<int>{}(key.section_idx));
    hash_combine(seed, key.cfg_sig ? key.cfg_sig->size() + 1 : 0);
    if (key.cfg_sig) {
        for (const auto& [name, value] : *key.cfg_sig) {
            hash_combine(seed, std::hash<std::string>{}(name));
            hash_combine(seed, hash_param_value(value));
        }
    }
    hash_combine(seed, std::hash<int>{}(key.sample_rate));
    return seed;
}

std::int64_t RenderCache::byte_size(const RenderBuffer& buf) {
    return buf ? static_cast<std::int64_t>(buf->data.size() * sizeof(float)) : 0;
}

std::optional<ProcCacheEntry> RenderCache::get(const ProcCacheKey& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    order_.splice(order_.end(), order_, it->second);
    return it->second->second;
}

void RenderCache::put(const ProcCacheKey& key, RenderBuffer buf, double peak) {
    drop(key);
    bytes_ += byte_size(buf);
    order_.emplace_back(key, ProcCacheEntry{std::move(buf), peak});
    index_.emplace(key, std::prev(order_.end()));
    while (bytes_ > byte_limit_ && order_.size() > 1) {
        auto& oldest = order_.front();
        bytes_ -= byte_size(oldest.second.buf);
        RenderBuffer gone = std::move(oldest.second.buf);
        index_.erase(oldest.first);
        order_.pop_front();
        let_go(std::move(gone));
    }
}

void RenderCache::drop(const ProcCacheKey& key) {
    const auto it = index_.find(key);
    if (it == index_.end()) return;
    bytes_ -= byte_size(it->second->second.buf);
    RenderBuffer gone = std::move(it->second->second.buf);
    order_.erase(it->second);
    index_.erase(it);
    let_go(std::move(gone));
}

void RenderCache::drop_by(const std::function<bool(const ProcCacheKey&)>& predicate) {
    std::vector<ProcCacheKey> matching;
    for (const auto& [key, entry] : order_)
        if (predicate(key)) matching.push_back(key);
    for (const auto& key : matching) drop(key);
}

void RenderCache::keep_shown_and_one(const std::function<bool(const ProcCacheKey&)>& shown) {
    std::vector<ProcCacheKey> going;
    bool kept_one = false;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        if (shown(it->first)) continue;
        if (kept_one) going.push_back(it->first);
        kept_one = true;
    }
    for (const auto& key : going) drop(key);
}

void RenderCache::clear() {
    index_.clear();
    for (auto& entry : order_) let_go(std::move(entry.second.buf));
    order_.clear();
    bytes_ = 0;
}

dsp::AudioBlock _sanitize(dsp::AudioBlock chunk) {
    // The common path is one read-only pass; the repair writes only into a block this call owns.
    sanitize_samples(chunk.data);
    return chunk;
}

dsp::AudioBlock _sanitize(std::span<const double> chunk, std::size_t channels, bool one_d) {
    dsp::AudioBlock out;
    out.channels = one_d ? 1 : channels;
    out.one_d = one_d;
    out.data.reserve(chunk.size());
    for (double v : chunk) out.data.push_back(static_cast<float>(v));
    sanitize_samples(out.data);
    return out;
}

}  // namespace kvr::gui

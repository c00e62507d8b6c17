#pragma once
// Feeding plugin streams in tests: the message of what a call throws, a deterministic multichannel signal, a
// run over a list of chunk sizes with the frame counts each call returned, and the counts the block framing
// rule predicts.
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "plugins/plugin_api.h"

namespace kvr::stream_test {

using plugin::PluginError;
using plugin::PluginStream;
using plugin::SampleFrames;

// What f throws: a PluginError's message, another error's marked as such, or "no error".
inline std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const PluginError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return std::string("non-PluginError: ") + e.what();
    }
    return "no error";
}

// A deterministic multichannel test signal: channel c, frame t. Distinct per channel and frame, exact in
// float32 arithmetic of small sums.
inline std::vector<std::vector<float>> signal(int channels, std::size_t frames, int seed = 0) {
    std::vector<std::vector<float>> x(static_cast<std::size_t>(channels), std::vector<float>(frames));
    for (int c = 0; c < channels; ++c)
        for (std::size_t t = 0; t < frames; ++t)
            x[static_cast<std::size_t>(c)][t] =
                static_cast<float>(std::sin(0.01 * static_cast<double>(t) * (c + 1) + seed) * 0.5 + 0.001 * c);
    return x;
}

// Feeds `x` in chunks of the given sizes (repeated until the input is used up), then flushes. Returns every
// output frame in order and the frame counts each call returned (flush last).
struct Outcome {
    SampleFrames out;
    std::vector<std::size_t> counts;
};
inline Outcome run(PluginStream& s, const std::vector<std::vector<float>>& x, const std::vector<std::size_t>& sizes) {
    Outcome r;
    const std::size_t n = x.empty() ? 0 : x[0].size();
    std::size_t pos = 0;
    for (std::size_t k = 0; pos < n; ++k) {
        const std::size_t len = std::min(sizes[k % sizes.size()], n - pos);
        std::vector<std::span<const float>> cols;
        for (const auto& ch : x) cols.emplace_back(ch.data() + pos, len);
        const SampleFrames got = s.chunk(cols);
        r.counts.push_back(got.frames());
        r.out.channels = got.channels;
        r.out.data.insert(r.out.data.end(), got.data.begin(), got.data.end());
        pos += len;
    }
    const SampleFrames tail = s.flush();
    r.counts.push_back(tail.frames());
    r.out.channels = tail.channels;
    r.out.data.insert(r.out.data.end(), tail.data.begin(), tail.data.end());
    return r;
}

// What each chunk and the flush return under the lag rule, for block size `b`.
inline std::vector<std::size_t> expected_counts(std::size_t total, const std::vector<std::size_t>& sizes,
                                                std::size_t b) {
    std::vector<std::size_t> out;
    std::size_t p = 0, q = 0, fed = 0, emitted = 0, pos = 0;
    for (std::size_t k = 0; pos < total; ++k) {
        const std::size_t n = std::min(sizes[k % sizes.size()], total - pos);
        p += n;
        const std::size_t whole = p / b * b;
        q += whole;
        p -= whole;
        const std::size_t ret = std::min(n, q);
        q -= ret;
        fed += n;
        emitted += ret;
        out.push_back(ret);
        pos += n;
    }
    const std::size_t owed = fed - emitted;
    if (owed > 0 && p > 0) q += b;
    out.push_back(owed == 0 ? 0 : std::min(owed, q));
    return out;
}

}  // namespace kvr::stream_test

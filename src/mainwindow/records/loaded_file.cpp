#include "mainwindow/records/loaded_file.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "mainwindow/memory/page_release.h"

namespace kvr::gui {

AudioBuffer::AudioBuffer(std::int64_t frames, int channels) : frames_(frames), channels_(channels), data_(nullptr) {
    if (frames < 0 || channels < 0) throw std::invalid_argument("negative buffer shape");
    const auto max_elements = std::numeric_limits<std::size_t>::max() / sizeof(float);
    if (channels > 0 && static_cast<std::uint64_t>(frames) > max_elements / static_cast<std::uint64_t>(channels))
        throw std::bad_alloc();
    // Both hand out zero pages for large blocks without touching them.
    const std::size_t elements = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    if (elements * sizeof(float) >= page_release::MAPPED_BYTES) {
        data_ = static_cast<float*>(page_release::map_zeroed(elements * sizeof(float)));
        mapped_ = true;
    } else {
        data_ = static_cast<float*>(std::calloc(elements == 0 ? 1 : elements, sizeof(float)));
    }
    if (!data_) throw std::bad_alloc();
}

AudioBuffer::~AudioBuffer() {
    if (mapped_)
        page_release::unmap_later(data_, byte_size());
    else
        std::free(data_);
}

namespace {
constexpr std::string_view ECHO_CAL_TEXTS[] = {"", "pending", "done", "failed"};
}

EchoCalState& EchoCalState::operator=(std::string_view text) {
    for (std::uint8_t v = NONE; v <= FAILED; ++v) {
        if (ECHO_CAL_TEXTS[v] == text) {
            value_.store(v, std::memory_order_release);
            return *this;
        }
    }
    throw std::invalid_argument("unknown echo calibration state: " + std::string(text));
}

std::string_view EchoCalState::text() const { return ECHO_CAL_TEXTS[value_.load(std::memory_order_acquire)]; }

dsp::AudioView AudioBuffer::view() const {
    return {data_, static_cast<std::size_t>(frames_), static_cast<std::size_t>(channels_), false};
}

std::shared_ptr<AudioBuffer> AudioBuffer::copy_rows(std::int64_t begin, std::int64_t end) const {
    begin = std::clamp<std::int64_t>(begin, 0, frames_);
    end = std::clamp<std::int64_t>(end, begin, frames_);
    auto out = std::make_shared<AudioBuffer>(end - begin, channels_);
    if (out->byte_size() > 0)
        std::memcpy(out->data(), data_ + static_cast<std::size_t>(begin) * channels_, out->byte_size());
    return out;
}

std::shared_ptr<LoadedFile> LoadedFile::make(std::string path, std::string basename, int sample_rate, int n_channels,
                                             AudioBufferPtr audio, std::string key) {
    auto record = std::make_shared<LoadedFile>();
    record->path = std::move(path);
    record->basename = std::move(basename);
    record->sample_rate = sample_rate;
    record->n_channels = n_channels;
    record->audio = std::move(audio);
    record->key = key.empty() ? record->path : std::move(key);
    static std::atomic<std::uint64_t> next_load_id{1};
    record->load_id = next_load_id.fetch_add(1, std::memory_order_relaxed);
    return record;
}

void LoadedFile::apply_echo_cal_trim() {
    if (!echo_cal_trim) return;
    const std::int64_t drop = *echo_cal_trim;
    const std::int64_t pos = loaded_samples.load(std::memory_order_relaxed);
    // A negative trim drops nothing (it would read before the buffer).
    const std::int64_t k = std::clamp<std::int64_t>(drop, 0, pos);
    if (live.load()) {
        // On the capture thread: move in place, no allocation; the rest of the trim is skipped as it arrives.
        if (k != 0 && audio)
            std::memmove(audio->data(), audio->data() + static_cast<std::size_t>(k) * audio->channels(),
                         static_cast<std::size_t>(pos - k) * audio->channels() * sizeof(float));
        echo_cal_skip = std::max<std::int64_t>(drop - k, 0);
    } else {
        audio = audio ? audio->copy_rows(k, pos) : std::make_shared<AudioBuffer>(0, n_channels);
        ++echo_cal_epoch;
    }
    publish_loaded(pos - k);
    if (capture_t0 && sample_rate > 0) capture_t0 = *capture_t0 + static_cast<double>(drop) / sample_rate;
    echo_cal_trim.reset();
    echo_cal_state = echo_cal_next;
}

std::vector<float> LoadedFile::take_echo_ref_slice(std::int64_t start, std::int64_t end) const {
    std::vector<float> out(static_cast<std::size_t>(std::max<std::int64_t>(0, end - start)), 0.0f);
    if (!take_echo_ref || start < 0) return out;
    const auto length = static_cast<std::int64_t>(take_echo_ref->size());
    if (start < length) {
        const std::int64_t stop = std::min(end, length);
        if (stop > start) std::copy(take_echo_ref->begin() + start, take_echo_ref->begin() + stop, out.begin());
    }
    return out;
}

std::string LoadedFile::channel_label(int ch) const {
    if (channel_names && ch >= 0 && static_cast<std::size_t>(ch) < channel_names->size() &&
        !(*channel_names)[static_cast<std::size_t>(ch)].empty())
        return (*channel_names)[static_cast<std::size_t>(ch)];
    return "Channel " + std::to_string(ch);
}

std::optional<int> LoadedFile::channel_index_for_label(const std::string& label) const {
    for (int ch = 0; ch < n_channels; ++ch)
        if (label == channel_label(ch) || label == "Channel " + std::to_string(ch)) return ch;
    return std::nullopt;
}

std::string LoadedFile::display_label() const {
    return basename + " (" + std::to_string(n_channels) + (n_channels == 1 ? " channel, " : " channels, ") +
           std::to_string(sample_rate / 1000) + "k)";
}

std::optional<LabelSection> LoadedFile::active_section() const {
    if (!sections || sections->empty()) return std::nullopt;
    const int last = static_cast<int>(sections->size()) - 1;
    return (*sections)[static_cast<std::size_t>(std::clamp(section_idx, 0, last))];
}

std::pair<std::int64_t, std::int64_t> LoadedFile::section_slice() const {
    const std::int64_t rows = frames();
    const std::optional<LabelSection> section = active_section();
    if (!section) return {0, rows};
    const std::int64_t start = std::clamp<std::int64_t>(section->start_sample, 0, rows);
    return {start, std::clamp<std::int64_t>(section->end_sample, start, rows)};
}

dsp::AudioView LoadedFile::section_audio() const {
    if (!audio) return {nullptr, 0, static_cast<std::size_t>(std::max(n_channels, 0)), false};
    const auto [start, end] = section_slice();
    return audio->view().rows(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
}

std::set<int> LoadedFile::silent_channels_in_section() const {
    std::set<int> silent;
    if (!active_section() || frames() == 0) return silent;
    const dsp::AudioView rows = section_audio();
    for (std::size_t c = 0; c < rows.channels; ++c) {
        bool all_zero = true;
        for (std::size_t f = 0; f < rows.frames && all_zero; ++f) all_zero = rows.at(f, c) == 0.0f;
        if (all_zero) silent.insert(static_cast<int>(c));
    }
    return silent;
}

}  // namespace kvr::gui

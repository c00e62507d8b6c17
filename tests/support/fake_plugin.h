#pragma once
// A scripted plugin interface for the tests: whole blocks of B frames, output k of frame f is
// (k + 1) * sum_i (i + 1) * input_i[f] (+ an optional per-frame offset), all outputs together when polyphonic.
// Records every stream it opens (configuration, rate) and every chunk length it is fed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugins/plugin_api.h"

namespace kvr::pipeline_test {

struct FakeLog {
    std::vector<std::optional<plugin_params::ParamConfig>> opened_configs;
    std::vector<int> opened_rates;
    std::vector<int> opened_outputs;
    std::vector<std::size_t> chunk_lengths;
    std::vector<std::vector<std::vector<float>>> chunk_inputs;  // per chunk call: the columns fed
    int flushes = 0;
    int closes = 0;
    bool keep_inputs = false;
};

class FakeStream final : public plugin::PluginStream {
public:
    FakeStream(const plugin::PluginInfo& info, int output, int rate, int block, std::shared_ptr<FakeLog> log)
        : info_(info), output_(output), rate_(rate), block_(block), log_(std::move(log)) {}

    int sample_rate() const override { return rate_; }
    int block_size() const override { return block_; }

    plugin::SampleFrames chunk(std::span<const std::span<const float>> columns) override {
        const std::size_t n = columns.empty() ? 0 : columns[0].size();
        log_->chunk_lengths.push_back(n);
        if (log_->keep_inputs) {
            std::vector<std::vector<float>> cols;
            for (auto c : columns) cols.emplace_back(c.begin(), c.end());
            log_->chunk_inputs.push_back(std::move(cols));
        }
        for (std::size_t f = 0; f < n; ++f) {
            float s = 0.0f;
            for (std::size_t i = 0; i < columns.size(); ++i) s += static_cast<float>(i + 1) * columns[i][f];
            pending_.push_back(s);
        }
        std::size_t whole = (pending_.size() / static_cast<std::size_t>(block_)) * static_cast<std::size_t>(block_);
        return emit(whole);
    }
    plugin::SampleFrames flush() override {
        ++log_->flushes;
        return emit(pending_.size());
    }
    void close() override {
        if (!closed_) ++log_->closes;
        closed_ = true;
    }

private:
    plugin::SampleFrames emit(std::size_t n) {
        const int width = info_.polyphonic ? info_.nb_algo_outputs : 1;
        plugin::SampleFrames out;
        out.channels = static_cast<std::size_t>(width);
        for (std::size_t f = 0; f < n; ++f) {
            for (int k = 0; k < width; ++k) {
                const int o = info_.polyphonic ? k : output_;
                out.data.push_back(static_cast<float>(o + 1) * pending_[f]);
            }
        }
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        return out;
    }

    plugin::PluginInfo info_;
    int output_;
    int rate_;
    int block_;
    std::shared_ptr<FakeLog> log_;
    std::vector<float> pending_;
    bool closed_ = false;
};

class FakePlugin final : public plugin::Plugin {
public:
    explicit FakePlugin(plugin::PluginInfo info, int block = 128)
        : info_(std::move(info)), block_(block), log_(std::make_shared<FakeLog>()) {}

    const plugin::PluginInfo& info() const override { return info_; }
    std::unique_ptr<plugin::PluginStream> open_stream(int output_channel,
                                                      const std::optional<plugin_params::ParamConfig>& config,
                                                      std::optional<int> sample_rate) const override {
        const int rate = sample_rate && *sample_rate ? *sample_rate : info_.sample_rate;
        log_->opened_configs.push_back(config);
        log_->opened_rates.push_back(rate);
        log_->opened_outputs.push_back(output_channel);
        return std::make_unique<FakeStream>(info_, output_channel, rate, block_, log_);
    }
    void close() override { ++close_count; }
    std::string to_string() const override { return "<FakePlugin " + info_.version + ">"; }

    FakeLog& log() const { return *log_; }
    int close_count = 0;

private:
    plugin::PluginInfo info_;
    int block_;
    std::shared_ptr<FakeLog> log_;
};

// An interface description with the usual defaults: n inputs, `outputs` outputs named "Out 1".., all rates.
inline plugin::PluginInfo fake_info(const std::string& version, int n_inputs, int outputs = 1, bool poly = false,
                                    std::vector<int> rates = {16000, 32000, 48000}) {
    plugin::PluginInfo i;
    i.version = version;
    i.name = "Fake";
    i.category = "Fakes";
    i.supported_rates = rates;
    i.sample_rate = rates.back();
    i.n_inputs = n_inputs;
    i.nb_algo_outputs = outputs;
    i.polyphonic = poly;
    for (int k = 0; k < n_inputs; ++k) {
        i.wav_channels.push_back(k);
        i.torvu_channels.push_back(k);
        i.audiodev_channels.push_back(k);
        i.loopback_channels.push_back(15);
    }
    for (int k = 0; k < outputs; ++k) i.output_names.push_back("Out " + std::to_string(k + 1));
    return i;
}

inline std::shared_ptr<FakePlugin> make_fake(const std::string& version, int n_inputs, int outputs = 1,
                                             bool poly = false, std::vector<int> rates = {16000, 32000, 48000},
                                             int block = 128) {
    return std::make_shared<FakePlugin>(fake_info(version, n_inputs, outputs, poly, std::move(rates)), block);
}

}  // namespace kvr::pipeline_test

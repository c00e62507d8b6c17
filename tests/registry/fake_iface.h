#pragma once
// A plugin interface made of a PluginInfo alone, for registry tests: the registry only reads attributes, so
// opening a stream is refused. Optionally reports a calibration take's channel count.
#include <memory>
#include <optional>
#include <string>

#include "plugins/plugin_api.h"
#include "registry/kit_registry.h"

namespace kvr::kit_registry_test {

class FakeIface final : public plugin::Plugin, public kit_registry::TakeChannelsSource {
public:
    explicit FakeIface(plugin::PluginInfo info, std::optional<int> take = std::nullopt)
        : info_(std::move(info)), take_(take) {}
    const plugin::PluginInfo& info() const override { return info_; }
    std::unique_ptr<plugin::PluginStream> open_stream(int, const std::optional<plugin_params::ParamConfig>&,
                                                      std::optional<int>) const override {
        throw plugin::PluginError("fake interface: no streams");
    }
    void close() override {}
    std::string to_string() const override { return "<FakeIface " + info_.name + ">"; }
    std::optional<int> take_channels() const override { return take_; }

private:
    plugin::PluginInfo info_;
    std::optional<int> take_;
};

// An interface of group `category` named `name` in build `version`, with n inputs on channels 0..n-1.
inline std::shared_ptr<FakeIface> make_iface(std::string category, std::string name, std::string version = "1.0",
                                             int n = 2, std::optional<int> take = std::nullopt) {
    plugin::PluginInfo info;
    info.category = std::move(category);
    info.name = std::move(name);
    info.version = std::move(version);
    info.abi_version = 3;
    info.supported_rates = {16000, 48000};
    info.sample_rate = 48000;
    info.n_inputs = n;
    info.nb_algo_outputs = 1;
    info.output_names = {"Beam"};
    info.output_descriptions = {""};
    for (int i = 0; i < n; ++i) {
        info.torvu_channels.push_back(i);
        info.wav_channels.push_back(i);
        info.audiodev_channels.push_back(i);
        info.loopback_channels.push_back(15);
        info.mic_inputs.push_back(i);
    }
    info.n_mic_inputs = n;
    return std::make_shared<FakeIface>(std::move(info), take);
}

}  // namespace kvr::kit_registry_test

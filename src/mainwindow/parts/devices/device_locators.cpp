// Locating the maker's capture devices by the names they report: the Torvu raw endpoint for the live DoA
// windows, a DoA camera's own capture device, and a maker device in a processed mode for the raw-mode offer.
#include <algorithm>
#include <exception>

#include "common/diagnostics.h"
#include "mainwindow/parts/devices/device_input_picker.h"
#include "mainwindow/parts/devices/device_selection.h"
#include "mainwindow/parts/devices/device_selection_internal.h"

namespace kvr::gui {

namespace {

bool has_raw_hint(const std::string& name) {
    return lower_text(name).find(KELVARINTH_RAW_DEVICE_HINT) != std::string::npos;
}

}  // namespace

std::vector<CaptureDeviceRecord> InputPicker::_enumerate_capture_devices() const {
    std::vector<CaptureDeviceRecord> out;
    try {
        const std::vector<audio::HostApiInfo> host_apis = common_.backend().host_apis();
        for (const audio::DeviceInfo& device : common_.backend().devices()) {
            if (device.max_input_channels <= 0) continue;
            const bool known_api = device.host_api >= 0 && device.host_api < static_cast<int>(host_apis.size());
            std::string api = known_api ? host_apis[static_cast<std::size_t>(device.host_api)].name : std::string();
            const bool raw = platform::is_raw_capture_device_for(common_.environment.os, device.name, api);
            out.push_back({device.index, device.name, std::move(api), device.max_input_channels, raw});
        }
    } catch (const std::exception& e) {
        diagnostic(std::string("[recorder] device query failed: ") + e.what());
        return {};
    }
    return out;
}

DeviceChoice InputPicker::find_kelvarinth_raw_wkm() {
    constexpr int W = RECORDER_INPUT_CHANNELS;
    const std::vector<CaptureDeviceRecord> rows = _enumerate_capture_devices();
    for (const CaptureDeviceRecord& row : rows)
        if (row.is_raw && row.max_in_channels >= W && has_raw_hint(row.name))
            return _wkm_or_wasapi(row.index, row.name, W);
    for (const CaptureDeviceRecord& row : rows)
        if (row.is_raw && row.max_in_channels >= W) {
            diagnostic("[recorder] name hint '" + std::string(KELVARINTH_RAW_DEVICE_HINT) +
                       "' missed; falling back to raw capture endpoint idx=" + std::to_string(row.index) + " name='" +
                       row.name + "' max_in=" + std::to_string(row.max_in_channels));
            return _wkm_or_wasapi(row.index, row.name, W);
        }
    for (const CaptureDeviceRecord& row : rows)
        if (!row.is_raw && row.max_in_channels >= W && has_raw_hint(row.name)) {
            diagnostic("[recorder] no RAW endpoint for '" + row.name +
                       "'; using non-raw idx=" + std::to_string(row.index) + " [" + row.hostapi_name +
                       "] max_in=" + std::to_string(row.max_in_channels) +
                       ". Capture may be resampled or processed by the OS mixer.");
            return {row.index, row.name};
        }
    std::vector<std::pair<int, std::string>> signature;
    for (const CaptureDeviceRecord& row : rows) signature.emplace_back(row.max_in_channels, row.name);
    if (signature != last_no_raw_log_sig_) {
        last_no_raw_log_sig_ = signature;
        std::string visible;
        for (const CaptureDeviceRecord& row : rows) {
            if (!visible.empty()) visible += ", ";
            visible += "#" + std::to_string(row.index) + " '" + row.name + "'(" + std::to_string(row.max_in_channels) +
                       "ch)[" + row.hostapi_name + "]" + (row.is_raw ? "" : " non-raw");
        }
        diagnostic("[recorder] no Kelvarinth Raw found (wanted >= " + std::to_string(W) +
                   "ch). Visible capture devices: " + visible);
    }
    return {};
}

DeviceChoice InputPicker::find_doa_capture_device(const std::optional<std::string>& hint, int want_channels) const {
    const std::string fragment = device_key_text(hint.value_or(""));
    if (fragment.empty()) return {};
    const auto [apis, devices, error] = common_.query_devices();
    if (!error.empty()) {
        diagnostic("[doa-cam] audio device query failed: " + error);
        return {};
    }
    std::vector<std::string> order;
    for (const std::string& api :
         {device_key_text(doa_audio_host_api_), lower_text(platform::raw_capture_hostapi_for(common_.environment.os)),
          lower_text(platform::preferred_output_hostapi_for(common_.environment.os))})
        if (!api.empty() && std::find(order.begin(), order.end(), api) == order.end()) order.push_back(api);
    struct Candidate {
        int index;
        std::string name;
        std::string api;
    };
    std::vector<Candidate> candidates;
    for (const audio::DeviceInfo& d : devices) {
        if (d.max_input_channels < want_channels || lower_text(d.name).find(fragment) == std::string::npos) continue;
        const int api = d.host_api < 0 ? 0 : d.host_api;
        candidates.push_back({d.index, d.name, api < static_cast<int>(apis.size()) ? apis[api].name : std::string()});
    }
    auto found = [&](const Candidate& c, const std::string& why) -> DeviceChoice {
        diagnostic("[doa-cam] audio device '" + c.name + "' idx=" + std::to_string(c.index) + " [" + c.api + "] (" +
                   why + ")");
        return {c.index, c.name};
    };
    for (const std::string& api : order)
        for (const Candidate& c : candidates)
            if (device_key_text(c.api) == api) return found(c, std::to_string(want_channels) + "ch wanted");
    if (!candidates.empty()) return found(candidates.front(), "no preferred host API matched");
    diagnostic("[doa-cam] no capture device matching '" + hint.value_or("") +
               "' with >= " + std::to_string(want_channels) + " channels");
    return {};
}

DeviceChoice InputPicker::_find_kelvarinth_non_raw_wdm() const {
    const std::vector<CaptureDeviceRecord> rows = _enumerate_capture_devices();
    std::vector<std::string> names;
    for (const CaptureDeviceRecord& row : rows) names.push_back(lower_text(row.name));
    auto shortened_copy = [&](const std::string& low) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& other) {
            return other.size() > low.size() && other.starts_with(low);
        });
    };
    for (bool raw_pass : {true, false})
        for (const CaptureDeviceRecord& row : rows) {
            if (row.is_raw != raw_pass) continue;
            const std::string low = lower_text(row.name);
            if (shortened_copy(low) || _is_orv_device_name(row.name)) continue;
            if (low.find(KELVARINTH_DEVICE_HINT) != std::string::npos &&
                low.find(KELVARINTH_RAW_DEVICE_HINT) == std::string::npos)
                return {row.index, row.name};
        }
    return {};
}

}  // namespace kvr::gui

#pragma once
// A recording stand-in for the Ambisonics window's player: it logs every call in a log that outlives it (the
// window deletes itself, and its player, when closed), plays a loaded array by moving its position on demand,
// and fails to open its streams when told to.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ambisonics/window/window_player.h"

namespace kvr::ambisonics_window::test {

struct PlayerLog {
    std::vector<std::string> calls;  // operation names, in order
    std::vector<ambisonics::HeadMatrix> heads;
    std::vector<double> gains;
    std::vector<double> fronts;
    std::vector<long long> seeks;
    std::vector<std::size_t> loads;  // rows of each load
    std::vector<std::string> modes;
    std::vector<std::optional<int>> devices;
    std::vector<int> live_devices;
    int closes = 0;
    // Script.
    std::optional<std::string> fail_open;  // the error text of a stream that will not open
    long long position = 0;
    long long length = 0;
    bool finished = false;
    bool playing = false;
    bool live = false;
    std::string mode = "beam";
    std::optional<std::string> error;
    int count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
};

class FakeWindowPlayer final : public WindowPlayer {
public:
    explicit FakeWindowPlayer(std::shared_ptr<PlayerLog> log) : log_(std::move(log)) {}
    void close() override {
        log_->calls.push_back("close");
        ++log_->closes;
        log_->playing = log_->live = false;
    }
    void load(const ambisonics::CapsuleArray<float>& capsules) override {
        log_->calls.push_back("load");
        log_->loads.push_back(capsules.rows());
        log_->length = static_cast<long long>(capsules.rows());
        log_->position = 0;
        log_->finished = false;
    }
    void seek(long long sample) override {
        log_->calls.push_back("seek");
        log_->seeks.push_back(sample);
        log_->position = std::clamp(sample, 0LL, log_->length);
        log_->finished = false;
    }
    long long position() const override { return log_->position; }
    long long length() const override { return log_->length; }
    bool finished() const override { return log_->finished; }
    bool play() override {
        log_->calls.push_back("play");
        if (log_->length == 0 && log_->loads.empty()) return false;
        if (log_->position >= log_->length) log_->position = 0;
        log_->finished = false;
        return open();
    }
    void pause() override {
        log_->calls.push_back("pause");
        log_->playing = false;
    }
    bool is_playing() const override { return log_->playing; }
    bool start_live(const ambisonics::InputChoice& choice) override {
        log_->calls.push_back("start_live");
        log_->live_devices.push_back(choice.device);
        log_->live = true;
        if (!open()) return log_->live = false;
        return true;
    }
    void stop_live() override {
        log_->calls.push_back("stop_live");
        if (log_->live) log_->playing = false;
        log_->live = false;
    }
    bool is_live() const override { return log_->live; }
    void set_output_device(std::optional<int> device) override {
        log_->calls.push_back("set_output_device");
        log_->devices.push_back(device);
        if (log_->playing) {
            log_->playing = false;
            open();
        }
    }
    void set_render_mode(std::string_view mode) override {
        log_->calls.push_back("set_render_mode");
        log_->mode = std::string(mode);
        log_->modes.push_back(log_->mode);
    }
    std::string render_mode() const override { return log_->mode; }
    void set_gain_db(double db) override { log_->gains.push_back(db); }
    void set_front_offset(double azimuth) override { log_->fronts.push_back(azimuth); }
    void set_orientation(const ambisonics::HeadMatrix& head) override { log_->heads.push_back(head); }
    std::optional<std::string> error() const override { return log_->error; }

private:
    bool open() {
        log_->error.reset();
        if (log_->fail_open) {
            log_->error = log_->fail_open;
            log_->playing = false;
            return false;
        }
        log_->playing = true;
        return true;
    }
    std::shared_ptr<PlayerLog> log_;
};

}  // namespace kvr::ambisonics_window::test

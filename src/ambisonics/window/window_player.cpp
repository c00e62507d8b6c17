#include "ambisonics/window/window_player.h"

#include "ambisonics/ambisonics_player.h"

namespace kvr::ambisonics_window {

namespace {

class RealPlayer final : public WindowPlayer {
public:
    explicit RealPlayer(audio::AudioBackend& backend) : p_(backend) {}
    void close() override { p_.close(); }
    void load(const ambisonics::CapsuleArray<float>& capsules) override { p_.load(capsules); }
    void seek(long long sample) override { p_.seek(sample); }
    long long position() const override { return p_.position(); }
    long long length() const override { return p_.length(); }
    bool finished() const override { return p_.finished(); }
    bool play() override { return p_.play(); }
    void pause() override { p_.pause(); }
    bool is_playing() const override { return p_.is_playing(); }
    bool start_live(const ambisonics::InputChoice& choice) override { return p_.start_live(choice); }
    void stop_live() override { p_.stop_live(); }
    bool is_live() const override { return p_.is_live(); }
    void set_output_device(std::optional<int> device) override { p_.set_output_device(device); }
    void set_render_mode(std::string_view mode) override { p_.set_render_mode(mode); }
    std::string render_mode() const override {
        return std::string(ambisonics::render_mode_name(p_.renderer().mode.load()));
    }
    void set_gain_db(double db) override { p_.set_gain_db(db); }
    void set_front_offset(double azimuth) override { p_.set_front_offset(azimuth); }
    void set_orientation(const ambisonics::HeadMatrix& head) override { p_.set_orientation(head); }
    std::optional<std::string> error() const override { return p_.error(); }

private:
    ambisonics::AmbisonicsPlayer p_;
};

}  // namespace

std::unique_ptr<WindowPlayer> make_window_player(audio::AudioBackend& backend) {
    return std::make_unique<RealPlayer>(backend);
}

}  // namespace kvr::ambisonics_window

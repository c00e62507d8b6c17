// The Ambisonics window's room scene, run under a virtual X server (xvfb-run) with Mesa's software renderer:
// build_room, the frame time of the view at 1100 x 720 with the full room, two stars lit and the view turning
// one step per frame (median and 95th percentile), and apply_camera plus update_sources per call. Targets:
// build_room at most 100 ms; median frame at most 33 ms on the software renderer; camera plus sources at most
// 0.1 ms per call.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <Qt3DCore/QEntity>
#include <Qt3DLogic/QFrameAction>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "ambisonics/window/ambisonics_window.h"
#include "ambisonics/window/ambisonics_window_internal.h"
#include "ambisonics/window/look_view_internal.h"
#include "ambisonics/window/room_scene.h"
#include "audio/fake_audio_backend.h"

using namespace kvr::ambisonics_window;

namespace {

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);

    std::vector<double> builds;
    for (int i = 0; i < 20; ++i) {
        auto root = std::make_unique<Qt3DCore::QEntity>();
        QElapsedTimer t;
        t.start();
        const RoomScene scene = build_room(root.get());
        builds.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::printf("build_room: %.2f ms median, %.2f ms worst of 20 (target 100 ms)\n", percentile(builds, 0.5),
                percentile(builds, 1.0));

    kvr::audio::FakeAudioBackend backend;  // no device: the player stays stopped
    kvr::ambisonics::AmbisonicsTrack track{"Bench", {std::vector<float>(48000 * 4, 0.01f), 4}, 48000};
    track.sources = {{"hats", 0, 48000}, {"front_left", 0, 48000}};
    QPointer<AmbisonicsWindow> window = new AmbisonicsWindow(nullptr, track, {}, {}, 0, 0, make_window_player(backend));
    window->resize(1100, 720);
    window->show();
    std::printf("lit stars: %zu\n", inside(*window).lit_ ? inside(*window).lit_->size() : 0u);

    const int calls = 20000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < calls; ++i) {
        inside(*window).view->state.orientation = QQuaternion::fromAxisAndAngle(0, 1, 0, static_cast<float>(i % 360));
        if (i % 100 == 0) inside(*window).lit_.reset();  // now and then the set changes: the dots and legend are redone
        inside(*window).apply_camera();
        inside(*window).update_sources();
    }
    std::printf("_apply_camera + _update_sources: %.4f ms per call (target 0.1 ms)\n",
                static_cast<double>(t.nsecsElapsed()) / 1e6 / calls);
    // Last: quitting the event loop closes the window.
    std::vector<double> frames;
    auto* action = new Qt3DLogic::QFrameAction(inside(*window).root_);
    inside(*window).root_->addComponent(action);
    QObject::connect(action, &Qt3DLogic::QFrameAction::triggered, [&](float dt) {
        frames.push_back(1000.0 * dt);
        inside(*window).view->turn(0.01);
        if (frames.size() >= 330) app.quit();
    });
    app.exec();
    frames.erase(frames.begin(), frames.begin() + 30);  // start-up frames
    std::printf(
        "frame at 1100 x 720, two stars lit, turning: %.1f ms median, %.1f ms 95th percentile over %zu "
        "frames (target median 33 ms)\n",
        percentile(frames, 0.5), percentile(frames, 0.95), frames.size());

    delete window.data();  // quitting closed it already (it deletes itself when closed)
    return 0;
}

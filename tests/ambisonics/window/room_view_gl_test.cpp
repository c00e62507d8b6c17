// The assembled room as the Ambisonics window shows it, rendered by Mesa under a virtual X server: frames are
// captured from the view's own frame graph and saved in the build tree to be looked at.
#include <gtest/gtest.h>

#include <QColor>
#include <QLabel>
#include <QPointer>

#include <Qt3DRender/QCamera>

#include <random>

#include "ambisonics/window/ambisonics_window.h"
#include "ambisonics/window/ambisonics_window_internal.h"
#include "ambisonics/window/look_view_internal.h"
#include "ambisonics/window/room_model.h"
#include "fake_window_player.h"
#include "room_capture.h"
#include "support/pump_events.h"

namespace kvr::ambisonics_window {
namespace {

using ambisonics::AmbisonicsTrack;

// Where a room point lands in a captured frame (pixels), and whether it is in front of the camera.
std::optional<QPointF> project(LookView& view, const QVector3D& p, const QSize& image) {
    Qt3DRender::QCamera* cam = view.window()->camera();
    const QVector4D clip = cam->projectionMatrix() * cam->viewMatrix() * QVector4D(p, 1.0f);
    if (clip.w() <= 0) return std::nullopt;
    const double x = clip.x() / clip.w(), y = clip.y() / clip.w();
    return QPointF((x + 1) / 2 * image.width(), (1 - y) / 2 * image.height());
}

// Pixels within `radius` of `at` whose hue is within 12 degrees of `colour`'s and that are clearly coloured.
int pixels_of_hue(const QImage& image, QPointF at, int radius, const QColor& colour) {
    int n = 0;
    for (int y = int(at.y()) - radius; y <= int(at.y()) + radius; ++y)
        for (int x = int(at.x()) - radius; x <= int(at.x()) + radius; ++x) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            const QColor c = image.pixelColor(x, y);
            const int dh = std::abs(c.hsvHue() - colour.hsvHue());
            if (c.hsvSaturationF() > 0.35 && c.valueF() > 0.3 && std::min(dh, 360 - dh) <= 12) ++n;
        }
    return n;
}

class RoomViewGl : public ::testing::Test {
protected:
    RoomViewGl() {
        std::mt19937 gen(5);
        std::normal_distribution<float> d(0.0f, 0.05f);
        AmbisonicsTrack t{"Room", {std::vector<float>(48000 * 4 * 4), 4}, 48000};
        for (float& v : t.capsules.values) v = d(gen);
        t.sources = {{"hats", 0, 96000},
                     {"artificial_mouth", 96000, 192000},
                     {"front_left", 96000, 192000},
                     {"front_right", 96000, 192000}};
        log = std::make_shared<test::PlayerLog>();
        window = new AmbisonicsWindow(nullptr, t, {}, {}, 0, 0, std::make_unique<test::FakeWindowPlayer>(log));
        window->show();
        EXPECT_TRUE(kvr::test::pump_until([&] { return inside(*window).view->window()->isExposed(); }));
    }
    ~RoomViewGl() override { delete window.data(); }
    // Moves the playhead and waits for the tick to light what plays there.
    void playhead(long long sample, const std::set<std::string>& lit) {
        log->position = sample;
        ASSERT_TRUE(kvr::test::pump_until([&] { return inside(*window).lit_ == lit; }));
    }
    QImage frame(const char* name) {
        QImage image = test::capture_frame(*inside(*window).view->window());
        EXPECT_FALSE(image.isNull());
        image.save(QStringLiteral(KVR_TEST_BINARY_DIR "/%1.png").arg(name));
        return image;
    }

    std::shared_ptr<test::PlayerLog> log;
    QPointer<AmbisonicsWindow> window;
};

TEST_F(RoomViewGl, TheTalkerLightsWhileItPlays) {
    playhead(1000, {"hats"});
    const QImage lit = frame("ambisonics_room_hats_playing");
    const QVector3D hats(1.33f, 1.1f, 2.4265f);
    const auto at = project(*inside(*window).view, hats, lit.size());
    ASSERT_TRUE(at);
    const QColor green("#43a047");
    EXPECT_GT(pixels_of_hue(lit, *at, 12, green), 40);
    playhead(150000, {"artificial_mouth", "front_left", "front_right"});
    const QImage silent = frame("ambisonics_room_at_rest");
    EXPECT_EQ(pixels_of_hue(silent, *at, 12, green), 0);
    // Turned round: the artificial mouth and the front loudspeakers, their stars lit.
    inside(*window).view->turn(M_PI);
    const QImage behind = frame("ambisonics_room_behind");
    const auto mouth = project(*inside(*window).view, QVector3D(1.33f, 1.0391f, 2.747f), behind.size());
    ASSERT_TRUE(mouth);
    EXPECT_GT(pixels_of_hue(behind, *mouth, 12, QColor("#ab47bc")), 10);
    const auto fl = project(*inside(*window).view, QVector3D(0.5726f, 1.1f, 3.5872f), behind.size());
    ASSERT_TRUE(fl);
    EXPECT_GT(pixels_of_hue(behind, *fl, 10, QColor("#fb8c00")), 10);
    const auto fr = project(*inside(*window).view, QVector3D(2.0874f, 1.1f, 3.5872f), behind.size());
    ASSERT_TRUE(fr);
    EXPECT_GT(pixels_of_hue(behind, *fr, 10, QColor("#fdd835")), 10);
    EXPECT_TRUE(window->grab().save(QStringLiteral(KVR_TEST_BINARY_DIR "/ambisonics_window_room_controls.png")));
}

}  // namespace
}  // namespace kvr::ambisonics_window

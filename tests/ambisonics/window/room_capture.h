#pragma once
// Captures a frame of a Qt 3D window (a widget grab does not see a GL window): hangs a QRenderCapture below the
// deepest node of the window's frame graph (a capture on a branch of its own has no surface, and the RHI
// renderer refuses it), asks for a frame and pumps events until it arrives.
#include <QImage>

#include <Qt3DExtras/Qt3DWindow>
#include <Qt3DRender/QRenderCapture>

#include <memory>

#include "support/pump_events.h"

namespace kvr::ambisonics_window::test {

inline QImage capture_frame(Qt3DExtras::Qt3DWindow& window) {
    // The deepest node of the scene's branch, below its surface selector, viewport and camera.
    Qt3DRender::QFrameGraphNode* leaf = window.activeFrameGraph();
    for (;;) {
        auto* next = leaf->findChild<Qt3DRender::QFrameGraphNode*>(QString(), Qt::FindDirectChildrenOnly);
        if (!next) break;
        leaf = next;
    }
    auto* capture = qobject_cast<Qt3DRender::QRenderCapture*>(leaf);
    if (!capture) capture = new Qt3DRender::QRenderCapture(leaf);
    // The first frames after a change of the graph may come before the scene is uploaded: take the third.
    QImage image;
    for (int i = 0; i < 3; ++i) {
        const QSize size = window.size() * window.devicePixelRatio();
        std::unique_ptr<Qt3DRender::QRenderCaptureReply> reply(capture->requestCapture(QRect(QPoint(0, 0), size)));
        window.requestUpdate();
        if (!kvr::test::pump_until([&] { return reply->isComplete(); })) return {};
        image = reply->image();
    }
    // Qt 3D's RHI renderer on OpenGL hands the frame over bottom row first.
    return image.mirrored(false, true);
}

}  // namespace kvr::ambisonics_window::test

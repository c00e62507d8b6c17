#pragma once
// Source markers of the room scene: a glowing star per source, shown and hidden by its transform's scale (never
// by disabling its entity, which in some Qt 3D versions then never draws).
// GUI thread only.
#include <QVector3D>

namespace Qt3DCore {
class QTransform;
}

namespace kvr::ambisonics_window {

inline constexpr int STAR_POINTS = 5;
inline constexpr double STAR_INNER = 0.42;

class SourceDot {
public:
    // Borrows `transform` (the scene's node list owns it); the dot starts hidden.
    SourceDot(Qt3DCore::QTransform* transform, double radius);
    // Shows (scale radius) or hides (scale 0) the star; a call asking for the current state touches nothing.
    void set_lit(bool on);

    Qt3DCore::QTransform* transform_;
    QVector3D size_;
    bool lit = true;
};

}  // namespace kvr::ambisonics_window

#include "ambisonics/ambisonics.h"

#include "ambisonics/ambisonics_internal.h"

namespace kvr::ambisonics {

HeadMatrix yaw_matrix(double yaw) {
    const double c = std::cos(yaw);
    const double s = std::sin(yaw);
    return HeadMatrix{{{c, s, 0.0}, {-s, c, 0.0}, {0.0, 0.0, 1.0}}};
}

HeadMatrix turn_about_up(const HeadMatrix& head, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    HeadMatrix out{};
    for (std::size_t r = 0; r < 3; ++r) {
        const double f = head[r][0];
        const double l = head[r][1];
        out[r] = {f * c - l * s, f * s + l * c, head[r][2]};
    }
    return out;
}

double _wrap(double a) {
    const double two_pi = 2.0 * M_PI;
    double r = std::fmod(a + M_PI, two_pi);
    if (r < 0.0) r += two_pi;
    if (r >= two_pi) r -= two_pi;
    return r - M_PI;
}

}  // namespace kvr::ambisonics

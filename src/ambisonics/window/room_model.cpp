#include "ambisonics/window/room_model.h"

#include "ambisonics/window/room_model_internal.h"

namespace kvr::ambisonics_window {

const QVector3D LISTENER(static_cast<float>(CROSSING.x),
                         static_cast<float>(MOUTH_HEIGHT - ((MS_Z - MOUTH_Z) / 2) * std::tan(MOUTH_ELEVATION)),
                         static_cast<float>((MOUTH_Z + MS_Z) / 2));

std::optional<SourceStyle> source_style(std::string_view name) {
    for (const SourceStyle& s : SOURCE_STYLE)
        if (s.name == name) return s;
    return std::nullopt;
}

std::array<double, 3> artificial_mouth_position() {
    const double ly = LISTENER.y();
    const double lz = LISTENER.z();
    return {CROSSING.x, ly + (MS_Z - lz) * std::tan(ARTIFICIAL_MOUTH_ELEVATION), MS_Z};
}

std::vector<std::pair<std::string, FloorPos>> speaker_positions() {
    const double dx = SPEAKER_DISTANCE * std::sin(SPEAKER_ANGLE);
    const double dz = SPEAKER_DISTANCE * std::cos(SPEAKER_ANGLE);
    std::vector<std::pair<std::string, FloorPos>> out;
    for (const SpeakerDiagonal& s : SPEAKERS)
        out.emplace_back(std::string(s.name), FloorPos{CROSSING.x + s.x_sign * dx, CROSSING.z + s.z_sign * dz});
    return out;
}

std::array<double, 3> _to_field(const QVector3D& v) {
    return {-static_cast<double>(v.z()), -static_cast<double>(v.x()), static_cast<double>(v.y())};
}

}  // namespace kvr::ambisonics_window

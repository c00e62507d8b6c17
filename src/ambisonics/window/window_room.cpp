#include <QColor>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>

#include <Qt3DCore/QEntity>
#include <Qt3DExtras/QForwardRenderer>
#include <Qt3DRender/QCamera>
#include <Qt3DRender/QCameraLens>

#include <algorithm>
#include <cmath>

#include "ambisonics/window/ambisonics_window.h"
#include "ambisonics/window/ambisonics_window_internal.h"
#include "ambisonics/window/look_view_internal.h"
#include "ambisonics/window/room_model.h"
#include "ambisonics/window/room_model_internal.h"
#include "ambisonics/window/room_scene.h"
#include "common/qt_text/placeholders.h"

namespace kvr::ambisonics_window {

using ambisonics::SAMPLE_RATE;

Spans _build_spans(const std::optional<ambisonics::AmbisonicsTrack>& track) {
    Spans spans;
    if (!track) return spans;
    std::vector<ambisonics::SourceSpan> sorted = track->sources;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    for (const auto& s : sorted) {
        if (!source_style(s.name)) continue;
        auto& [starts, ends] = spans[s.name];
        starts.push_back(s.start);
        ends.push_back(s.end);
    }
    return spans;
}

bool _plays_at(const std::vector<long long>& starts, const std::vector<long long>& ends, long long t) {
    const auto n = std::upper_bound(starts.begin(), starts.end(), t) - starts.begin();
    return std::any_of(ends.begin(), ends.begin() + n, [t](long long e) { return e > t; });
}

QString _heading_text(double pan, double tilt, double roll) {
    struct Part {
        double value;
        const char* positive;
        const char* negative;
    };
    // Marked so that lupdate finds them under the context they are translated in below.
    const Part parts[] = {{pan, QT_TRANSLATE_NOOP("AmbisonicsWindow", "Pan {deg}° left"),
                           QT_TRANSLATE_NOOP("AmbisonicsWindow", "Pan {deg}° right")},
                          {tilt, QT_TRANSLATE_NOOP("AmbisonicsWindow", "Tilt {deg}° up"),
                           QT_TRANSLATE_NOOP("AmbisonicsWindow", "Tilt {deg}° down")},
                          {roll, QT_TRANSLATE_NOOP("AmbisonicsWindow", "Roll {deg}° right"),
                           QT_TRANSLATE_NOOP("AmbisonicsWindow", "Roll {deg}° left")}};
    QStringList out;
    for (const Part& p : parts) {
        const long long deg = std::llrint(p.value);  // the default rounding mode: half to even
        if (deg == 0) continue;
        out << placeholders::fill(QCoreApplication::translate("AmbisonicsWindow", deg > 0 ? p.positive : p.negative),
                                  {{"deg", QString::number(std::llabs(deg))}});
    }
    if (out.isEmpty()) return QCoreApplication::translate("AmbisonicsWindow", "Facing the talker");
    return out.join(QStringLiteral(" · "));
}

QString _legend_html(const Spans& spans, const std::set<std::string>& lit) {
    QStringList pieces;
    for (const SourceStyle& s : SOURCE_STYLE) {
        const std::string name(s.name);
        if (!spans.contains(name)) continue;
        const QString colour = QStringLiteral("%1").arg(s.colour, 6, 16, QLatin1Char('0'));
        const QString code = QString::fromUtf8(s.code.data(), static_cast<int>(s.code.size()));
        if (lit.contains(name))
            pieces << QStringLiteral("<span style='color:#%1'>&#9679;</span>&nbsp;<b>%2</b>").arg(colour, code);
        else
            pieces << QStringLiteral(
                          "<span style='color:#%1'>&#9675;</span>&nbsp;<span style='color:#888888'>%2</span>")
                          .arg(colour, code);
    }
    return pieces.join(QStringLiteral("&nbsp;&nbsp;"));
}

void AmbisonicsWindow::build_view(QVBoxLayout* layout) {
    view = new LookView(guarded(this, "_apply_camera", [this] { apply_camera(); }),
                        guarded(this, "_on_view_key", [this](QKeyEvent* e) { on_view_key(e); }));
    view->window()->defaultFrameGraph()->setClearColor(QColor(20, 22, 26));
    root_ = new Qt3DCore::QEntity();
    RoomScene scene = build_room(root_);
    scene_nodes_ = std::move(scene.nodes);
    dots_ = std::move(scene.dots);
    view->window()->camera()->lens()->setPerspectiveProjection(static_cast<float>(FOV_DEFAULT), 1.7777777777777777f,
                                                               0.03f, 40.0f);
    view->window()->setRootEntity(root_);
    container_ = QWidget::createWindowContainer(view->window(), this);
    container_->setObjectName("_container");
    container_->setMinimumSize(QSize(480, 300));
    container_->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(container_, 1);
}

void AmbisonicsWindow::apply_camera() {
    const auto [front, left, up] = view->axes();
    Qt3DRender::QCamera* cam = view->window()->camera();
    cam->setPosition(LISTENER);
    cam->setViewCenter(LISTENER + front);
    cam->setUpVector(up);
    cam->setFieldOfView(static_cast<float>(view->fov()));
    player_->set_orientation({_to_field(front), _to_field(left), _to_field(up)});
    update_heading();
}

void AmbisonicsWindow::update_heading() {
    if (!view) return;
    const auto [pan, tilt, roll] = view->angles();
    heading_label->setText(_heading_text(pan, tilt, roll));
}

void AmbisonicsWindow::on_view_key(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space)
        toggle_play();
    else if (event->key() == Qt::Key_Escape)
        close();
}

std::set<std::string> AmbisonicsWindow::playing_sources() const {
    std::set<std::string> out;
    if (spans_.empty() || source_.isEmpty() || source_[0].toString() != FILE_SOURCE) return out;
    const long long pos =
        scrubbing_ ? static_cast<long long>(seek_slider->value()) * SAMPLE_RATE / 1000 : player_->position();
    const long long t = pos + source_[1].toLongLong();
    for (const auto& [name, se] : spans_)
        if (_plays_at(se.first, se.second, t)) out.insert(name);
    return out;
}

void AmbisonicsWindow::update_sources() {
    std::set<std::string> lit = playing_sources();
    if (lit_ && *lit_ == lit) return;
    lit_ = lit;
    for (auto& [name, dot] : dots_) dot.set_lit(lit.contains(name));
    sources_label->setVisible(!spans_.empty());
    sources_label->setText(_legend_html(spans_, lit));
}

}  // namespace kvr::ambisonics_window

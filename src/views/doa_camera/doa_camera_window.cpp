// The DoA camera window's construction: attributes, title and flags, the status label, the controls row, the
// canvas and the mark row; the mark row's texts and the clicked direction with the clipboard.
#include "doa/doa_engine.h"
#include "views/doa_camera/doa_camera_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "audio/audio_broker.h"
#include "audio/monotonic_clock.h"
#include "common/errors.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "doa/doa_engine.h"
#include "doa/doa_projection.h"
#include "views/selector/cascading_combo.h"
#include "views/doa_camera/doa_camera_live.h"
#include "views/doa_camera/doa_camera_window_internal.h"

namespace kvr::views {

namespace doa_window_detail {

bool truthy(const nlohmann::ordered_json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number_integer() || v.is_number_unsigned()) return v.get<long long>() != 0;
    if (v.is_number_float()) return v.get<double>() != 0.0;
    if (v.is_string()) return !v.get<std::string>().empty();
    return !v.empty();
}

long long to_int(const nlohmann::ordered_json& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_integer() || v.is_number_unsigned()) return v.get<long long>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d))
            throw InvalidValueError("cannot convert float " + text_forms::float_repr(d) + " to integer");
        return static_cast<long long>(std::trunc(d));
    }
    if (v.is_string()) {
        const std::string s = text_forms::strip(v.get<std::string>());
        std::size_t i = (!s.empty() && (s[0] == '+' || s[0] == '-')) ? 1 : 0;
        const bool digits = i < s.size() && std::all_of(s.begin() + static_cast<long>(i), s.end(),
                                                        [](char c) { return c >= '0' && c <= '9'; });
        if (digits && s.size() - i < 18) return std::stoll(s);
        throw InvalidValueError("invalid literal for int() with base 10: " + text_forms::quoted(v.get<std::string>()));
    }
    throw InvalidValueError("int() argument must be a string or a real number, not '" +
                            std::string(v.is_array() ? "list" : "dict") + "'");
}

}  // namespace doa_window_detail

using doa_window_detail::to_int;
using doa_window_detail::truthy;

std::optional<std::vector<int>> DoaCameraWindow::_cached_camera_indices;
std::map<std::string, int> DoaCameraWindow::_cached_vid_pid_match;

namespace {

const double HOLD_VALUES[] = {0.0, 0.2, 0.3, 0.5, 0.75, 1.0};

}  // namespace

DoaCameraWindow::DoaCameraWindow(QWidget* parent, DeviceProvider device_provider, DoaCameraWindowOptions options,
                                 DoaCameraWindowSeams seams)
    : QDialog(parent),
      kit(options.kit),
      _engine_spec(options.engine_spec ? *options.engine_spec : doa_engine::DEFAULT_SPEC),
      _seams(std::move(seams)) {
    if (options.input_channels && *options.input_channels != 0) _input_channels = *options.input_channels;
    const auto& cols = _engine_spec.input_cols();
    _cardioid_cols = (cols && !cols->empty()) ? *cols : std::vector<int>{1, 3, 5, 7};

    const QString title_kit = QString::fromStdString(options.kit_label.empty() ? kit : options.kit_label);
    setWindowTitle(placeholders::fill(tr("DoA \u2014 {kit}"), {{"kit", title_kit}}));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);

    _device_provider = std::move(device_provider);
    _input_broker = options.input_broker;
    _rescan_callback = std::move(options.rescan_callback);
    _camera_vid_pid = options.camera_vid_pid.value_or("");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    _status_label = new QLabel(tr("Opening mic\u2026"), this);
    _status_label->setObjectName(QStringLiteral("doa_status"));
    _status_label->setStyleSheet(QStringLiteral("color:#c0392b; padding: 0 4px;"));
    _status_label->hide();
    layout->addWidget(_status_label);

    const Json view = options.view_settings.value_or(Json::object());
    auto get = [&](const char* key) -> std::optional<Json> {
        if (!view.is_object() || !view.contains(key)) return std::nullopt;
        return view.at(key);
    };
    _vad = get("vad") ? truthy(*get("vad")) : true;
    const auto n = get("n_speakers");
    _n_speakers = static_cast<int>(std::clamp<long long>((n && truthy(*n)) ? to_int(*n) : 1, 1, 3));
    _ring_allowed = options.ring_allowed;
    const bool ring_module =
        _seams.ring_search_available ? _seams.ring_search_available() : doa_engine::ring_search_available();
    _ring_available = ring_module && _ring_allowed;
    _three_d = _ring_available ? (get("three_d") ? truthy(*get("three_d")) : true) : true;
    _hold_available = _seams.hold_available ? _seams.hold_available() : doa_engine::hold_available();
    _hold_s = _hold_available ? doa_engine::EngineSpec::clamp_hold(get("hold_latency_s").value_or(Json(0.0))) : 0.0;
    _on_view_change = std::move(options.on_view_change);

    auto* controls = new QHBoxLayout();
    controls->setSpacing(12);
    const auto show_grid = get("show_grid");
    _build_controls_row(controls, show_grid && truthy(*show_grid));
    controls->addStretch();
    layout->addLayout(controls);

    canvas = new DoaCameraWidget(options.calibration_path, 0, this, _seams.canvas);
    canvas->setObjectName(QStringLiteral("doa_canvas"));
    canvas->set_n_speakers(_n_speakers);
    canvas->set_show_grid(_grid_checkbox->isChecked());
    canvas->set_search_grid(_three_d ? "halfsphere" : "ring");
    layout->addWidget(canvas, 1);
    _live = std::make_shared<DoaLiveState>(
        static_cast<std::size_t>(2 * audio::InputBroker::blocks_per_period(SAMPLE_RATE)), _input_channels,
        _cardioid_cols, _seams.canvas.clock ? _seams.canvas.clock : &audio::steady_clock(), canvas->track_cell());
    _live->set_spec(_engine_spec);

    _fault_timer = new QTimer(this);
    _fault_timer->setInterval(_timer_ms(FAULT_POLL_MS));
    connect(_fault_timer, &QTimer::timeout, this, &DoaCameraWindow::_check_faults);

    auto* mark = new QHBoxLayout();
    _build_mark_row(mark);
    layout->addLayout(mark);

    connect(_vad_checkbox, &QCheckBox::toggled, this, &DoaCameraWindow::_on_vad_toggled);
    connect(_grid_checkbox, &QCheckBox::toggled, this, &DoaCameraWindow::_on_grid_toggled);
    connect(_speakers_combo, &QComboBox::currentIndexChanged, this, &DoaCameraWindow::_on_speakers_changed);
    connect(_three_d_checkbox, &QCheckBox::toggled, this, &DoaCameraWindow::_on_three_d_toggled);
    connect(_hold_combo, &QComboBox::currentIndexChanged, this, &DoaCameraWindow::_on_hold_changed);
    connect(canvas, &DoaCameraWidget::markedDirectionChanged, this, &DoaCameraWindow::_on_marked_direction);
    _retranslate_mark_row();

    if (!options.calibration_path || options.calibration_path->empty()) {
        _status_label->setText(
            tr("No camera calibration for this kit yet \u2014 run calibrate_camera.sh to measure one."));
        _status_label->show();
    }
    resize(DoaCameraWidget::DEFAULT_CAM_SIZE.first, DoaCameraWidget::DEFAULT_CAM_SIZE.second + 48);
}

void DoaCameraWindow::_build_controls_row(QHBoxLayout* row, bool show_grid) {
    _vad_checkbox = new QCheckBox(tr("VAD"), this);
    _vad_checkbox->setObjectName(QStringLiteral("doa_vad"));
    _vad_checkbox->setChecked(_vad);
    row->addWidget(_vad_checkbox);

    _grid_checkbox = new QCheckBox(tr("Show Grid"), this);
    _grid_checkbox->setObjectName(QStringLiteral("doa_grid"));
    _grid_checkbox->setStatusTip(
        tr("Show the directions the tracker searches: the half-sphere for Azimuth+Elevation, "
           "the horizon ring for Azimuth. Drawn in camera space, untrimmed."));
    _grid_checkbox->setChecked(show_grid);
    row->addWidget(_grid_checkbox);

    row->addWidget(new QLabel(tr("Speakers:"), this));
    _speakers_combo = new NoWheelComboBox(this);
    _speakers_combo->setObjectName(QStringLiteral("doa_speakers"));
    for (int i = 1; i <= 3; ++i) _speakers_combo->addItem(QString::number(i), i);
    _speakers_combo->setCurrentIndex(_n_speakers - 1);
    row->addWidget(_speakers_combo);

    _two_d_checkbox = new QCheckBox(tr("Azimuth"), this);
    _two_d_checkbox->setObjectName(QStringLiteral("doa_azimuth"));
    _two_d_checkbox->setStatusTip(
        tr("Azimuth only, searched on a fine ring at zero elevation, so the dot stays on the "
           "horizon. Switching restarts the tracker."));
    _three_d_checkbox = new QCheckBox(tr("Azimuth+Elevation"), this);
    _three_d_checkbox->setObjectName(QStringLiteral("doa_azimuth_elevation"));
    _three_d_checkbox->setStatusTip(
        tr("Azimuth and elevation together, over the half-sphere. The default. Switching "
           "restarts the tracker."));
    _mode_group = new QButtonGroup(this);
    _mode_group->setExclusive(true);
    _mode_group->addButton(_two_d_checkbox);
    _mode_group->addButton(_three_d_checkbox);
    (_three_d ? _three_d_checkbox : _two_d_checkbox)->setChecked(true);
    if (!_ring_available) {
        _two_d_checkbox->setEnabled(false);
        _two_d_checkbox->setToolTip(
            _ring_allowed ? tr("This build of kvblock_vantrel_kits.kvp2 has no azimuth-ring search. Rebuild it with "
                               "build.bat wasm.")
                          : tr("An azimuth-only search scans the horizon of the array, which for an array on the "
                               "ceiling is the ceiling itself, so this kit searches azimuth and elevation only."));
    }
    row->addWidget(_two_d_checkbox);
    row->addWidget(_three_d_checkbox);

    auto* hold_label = new QLabel(tr("Hold:"), this);
    row->addWidget(hold_label);
    _hold_combo = new NoWheelComboBox(this);
    _hold_combo->setObjectName(QStringLiteral("doa_hold"));
    std::vector<double> values(std::begin(HOLD_VALUES), std::end(HOLD_VALUES));
    if (std::find(values.begin(), values.end(), _hold_s) == values.end()) {
        values.push_back(_hold_s);
        std::sort(values.begin(), values.end());
    }
    for (double v : values)
        _hold_combo->addItem(v == 0.0 ? tr("Off") : QString::fromStdString(text_forms::format_g(v) + " s"), v);
    _hold_combo->setCurrentIndex(static_cast<int>(std::find(values.begin(), values.end(), _hold_s) - values.begin()));
    QString tip =
        tr("How long a new direction must last before the dot follows it. Longer holds a talker steadier but "
           "follows a new talker later. Off shows the tracker's own output.");
    if (!_hold_available) {
        tip = tr("This build of kvblock_vantrel_kits.kvp2 has no hold. Rebuild it with build.bat wasm.");
        _hold_combo->setEnabled(false);
    }
    for (QWidget* w : {static_cast<QWidget*>(hold_label), static_cast<QWidget*>(_hold_combo)}) {
        w->setToolTip(tip);
        w->setStatusTip(tip);
    }
    row->addWidget(_hold_combo);
}

void DoaCameraWindow::_build_mark_row(QHBoxLayout* row) {
    row->setContentsMargins(0, 0, 0, 0);
    _mark_hint = new QLabel(this);
    _mark_value = new QLineEdit(this);
    _mark_value->setObjectName(QStringLiteral("doa_mark_value"));
    _mark_value->setReadOnly(true);
    _mark_value->setPlaceholderText(tr("click the talker"));
    _mark_value->setFixedWidth(
        QFontMetrics(_mark_value->font()).horizontalAdvance(QStringLiteral("(-0.0000, -0.0000, -0.0000)")) + 24);
    _mark_copied = new QLabel(this);
    _mark_copied->setObjectName(QStringLiteral("doa_mark_copied"));
    row->addWidget(_mark_hint);
    row->addWidget(_mark_value);
    row->addWidget(_mark_copied);
    row->addStretch();
}

void DoaCameraWindow::_retranslate_mark_row() {
    _mark_hint->setText(tr("Clicked direction:"));
    _mark_hint->setToolTip(QStringLiteral("<qt>") +
                           tr("Click a talker in the picture to mark the direction; the coordinate is copied ready to "
                              "paste into an Audacity label. Right-click clears the mark.")
                               .toHtmlEscaped() +
                           QStringLiteral("</qt>"));
    _mark_value->setToolTip(_mark_hint->toolTip());
}

void DoaCameraWindow::_on_marked_direction(const QVariant& vec) {
    try {
        if (!vec.isValid() || vec.isNull()) {
            _mark_value->clear();
            _mark_copied->clear();
            return;
        }
        const QVariantList v = vec.toList();
        const QString text = QString::fromStdString(
            doa_projection::format_direction(v.value(0).toDouble(), v.value(1).toDouble(), v.value(2).toDouble()));
        _mark_value->setText(text);
        bool copied = false;
        try {
            if (QClipboard* clipboard = QGuiApplication::clipboard()) {
                clipboard->setText(text);
                copied = true;
            }
        } catch (...) {
            copied = false;
        }
        _mark_copied->setText(copied ? tr("copied") : QString());
    } catch (...) {
        report_slot_failure("DoaCameraWindow._on_marked_direction");
    }
}

double DoaCameraWindow::_now() const {
    return (_seams.canvas.clock ? _seams.canvas.clock : &audio::steady_clock())->now_s();
}

}  // namespace kvr::views

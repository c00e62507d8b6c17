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

std::optional<std::vector<int>> DoaCameraWindow::cached_camera_indices_;
std::map<std::string, int> DoaCameraWindow::cached_vid_pid_match_;

namespace {

const double HOLD_VALUES[] = {0.0, 0.2, 0.3, 0.5, 0.75, 1.0};

}  // namespace

DoaCameraWindow::DoaCameraWindow(QWidget* parent, DeviceProvider device_provider, DoaCameraWindowOptions options,
                                 DoaCameraWindowSeams seams)
    : QDialog(parent),
      kit(options.kit),
      engine_spec_(options.engine_spec ? *options.engine_spec : doa_engine::DEFAULT_SPEC),
      seams_(std::move(seams)) {
    if (options.input_channels && *options.input_channels != 0) input_channels_ = *options.input_channels;
    const auto& cols = engine_spec_.input_cols();
    cardioid_cols_ = (cols && !cols->empty()) ? *cols : std::vector<int>{1, 3, 5, 7};

    const QString title_kit = QString::fromStdString(options.kit_label.empty() ? kit : options.kit_label);
    setWindowTitle(placeholders::fill(tr("DoA \u2014 {kit}"), {{"kit", title_kit}}));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);

    device_provider_ = std::move(device_provider);
    input_broker_ = options.input_broker;
    rescan_callback_ = std::move(options.rescan_callback);
    camera_vid_pid_ = options.camera_vid_pid.value_or("");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    status_label_ = new QLabel(tr("Opening mic\u2026"), this);
    status_label_->setObjectName(QStringLiteral("doa_status"));
    status_label_->setStyleSheet(QStringLiteral("color:#c0392b; padding: 0 4px;"));
    status_label_->hide();
    layout->addWidget(status_label_);

    const Json view = options.view_settings.value_or(Json::object());
    auto get = [&](const char* key) -> std::optional<Json> {
        if (!view.is_object() || !view.contains(key)) return std::nullopt;
        return view.at(key);
    };
    vad_ = get("vad") ? truthy(*get("vad")) : true;
    const auto n = get("n_speakers");
    n_speakers_ = static_cast<int>(std::clamp<long long>((n && truthy(*n)) ? to_int(*n) : 1, 1, 3));
    ring_allowed_ = options.ring_allowed;
    const bool ring_module =
        seams_.ring_search_available ? seams_.ring_search_available() : doa_engine::ring_search_available();
    ring_available_ = ring_module && ring_allowed_;
    three_d_ = ring_available_ ? (get("three_d") ? truthy(*get("three_d")) : true) : true;
    hold_available_ = seams_.hold_available ? seams_.hold_available() : doa_engine::hold_available();
    hold_s_ = hold_available_ ? doa_engine::EngineSpec::clamp_hold(get("hold_latency_s").value_or(Json(0.0))) : 0.0;
    on_view_change_ = std::move(options.on_view_change);

    auto* controls = new QHBoxLayout();
    controls->setSpacing(12);
    const auto show_grid = get("show_grid");
    _build_controls_row(controls, show_grid && truthy(*show_grid));
    controls->addStretch();
    layout->addLayout(controls);

    canvas = new DoaCameraWidget(options.calibration_path, 0, this, seams_.canvas);
    canvas->setObjectName(QStringLiteral("doa_canvas"));
    canvas->set_n_speakers(n_speakers_);
    canvas->set_show_grid(grid_checkbox_->isChecked());
    canvas->set_search_grid(three_d_ ? "halfsphere" : "ring");
    layout->addWidget(canvas, 1);
    live_ = std::make_shared<DoaLiveState>(
        static_cast<std::size_t>(2 * audio::InputBroker::blocks_per_period(SAMPLE_RATE)), input_channels_,
        cardioid_cols_, seams_.canvas.clock ? seams_.canvas.clock : &audio::steady_clock(), canvas->track_cell());
    live_->set_spec(engine_spec_);

    fault_timer_ = new QTimer(this);
    fault_timer_->setInterval(_timer_ms(FAULT_POLL_MS));
    connect(fault_timer_, &QTimer::timeout, this, &DoaCameraWindow::_check_faults);

    auto* mark = new QHBoxLayout();
    _build_mark_row(mark);
    layout->addLayout(mark);

    connect(vad_checkbox_, &QCheckBox::toggled, this, &DoaCameraWindow::_on_vad_toggled);
    connect(grid_checkbox_, &QCheckBox::toggled, this, &DoaCameraWindow::_on_grid_toggled);
    connect(speakers_combo_, &QComboBox::currentIndexChanged, this, &DoaCameraWindow::_on_speakers_changed);
    connect(three_d_checkbox_, &QCheckBox::toggled, this, &DoaCameraWindow::_on_three_d_toggled);
    connect(hold_combo_, &QComboBox::currentIndexChanged, this, &DoaCameraWindow::_on_hold_changed);
    connect(canvas, &DoaCameraWidget::markedDirectionChanged, this, &DoaCameraWindow::_on_marked_direction);
    _retranslate_mark_row();

    if (!options.calibration_path || options.calibration_path->empty()) {
        status_label_->setText(
            tr("No camera calibration for this kit yet \u2014 run calibrate_camera.sh to measure one."));
        status_label_->show();
    }
    resize(DoaCameraWidget::DEFAULT_CAM_SIZE.first, DoaCameraWidget::DEFAULT_CAM_SIZE.second + 48);
}

void DoaCameraWindow::_build_controls_row(QHBoxLayout* row, bool show_grid) {
    vad_checkbox_ = new QCheckBox(tr("VAD"), this);
    vad_checkbox_->setObjectName(QStringLiteral("doa_vad"));
    vad_checkbox_->setChecked(vad_);
    row->addWidget(vad_checkbox_);

    grid_checkbox_ = new QCheckBox(tr("Show Grid"), this);
    grid_checkbox_->setObjectName(QStringLiteral("doa_grid"));
    grid_checkbox_->setStatusTip(
        tr("Show the directions the tracker searches: the half-sphere for Azimuth+Elevation, "
           "the horizon ring for Azimuth. Drawn in camera space, untrimmed."));
    grid_checkbox_->setChecked(show_grid);
    row->addWidget(grid_checkbox_);

    row->addWidget(new QLabel(tr("Speakers:"), this));
    speakers_combo_ = new NoWheelComboBox(this);
    speakers_combo_->setObjectName(QStringLiteral("doa_speakers"));
    for (int i = 1; i <= 3; ++i) speakers_combo_->addItem(QString::number(i), i);
    speakers_combo_->setCurrentIndex(n_speakers_ - 1);
    row->addWidget(speakers_combo_);

    two_d_checkbox_ = new QCheckBox(tr("Azimuth"), this);
    two_d_checkbox_->setObjectName(QStringLiteral("doa_azimuth"));
    two_d_checkbox_->setStatusTip(
        tr("Azimuth only, searched on a fine ring at zero elevation, so the dot stays on the "
           "horizon. Switching restarts the tracker."));
    three_d_checkbox_ = new QCheckBox(tr("Azimuth+Elevation"), this);
    three_d_checkbox_->setObjectName(QStringLiteral("doa_azimuth_elevation"));
    three_d_checkbox_->setStatusTip(
        tr("Azimuth and elevation together, over the half-sphere. The default. Switching "
           "restarts the tracker."));
    mode_group_ = new QButtonGroup(this);
    mode_group_->setExclusive(true);
    mode_group_->addButton(two_d_checkbox_);
    mode_group_->addButton(three_d_checkbox_);
    (three_d_ ? three_d_checkbox_ : two_d_checkbox_)->setChecked(true);
    if (!ring_available_) {
        two_d_checkbox_->setEnabled(false);
        two_d_checkbox_->setToolTip(
            ring_allowed_ ? tr("This build of kvblock_vantrel_kits.kvp2 has no azimuth-ring search. Rebuild it with "
                               "build.bat wasm.")
                          : tr("An azimuth-only search scans the horizon of the array, which for an array on the "
                               "ceiling is the ceiling itself, so this kit searches azimuth and elevation only."));
    }
    row->addWidget(two_d_checkbox_);
    row->addWidget(three_d_checkbox_);

    auto* hold_label = new QLabel(tr("Hold:"), this);
    row->addWidget(hold_label);
    hold_combo_ = new NoWheelComboBox(this);
    hold_combo_->setObjectName(QStringLiteral("doa_hold"));
    std::vector<double> values(std::begin(HOLD_VALUES), std::end(HOLD_VALUES));
    if (std::find(values.begin(), values.end(), hold_s_) == values.end()) {
        values.push_back(hold_s_);
        std::sort(values.begin(), values.end());
    }
    for (double v : values)
        hold_combo_->addItem(v == 0.0 ? tr("Off") : QString::fromStdString(text_forms::format_g(v) + " s"), v);
    hold_combo_->setCurrentIndex(static_cast<int>(std::find(values.begin(), values.end(), hold_s_) - values.begin()));
    QString tip =
        tr("How long a new direction must last before the dot follows it. Longer holds a talker steadier but "
           "follows a new talker later. Off shows the tracker's own output.");
    if (!hold_available_) {
        tip = tr("This build of kvblock_vantrel_kits.kvp2 has no hold. Rebuild it with build.bat wasm.");
        hold_combo_->setEnabled(false);
    }
    for (QWidget* w : {static_cast<QWidget*>(hold_label), static_cast<QWidget*>(hold_combo_)}) {
        w->setToolTip(tip);
        w->setStatusTip(tip);
    }
    row->addWidget(hold_combo_);
}

void DoaCameraWindow::_build_mark_row(QHBoxLayout* row) {
    row->setContentsMargins(0, 0, 0, 0);
    mark_hint_ = new QLabel(this);
    mark_value_ = new QLineEdit(this);
    mark_value_->setObjectName(QStringLiteral("doa_mark_value"));
    mark_value_->setReadOnly(true);
    mark_value_->setPlaceholderText(tr("click the talker"));
    mark_value_->setFixedWidth(
        QFontMetrics(mark_value_->font()).horizontalAdvance(QStringLiteral("(-0.0000, -0.0000, -0.0000)")) + 24);
    mark_copied_ = new QLabel(this);
    mark_copied_->setObjectName(QStringLiteral("doa_mark_copied"));
    row->addWidget(mark_hint_);
    row->addWidget(mark_value_);
    row->addWidget(mark_copied_);
    row->addStretch();
}

void DoaCameraWindow::_retranslate_mark_row() {
    mark_hint_->setText(tr("Clicked direction:"));
    mark_hint_->setToolTip(QStringLiteral("<qt>") +
                           tr("Click a talker in the picture to mark the direction; the coordinate is copied ready to "
                              "paste into an Audacity label. Right-click clears the mark.")
                               .toHtmlEscaped() +
                           QStringLiteral("</qt>"));
    mark_value_->setToolTip(mark_hint_->toolTip());
}

void DoaCameraWindow::_on_marked_direction(const QVariant& vec) {
    try {
        if (!vec.isValid() || vec.isNull()) {
            mark_value_->clear();
            mark_copied_->clear();
            return;
        }
        const QVariantList v = vec.toList();
        const QString text = QString::fromStdString(
            doa_projection::format_direction(v.value(0).toDouble(), v.value(1).toDouble(), v.value(2).toDouble()));
        mark_value_->setText(text);
        bool copied = false;
        try {
            if (QClipboard* clipboard = QGuiApplication::clipboard()) {
                clipboard->setText(text);
                copied = true;
            }
        } catch (...) {
            copied = false;
        }
        mark_copied_->setText(copied ? tr("copied") : QString());
    } catch (...) {
        report_slot_failure("DoaCameraWindow._on_marked_direction");
    }
}

double DoaCameraWindow::_now() const {
    return (seams_.canvas.clock ? seams_.canvas.clock : &audio::steady_clock())->now_s();
}

}  // namespace kvr::views

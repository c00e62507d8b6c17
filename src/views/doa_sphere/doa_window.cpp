#include "views/doa_sphere/doa_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cstdlib>
#include <exception>

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/failure_hooks.h"
#include "common/json_reader.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "views/selector/cascading_combo.h"
#include "views/doa_sphere/doa_sphere_widget.h"

namespace kvr::views {

namespace {

using json_reader::truthy;

// Runs a slot or event body; anything it throws goes to the crash-report hooks.
template <class F>
void guarded(const char* where, F&& body) noexcept {
    try {
        body();
    } catch (...) {
        failure_hooks::report_unraisable(where, "DoaWindow", std::current_exception());
    }
}

// Python's format(n, ">3") and format(n, "+3") of an integer.
std::string right3(const std::string& text) {
    return text.size() >= 3 ? text : std::string(3 - text.size(), ' ') + text;
}

}  // namespace

DoaWindow::DoaWindow(QWidget* parent, DeviceProvider device_provider, int ch_w, int ch_x, int ch_y, int ch_z,
                     const nlohmann::ordered_json& viz_config, audio::InputBroker* input_broker,
                     const nlohmann::ordered_json& view_settings, ViewChangeCallback on_view_change,
                     DoaStreamFactory stream_factory)
    : QDialog(parent) {
    setWindowTitle(tr("DoA"));
    setWindowFlag(Qt::Window, true);
    _device_provider = std::move(device_provider);
    _input_broker = input_broker;
    _channels = {ch_w, ch_x, ch_y, ch_z};

    const bool have_settings = view_settings.is_object();
    const auto algo = have_settings ? view_settings.find("algorithm") : view_settings.end();
    _algorithm =
        have_settings && algo != view_settings.end() && algo->is_string() && algo->get<std::string>() == "light"
            ? "light"
            : "standard";
    const auto three_d = have_settings ? view_settings.find("three_d") : view_settings.end();
    _standard_three_d = have_settings && three_d != view_settings.end() && truthy(*three_d);
    _three_d_mode = _algorithm == "standard" ? _standard_three_d : false;

    _on_view_change = std::move(on_view_change);
    _stream_factory = std::move(stream_factory);
    _queue_capacity = static_cast<std::size_t>(2 * audio::InputBroker::blocks_per_period(SAMPLE_RATE));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);

    _status_label = new QLabel(tr("Opening mic…"), this);
    _status_label->setObjectName(QStringLiteral("doa_status"));
    _status_label->setStyleSheet(QStringLiteral("color:#c0392b; padding: 0 4px;"));
    _status_label->hide();
    layout->addWidget(_status_label);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(4, 0, 4, 0);
    controls->setSpacing(16);
    controls->addWidget(new QLabel(tr("Algorithm:"), this));
    _algo_combo = new NoWheelComboBox(this);
    _algo_combo->setObjectName(QStringLiteral("doa_algorithm"));
    _algo_combo->addItem(tr("Standard (4-mic)"), QStringLiteral("standard"));
    _algo_combo->addItem(tr("Light (3-mic)"), QStringLiteral("light"));
    const int row = _algo_combo->findData(QString::fromStdString(_algorithm));
    _algo_combo->setCurrentIndex(row >= 0 ? row : 0);
    _algo_combo->setStatusTip(
        tr("Which direction-of-arrival (DoA) estimator drives the view. Standard: 4-mic (W/X/Y/Z), finds azimuth "
           "and elevation. Light: 3-mic (W/X/Y), azimuth only and much cheaper. Switching reopens the DoA stream."));
    controls->addWidget(_algo_combo);

    _mode_group = new QButtonGroup(this);
    _mode_group->setExclusive(true);
    _two_d_checkbox = new QCheckBox(tr("Azimuth"), this);
    _two_d_checkbox->setObjectName(QStringLiteral("doa_azimuth"));
    _two_d_checkbox->setStatusTip(
        tr("Azimuth only (elevation forced to the equator). The default. Toggling reopens the DoA stream."));
    _three_d_checkbox = new QCheckBox(tr("Azimuth+Elevation"), this);
    _three_d_checkbox->setObjectName(QStringLiteral("doa_azimuth_elevation"));
    _three_d_checkbox->setStatusTip(tr("Azimuth and elevation together. Toggling reopens the DoA stream."));
    _mode_group->addButton(_two_d_checkbox);
    _mode_group->addButton(_three_d_checkbox);
    (_three_d_mode ? _three_d_checkbox : _two_d_checkbox)->setChecked(true);
    _two_d_checkbox->setEnabled(_algorithm != "light");
    _three_d_checkbox->setEnabled(_algorithm != "light");
    controls->addWidget(_two_d_checkbox);
    controls->addWidget(_three_d_checkbox);
    controls->addStretch(1);
    layout->addLayout(controls);

    sphere = new DoaSphereWidget(this, viz_config);
    sphere->setObjectName(QStringLiteral("doa_sphere"));
    layout->addWidget(sphere, 1);
    sphere->set_three_d_mode(_three_d_mode);

    _readout = new QLabel(tr("Azimuth: —    Elevation: —"), this);
    _readout->setObjectName(QStringLiteral("doa_readout"));
    _readout->setStyleSheet(QStringLiteral("color:#1d2230; font-family: monospace; padding: 4px 4px 0;"));
    layout->addWidget(_readout);

    _timer = new QTimer(this);
    _timer->setInterval(static_cast<int>(1000.0 / REFRESH_HZ));
    connect(_timer, &QTimer::timeout, this, [this] { guarded("DoA window tick", [this] { _tick(); }); });

    connect(_algo_combo, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded("DoA algorithm change", [&] { _on_algorithm_changed(index); }); });
    connect(_three_d_checkbox, &QCheckBox::toggled, this,
            [this](bool checked) { guarded("DoA mode toggle", [&] { _on_three_d_toggled(checked); }); });
    adjustSize();
}

DoaWindow::~DoaWindow() {
    guarded("DoA window teardown", [this] { _stop(); });
    // The jthreads join as they go: a worker still inside an estimator call is waited for here.
    _worker_thread.reset();
    _late_workers.clear();
}

nlohmann::ordered_json DoaWindow::current_doa_settings() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["algorithm"] = _algorithm;
    out["three_d"] = _three_d_mode;
    return out;
}

void DoaWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded("DoA window show", [this] { _start(); });
}

void DoaWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    guarded("DoA window hide", [this] { _stop(); });
}

void DoaWindow::closeEvent(QCloseEvent* event) {
    guarded("DoA window close", [this] { _stop(); });
    QDialog::closeEvent(event);
}

void DoaWindow::_notify_view_change() {
    if (!_on_view_change) return;
    try {
        _on_view_change(current_doa_settings());
    } catch (const std::exception& e) {
        diagnostic("[doa] couldn't store the window's settings: " + exception_type_name(e) + ": " + e.what());
    } catch (...) {
        diagnostic("[doa] couldn't store the window's settings: unknown: ");
    }
}

void DoaWindow::_start() {
    if (_broker_handle) return;
    const char* diag = std::getenv("DOA_DIAG");
    _run = std::make_shared<FeedRun>(_shared, _channels, _queue_capacity, diag && std::string_view(diag) == "1");
    if (!_subscribe_to_broker()) return;
    if (!_open_doa_stream()) {
        _unsubscribe_from_broker();
        return;
    }
    // A fresh run: its stop flag is clear and its reading cell empty.
    _worker_thread.emplace([run = _run] { _doa_worker(run); });
    _timer->start();
    _status_label->setText(tr("Live"));
}

void DoaWindow::_stop() {
    _timer->stop();
    if (_run) _run->stop.request_stop();
    if (_worker_thread) {
        if (_run && !_run->wait_done(std::chrono::duration<double>(1.0)))
            _late_workers.emplace_back(_run, std::move(*_worker_thread));
        _worker_thread.reset();  // joins a worker that has ended
    }
    std::erase_if(_late_workers, [](auto& late) { return late.first->wait_done(std::chrono::seconds(0)); });
    _unsubscribe_from_broker();
    _close_doa_stream();
}

void DoaWindow::_on_three_d_toggled(bool checked) {
    const bool mode = checked;
    if (mode == _three_d_mode) return;
    _three_d_mode = mode;
    sphere->set_three_d_mode(mode);
    if (_has_doa_stream()) {
        _close_doa_stream();
        _open_doa_stream();
    }
    if (_algorithm == "standard") _standard_three_d = mode;
    _notify_view_change();
}

void DoaWindow::_on_algorithm_changed(int) {
    const QString data = _algo_combo->currentData().toString();
    const std::string algorithm = data.isEmpty() ? std::string("standard") : data.toStdString();
    if (algorithm == _algorithm) return;
    _algorithm = algorithm;
    const bool target = algorithm == "light" ? false : _standard_three_d;
    {
        const QSignalBlocker block(_three_d_checkbox);
        (target ? _three_d_checkbox : _two_d_checkbox)->setChecked(true);
    }
    _three_d_mode = target;
    sphere->set_three_d_mode(target);
    _two_d_checkbox->setEnabled(algorithm != "light");
    _three_d_checkbox->setEnabled(algorithm != "light");
    if (_has_doa_stream()) {
        _close_doa_stream();
        _open_doa_stream();
    }
    _notify_view_change();
}

void DoaWindow::_tick() {
    if (const std::optional<FeedError> err = _shared->cb_err.load()) {
        _status_label->setText(placeholders::fill(
            tr("DoA error: {error_type}: {error}"),
            {{"error_type", QString::fromStdString(err->type_name)}, {"error", QString::fromStdString(err->message)}}));
        _status_label->setVisible(true);
        return;
    }
    if (!_run) return;
    std::optional<doa_estimator::PellavineReading> reading;
    {
        std::lock_guard lock(_run->reading->lock);
        reading = _run->reading->latest;
    }
    if (!reading) return;
    if (_status_label->isVisible()) _status_label->hide();
    // The estimator counts elevation downwards; the sphere lifts its dot and the readout says "+" for up, so
    // both get the upward angle (the stored reading keeps the estimator's convention).
    const double elevation_up = reading->elevation_deg == 0.0 ? 0.0 : -reading->elevation_deg;
    sphere->set_doa(reading->azimuth_deg, elevation_up, reading->intensity);
    sphere->repaint();
    const long long az = text_forms::round_half_even_to_int(reading->azimuth_deg);
    const long long horiz = ((az % 360) + 360) % 360;
    const long long el = text_forms::round_half_even_to_int(elevation_up);
    const std::string elev = (el < 0 ? "-" : "+") + std::to_string(el < 0 ? -el : el);
    _readout->setText(placeholders::fill(tr("HORIZ: {horiz}°    ELEV: {elev}°"),
                                         {{"horiz", QString::fromStdString(right3(std::to_string(horiz)))},
                                          {"elev", QString::fromStdString(right3(elev))}}));
}

}  // namespace kvr::views

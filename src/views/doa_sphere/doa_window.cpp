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
    device_provider_ = std::move(device_provider);
    input_broker_ = input_broker;
    channels_ = {ch_w, ch_x, ch_y, ch_z};

    const bool have_settings = view_settings.is_object();
    const auto algo = have_settings ? view_settings.find("algorithm") : view_settings.end();
    algorithm_ =
        have_settings && algo != view_settings.end() && algo->is_string() && algo->get<std::string>() == "light"
            ? "light"
            : "standard";
    const auto three_d = have_settings ? view_settings.find("three_d") : view_settings.end();
    standard_three_d_ = have_settings && three_d != view_settings.end() && truthy(*three_d);
    three_d_mode_ = algorithm_ == "standard" ? standard_three_d_ : false;

    on_view_change_ = std::move(on_view_change);
    stream_factory_ = std::move(stream_factory);
    queue_capacity_ = std::size_t{2} * static_cast<std::size_t>(audio::InputBroker::blocks_per_period(SAMPLE_RATE));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);

    status_label_ = new QLabel(tr("Opening mic…"), this);
    status_label_->setObjectName(QStringLiteral("doa_status"));
    status_label_->setStyleSheet(QStringLiteral("color:#c0392b; padding: 0 4px;"));
    status_label_->hide();
    layout->addWidget(status_label_);

    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(4, 0, 4, 0);
    controls->setSpacing(16);
    controls->addWidget(new QLabel(tr("Algorithm:"), this));
    algo_combo_ = new NoWheelComboBox(this);
    algo_combo_->setObjectName(QStringLiteral("doa_algorithm"));
    algo_combo_->addItem(tr("Standard (4-mic)"), QStringLiteral("standard"));
    algo_combo_->addItem(tr("Light (3-mic)"), QStringLiteral("light"));
    const int row = algo_combo_->findData(QString::fromStdString(algorithm_));
    algo_combo_->setCurrentIndex(row >= 0 ? row : 0);
    algo_combo_->setStatusTip(
        tr("Which direction-of-arrival (DoA) estimator drives the view. Standard: 4-mic (W/X/Y/Z), finds azimuth "
           "and elevation. Light: 3-mic (W/X/Y), azimuth only and much cheaper. Switching reopens the DoA stream."));
    controls->addWidget(algo_combo_);

    mode_group_ = new QButtonGroup(this);
    mode_group_->setExclusive(true);
    two_d_checkbox_ = new QCheckBox(tr("Azimuth"), this);
    two_d_checkbox_->setObjectName(QStringLiteral("doa_azimuth"));
    two_d_checkbox_->setStatusTip(
        tr("Azimuth only (elevation forced to the equator). The default. Toggling reopens the DoA stream."));
    three_d_checkbox_ = new QCheckBox(tr("Azimuth+Elevation"), this);
    three_d_checkbox_->setObjectName(QStringLiteral("doa_azimuth_elevation"));
    three_d_checkbox_->setStatusTip(tr("Azimuth and elevation together. Toggling reopens the DoA stream."));
    mode_group_->addButton(two_d_checkbox_);
    mode_group_->addButton(three_d_checkbox_);
    (three_d_mode_ ? three_d_checkbox_ : two_d_checkbox_)->setChecked(true);
    two_d_checkbox_->setEnabled(algorithm_ != "light");
    three_d_checkbox_->setEnabled(algorithm_ != "light");
    controls->addWidget(two_d_checkbox_);
    controls->addWidget(three_d_checkbox_);
    controls->addStretch(1);
    layout->addLayout(controls);

    sphere = new DoaSphereWidget(this, viz_config);
    sphere->setObjectName(QStringLiteral("doa_sphere"));
    layout->addWidget(sphere, 1);
    sphere->set_three_d_mode(three_d_mode_);

    readout_ = new QLabel(tr("Azimuth: —    Elevation: —"), this);
    readout_->setObjectName(QStringLiteral("doa_readout"));
    readout_->setStyleSheet(QStringLiteral("color:#1d2230; font-family: monospace; padding: 4px 4px 0;"));
    layout->addWidget(readout_);

    timer_ = new QTimer(this);
    timer_->setInterval(static_cast<int>(1000.0 / REFRESH_HZ));
    connect(timer_, &QTimer::timeout, this, [this] { guarded("DoA window tick", [this] { tick(); }); });

    connect(algo_combo_, &QComboBox::currentIndexChanged, this,
            [this](int index) { guarded("DoA algorithm change", [&] { on_algorithm_changed(index); }); });
    connect(three_d_checkbox_, &QCheckBox::toggled, this,
            [this](bool checked) { guarded("DoA mode toggle", [&] { on_three_d_toggled(checked); }); });
    adjustSize();
}

DoaWindow::~DoaWindow() {
    guarded("DoA window teardown", [this] { stop(); });
    // The jthreads join as they go: a worker still inside an estimator call is waited for here.
    worker_thread_.reset();
    late_workers_.clear();
}

nlohmann::ordered_json DoaWindow::current_doa_settings() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["algorithm"] = algorithm_;
    out["three_d"] = three_d_mode_;
    return out;
}

void DoaWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    guarded("DoA window show", [this] { start(); });
}

void DoaWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    guarded("DoA window hide", [this] { stop(); });
}

void DoaWindow::closeEvent(QCloseEvent* event) {
    guarded("DoA window close", [this] { stop(); });
    QDialog::closeEvent(event);
}

void DoaWindow::notify_view_change() {
    if (!on_view_change_) return;
    try {
        on_view_change_(current_doa_settings());
    } catch (const std::exception& e) {
        diagnostic("[doa] couldn't store the window's settings: " + exception_type_name(e) + ": " + e.what());
    } catch (...) {
        diagnostic("[doa] couldn't store the window's settings: unknown: ");
    }
}

void DoaWindow::start() {
    if (broker_handle_) return;
    const char* diag = std::getenv("DOA_DIAG");
    run_ = std::make_shared<FeedRun>(shared_, channels_, queue_capacity_, diag && std::string_view(diag) == "1");
    if (!subscribe_to_broker()) return;
    if (!open_doa_stream()) {
        unsubscribe_from_broker();
        return;
    }
    // A fresh run: its stop flag is clear and its reading cell empty.
    worker_thread_.emplace([run = run_] { doa_worker(run); });
    timer_->start();
    status_label_->setText(tr("Live"));
}

void DoaWindow::stop() {
    timer_->stop();
    if (run_) run_->stop.request_stop();
    if (worker_thread_) {
        if (run_ && !run_->wait_done(std::chrono::duration<double>(1.0)))
            late_workers_.emplace_back(run_, std::move(*worker_thread_));
        worker_thread_.reset();  // joins a worker that has ended
    }
    std::erase_if(late_workers_, [](auto& late) { return late.first->wait_done(std::chrono::seconds(0)); });
    unsubscribe_from_broker();
    close_doa_stream();
}

void DoaWindow::on_three_d_toggled(bool checked) {
    const bool mode = checked;
    if (mode == three_d_mode_) return;
    three_d_mode_ = mode;
    sphere->set_three_d_mode(mode);
    if (has_doa_stream()) {
        close_doa_stream();
        open_doa_stream();
    }
    if (algorithm_ == "standard") standard_three_d_ = mode;
    notify_view_change();
}

void DoaWindow::on_algorithm_changed(int) {
    const QString data = algo_combo_->currentData().toString();
    const std::string algorithm = data.isEmpty() ? std::string("standard") : data.toStdString();
    if (algorithm == algorithm_) return;
    algorithm_ = algorithm;
    const bool target = algorithm == "light" ? false : standard_three_d_;
    {
        const QSignalBlocker block(three_d_checkbox_);
        (target ? three_d_checkbox_ : two_d_checkbox_)->setChecked(true);
    }
    three_d_mode_ = target;
    sphere->set_three_d_mode(target);
    two_d_checkbox_->setEnabled(algorithm != "light");
    three_d_checkbox_->setEnabled(algorithm != "light");
    if (has_doa_stream()) {
        close_doa_stream();
        open_doa_stream();
    }
    notify_view_change();
}

void DoaWindow::tick() {
    if (const std::optional<FeedError> err = shared_->cb_err.load()) {
        if (!err->logged && err->message != logged_feed_error_) {  // the audio callback stores it without a word
            logged_feed_error_ = err->message;
            diagnostic("[doa] " + err->type_name + ": " + err->message);
        }
        status_label_->setText(placeholders::fill(tr("DoA error: {error}"), {{"error", feed_failure_text(*err)}}));
        status_label_->setVisible(true);
        return;
    }
    if (!run_) return;
    std::optional<doa_estimator::PellavineReading> reading;
    {
        std::lock_guard lock(run_->reading->lock);
        reading = run_->reading->latest;
    }
    if (!reading) return;
    if (status_label_->isVisible()) status_label_->hide();
    // The estimator counts elevation downwards; the sphere lifts its dot and the readout says "+" for up, so
    // both get the upward angle (the stored reading keeps the estimator's convention).
    const double elevation_up = reading->elevation_deg == 0.0 ? 0.0 : -reading->elevation_deg;
    sphere->set_doa(reading->azimuth_deg, elevation_up, reading->intensity);
    sphere->repaint();
    const long long az = text_forms::round_half_even_to_int(reading->azimuth_deg);
    const long long horiz = ((az % 360) + 360) % 360;
    const long long el = text_forms::round_half_even_to_int(elevation_up);
    const std::string elev = (el < 0 ? "-" : "+") + std::to_string(el < 0 ? -el : el);
    readout_->setText(placeholders::fill(tr("HORIZ: {horiz}°    ELEV: {elev}°"),
                                         {{"horiz", QString::fromStdString(right3(std::to_string(horiz)))},
                                          {"elev", QString::fromStdString(right3(elev))}}));
}

}  // namespace kvr::views

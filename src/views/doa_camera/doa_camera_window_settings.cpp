// The DoA camera window's analysis and view settings: the control handlers, restoring stored settings, the
// analysis settings for Apply DoA, and the owner's engine configuration with the window's search and hold over it.
#include "doa/doa_engine.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include <algorithm>

#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/text_forms.h"
#include "doa/engine_block_text.h"
#include "views/selector/cascading_combo.h"
#include "views/doa_camera/doa_camera_live.h"
#include "views/doa_camera/doa_camera_window.h"
#include "views/doa_camera/doa_camera_window_internal.h"

namespace kvr::views {

using doa_window_detail::to_int;
using doa_window_detail::truthy;

doa_engine::EngineSpec DoaCameraWindow::effective_spec() const {
    auto fields = doa_engine::spec_for_search_mode(engine_spec_, three_d_).fields();
    fields.hold_latency_s = hold_s_;
    return doa_engine::EngineSpec(std::move(fields));
}

void DoaCameraWindow::_on_vad_toggled(bool on) {
    try {
        vad_ = on;
        if (engine_) engine_->set_vad(vad_);
        _emit_view_change();
    } catch (...) {
        // A failing VAD setter: vad_ is already changed, the owner is not told.
        report_slot_failure("DoaCameraWindow._on_vad_toggled");
    }
}

void DoaCameraWindow::_on_grid_toggled(bool on) {
    try {
        canvas->set_show_grid(on);
        _emit_view_change();
    } catch (...) {
        report_slot_failure("DoaCameraWindow._on_grid_toggled");
    }
}

void DoaCameraWindow::_on_speakers_changed(int /*idx*/) {
    try {
        const QVariant data = speakers_combo_->currentData();
        const int n = data.isValid() ? data.toInt() : 1;
        n_speakers_ = std::clamp(n, 1, 3);
        canvas->set_n_speakers(n_speakers_);
        _emit_view_change();
    } catch (...) {
        report_slot_failure("DoaCameraWindow._on_speakers_changed");
    }
}

void DoaCameraWindow::_on_hold_changed(int /*idx*/) {
    try {
        const QVariant data = hold_combo_->currentData();
        _apply_hold(data.isValid() ? data.toDouble() : 0.0);
        _emit_view_change();
    } catch (...) {
        report_slot_failure("DoaCameraWindow._on_hold_changed");
    }
}

void DoaCameraWindow::_apply_hold(double latency_s) {
    hold_s_ = hold_available_ ? doa_engine::EngineSpec::clamp_hold(latency_s) : 0.0;
    if (!engine_) return;
    try {
        engine_->set_hold_latency(hold_s_);
    } catch (const std::exception& e) {
        diagnostic("[doa-cam] couldn't set the hold: " + failure_text(e));
    }
}

void DoaCameraWindow::_on_three_d_toggled(bool checked) {
    try {
        if (!checked && !ring_available_) {
            {
                const QSignalBlocker b3(three_d_checkbox_);
                const QSignalBlocker b2(two_d_checkbox_);
                three_d_checkbox_->setChecked(true);
            }
            return;
        }
        _apply_three_d(checked);
        _emit_view_change();
    } catch (...) {
        report_slot_failure("DoaCameraWindow._on_three_d_toggled");
    }
}

void DoaCameraWindow::_apply_three_d(bool three_d) {
    if (three_d == three_d_) return;
    three_d_ = three_d;
    canvas->set_search_grid(three_d ? "halfsphere" : "ring");
    if (!showing_) return;
    diagnostic(std::string("[doa-cam] search grid -> ") +
               (three_d ? "half-sphere (Azimuth+Elevation)" : "horizon ring (Azimuth)"));
    _reinit_doa_audio();
}

void DoaCameraWindow::_emit_view_change() {
    if (!on_view_change_) return;
    try {
        Json record = Json::object();
        record["vad"] = vad_;
        record["n_speakers"] = n_speakers_;
        record["show_grid"] = grid_checkbox_->isChecked();
        record["three_d"] = three_d_;
        record["hold_latency_s"] = hold_s_;
        on_view_change_(record);
    } catch (const std::exception& e) {
        diagnostic("[doa-cam] view-change callback failed: " + failure_text(e));
    } catch (...) {
        diagnostic("[doa-cam] view-change callback failed: unknown: ");
    }
}

void DoaCameraWindow::set_view_settings(const ViewSettingsUpdate& u) {
    if (u.vad) {
        vad_ = truthy(*u.vad);
        {
            const QSignalBlocker b(vad_checkbox_);
            vad_checkbox_->setChecked(vad_);
        }
        if (engine_) engine_->set_vad(vad_);
    }
    if (u.n_speakers) {
        n_speakers_ = static_cast<int>(std::clamp<long long>(to_int(*u.n_speakers), 1, 3));
        {
            const QSignalBlocker b(speakers_combo_);
            speakers_combo_->setCurrentIndex(n_speakers_ - 1);
        }
        canvas->set_n_speakers(n_speakers_);
    }
    if (u.show_grid) {
        const bool on = truthy(*u.show_grid);
        {
            const QSignalBlocker b(grid_checkbox_);
            grid_checkbox_->setChecked(on);
        }
        canvas->set_show_grid(on);
    }
    if (u.three_d) {
        const bool want = ring_available_ ? truthy(*u.three_d) : true;
        {
            const QSignalBlocker b3(three_d_checkbox_);
            const QSignalBlocker b2(two_d_checkbox_);
            (want ? three_d_checkbox_ : two_d_checkbox_)->setChecked(true);
        }
        _apply_three_d(want);
    }
    if (u.hold_latency_s) {
        const Json& v = *u.hold_latency_s;
        _apply_hold(hold_available_ ? doa_engine::EngineSpec::clamp_hold(v) : 0.0);
        int index = hold_combo_->findData(hold_s_);
        const QSignalBlocker b(hold_combo_);
        if (index < 0) {
            hold_combo_->addItem(QString::fromStdString(text_forms::format_g(hold_s_) + " s"), hold_s_);
            index = hold_combo_->count() - 1;
        }
        hold_combo_->setCurrentIndex(index);
    }
}

DoaCameraWindow::Json DoaCameraWindow::current_doa_settings() const {
    Json record = Json::object();
    record["n_speakers"] = n_speakers_;
    record["vad"] = vad_;
    const auto [az, el] = canvas->angle_trim();
    record["trim"] = Json::array({az, el});
    record["input_gain"] = engine_spec_.input_gain();
    record["hold_latency_s"] = hold_s_;
    record["three_d"] = three_d_;
    return record;
}

void DoaCameraWindow::set_engine_spec(const doa_engine::EngineSpec& spec) {
    const doa_engine::EngineSpec before = effective_spec();
    engine_spec_ = spec;
    live_->set_spec(engine_spec_);
    const doa_engine::EngineSpec after = effective_spec();
    if (after == before || !showing_) return;
    diagnostic("[doa-cam] engine spec changed: " + doa_engine::engine_spec_text(after));
    _reinit_doa_audio();
}

}  // namespace kvr::views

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

doa_engine::EngineSpec DoaCameraWindow::_effective_spec() const {
    auto fields = doa_engine::spec_for_search_mode(_engine_spec, _three_d).fields();
    fields.hold_latency_s = _hold_s;
    return doa_engine::EngineSpec(std::move(fields));
}

void DoaCameraWindow::_on_vad_toggled(bool on) {
    try {
        _vad = on;
        if (_engine) _engine->set_vad(_vad);
        _emit_view_change();
    } catch (...) {
        // A failing VAD setter: _vad is already changed, the owner is not told.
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
        const QVariant data = _speakers_combo->currentData();
        const int n = data.isValid() ? data.toInt() : 1;
        _n_speakers = std::clamp(n, 1, 3);
        canvas->set_n_speakers(_n_speakers);
        _emit_view_change();
    } catch (...) {
        report_slot_failure("DoaCameraWindow._on_speakers_changed");
    }
}

void DoaCameraWindow::_on_hold_changed(int /*idx*/) {
    try {
        const QVariant data = _hold_combo->currentData();
        _apply_hold(data.isValid() ? data.toDouble() : 0.0);
        _emit_view_change();
    } catch (...) {
        report_slot_failure("DoaCameraWindow._on_hold_changed");
    }
}

void DoaCameraWindow::_apply_hold(double latency_s) {
    _hold_s = _hold_available ? doa_engine::EngineSpec::clamp_hold(latency_s) : 0.0;
    if (!_engine) return;
    try {
        _engine->set_hold_latency(_hold_s);
    } catch (const std::exception& e) {
        diagnostic("[doa-cam] couldn't set the hold: " + failure_text(e));
    }
}

void DoaCameraWindow::_on_three_d_toggled(bool checked) {
    try {
        if (!checked && !_ring_available) {
            {
                const QSignalBlocker b3(_three_d_checkbox);
                const QSignalBlocker b2(_two_d_checkbox);
                _three_d_checkbox->setChecked(true);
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
    if (three_d == _three_d) return;
    _three_d = three_d;
    canvas->set_search_grid(three_d ? "halfsphere" : "ring");
    if (!_showing) return;
    diagnostic(std::string("[doa-cam] search grid -> ") +
               (three_d ? "half-sphere (Azimuth+Elevation)" : "horizon ring (Azimuth)"));
    _reinit_doa_audio();
}

void DoaCameraWindow::_emit_view_change() {
    if (!_on_view_change) return;
    try {
        Json record = Json::object();
        record["vad"] = _vad;
        record["n_speakers"] = _n_speakers;
        record["show_grid"] = _grid_checkbox->isChecked();
        record["three_d"] = _three_d;
        record["hold_latency_s"] = _hold_s;
        _on_view_change(record);
    } catch (const std::exception& e) {
        diagnostic("[doa-cam] view-change callback failed: " + failure_text(e));
    } catch (...) {
        diagnostic("[doa-cam] view-change callback failed: unknown: ");
    }
}

void DoaCameraWindow::set_view_settings(const ViewSettingsUpdate& u) {
    if (u.vad) {
        _vad = truthy(*u.vad);
        {
            const QSignalBlocker b(_vad_checkbox);
            _vad_checkbox->setChecked(_vad);
        }
        if (_engine) _engine->set_vad(_vad);
    }
    if (u.n_speakers) {
        _n_speakers = static_cast<int>(std::clamp<long long>(to_int(*u.n_speakers), 1, 3));
        {
            const QSignalBlocker b(_speakers_combo);
            _speakers_combo->setCurrentIndex(_n_speakers - 1);
        }
        canvas->set_n_speakers(_n_speakers);
    }
    if (u.show_grid) {
        const bool on = truthy(*u.show_grid);
        {
            const QSignalBlocker b(_grid_checkbox);
            _grid_checkbox->setChecked(on);
        }
        canvas->set_show_grid(on);
    }
    if (u.three_d) {
        const bool want = _ring_available ? truthy(*u.three_d) : true;
        {
            const QSignalBlocker b3(_three_d_checkbox);
            const QSignalBlocker b2(_two_d_checkbox);
            (want ? _three_d_checkbox : _two_d_checkbox)->setChecked(true);
        }
        _apply_three_d(want);
    }
    if (u.hold_latency_s) {
        const Json& v = *u.hold_latency_s;
        _apply_hold(_hold_available ? doa_engine::EngineSpec::clamp_hold(v) : 0.0);
        int index = _hold_combo->findData(_hold_s);
        const QSignalBlocker b(_hold_combo);
        if (index < 0) {
            _hold_combo->addItem(QString::fromStdString(text_forms::format_g(_hold_s) + " s"), _hold_s);
            index = _hold_combo->count() - 1;
        }
        _hold_combo->setCurrentIndex(index);
    }
}

DoaCameraWindow::Json DoaCameraWindow::current_doa_settings() const {
    Json record = Json::object();
    record["n_speakers"] = _n_speakers;
    record["vad"] = _vad;
    const auto [az, el] = canvas->angle_trim();
    record["trim"] = Json::array({az, el});
    record["input_gain"] = _engine_spec.input_gain();
    record["hold_latency_s"] = _hold_s;
    record["three_d"] = _three_d;
    return record;
}

void DoaCameraWindow::set_engine_spec(const doa_engine::EngineSpec& spec) {
    const doa_engine::EngineSpec before = _effective_spec();
    _engine_spec = spec;
    _live->set_spec(_engine_spec);
    const doa_engine::EngineSpec after = _effective_spec();
    if (after == before || !_showing) return;
    diagnostic("[doa-cam] engine spec changed: " + doa_engine::engine_spec_text(after));
    _reinit_doa_audio();
}

}  // namespace kvr::views

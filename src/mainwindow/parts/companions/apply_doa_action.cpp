// Tools > Apply DoA to Recording: the action, the camera-kit and Pellavine flows, and the take's kit.
#include "doa/doa_engine.h"
#include "mainwindow/parts/companions/apply_doa_action.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>

#include <regex>

#include "common/diagnostics.h"
#include "common/qt_text/placeholders.h"
#include "common/qt_text/qstr.h"
#include "common/text_forms.h"
#include "doa/doa_calibration.h"
#include "doa/doa_projection.h"
#include "mainwindow/base/mw_text.h"
#include "mainwindow/parts/companions/apply_doa_action_internal.h"
#include "mainwindow/rules/refusal_texts.h"
#include "mainwindow/rules/user_folders.h"
#include "samples/sample_library.h"

namespace kvr::gui {

namespace fs = std::filesystem;
using text_forms::float_repr;

namespace {

std::string lower_ext(const fs::path& p) { return text_forms::ascii_lower(p.extension().string()); }
bool is_audio_file(const fs::path& p) {
    const std::string ext = lower_ext(p);
    std::error_code ec;
    return (ext == ".wav" || ext == ".flac") && fs::is_regular_file(p, ec);
}
fs::path normalised(const fs::path& p) {
    std::error_code ec;
    fs::path abs = fs::absolute(p, ec);
    return (ec ? p : abs).lexically_normal();
}

// Python truthiness of a settings value.
bool truthy(const nlohmann::ordered_json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) return !v.get<std::string>().empty();
    return !v.empty();
}
std::optional<nlohmann::ordered_json> key(const nlohmann::ordered_json& j, const char* k) {
    if (!j.is_object() || !j.contains(k)) return std::nullopt;
    return j.at(k);
}
std::string source_of(const nlohmann::ordered_json& s) {
    const auto v = key(s, "_source");
    return (v && v->is_string() && !v->get<std::string>().empty()) ? v->get<std::string>() : "kit defaults";
}
std::string shown(const std::optional<double>& v) { return v ? float_repr(*v) : std::string(text_forms::NONE_TEXT); }

QString shown_name(const std::string& name) { return qstr(sample_library::strip_hash_token(name)); }

}  // namespace

QString shown_file_name(const fs::path& path) { return shown_name(path.filename().string()); }

QString pair_refusal_text(const doa_postprocess::PairRefusal& refusal) {
    using doa_postprocess::PairFailure;
    const char* text = nullptr;
    switch (refusal.kind) {
        case PairFailure::Missing: text = QT_TRANSLATE_NOOP("MainWindow", "{file} doesn't exist."); break;
        case PairFailure::NoAudio:
            text = QT_TRANSLATE_NOOP("MainWindow",
                                     "No audio recording found next to {file}.\n\nExpected {expected} in the same "
                                     "folder.");
            break;
        case PairFailure::NoVideo:
            text = QT_TRANSLATE_NOOP("MainWindow",
                                     "No video found next to {file}.\n\nExpected {expected} in the same folder.");
            break;
        case PairFailure::WrongRate:
            text = QT_TRANSLATE_NOOP("MainWindow",
                                     "{file} is {found} Hz; the direction-of-arrival (DoA) tracker runs at {needed} "
                                     "Hz.");
            break;
        case PairFailure::TooFewChannels:
            text = QT_TRANSLATE_NOOP("MainWindow",
                                     "{file} has {found} channel(s); this recording's direction-of-arrival (DoA) "
                                     "tracker needs at least {needed}.");
            break;
        case PairFailure::UnreadableVideo:
            text = QT_TRANSLATE_NOOP("MainWindow", "Couldn't read the video {file}.");
            break;
        case PairFailure::PellavineRate:
            text = QT_TRANSLATE_NOOP("MainWindow",
                                     "{file} is {found} Hz; the Pellavine's direction-of-arrival (DoA) runs at "
                                     "{needed} Hz.");
            break;
        case PairFailure::PellavineColumns:
            text = QT_TRANSLATE_NOOP("MainWindow",
                                     "{file} has {found} channel(s); the Pellavine's direction-of-arrival (DoA) needs "
                                     "its W, X, Y and Z columns.");
            break;
        case PairFailure::VideoNotWritten:
            text = QT_TRANSLATE_NOOP("MainWindow", "The video {file} couldn't be finished.");
            break;
    }
    return placeholders::fill(QCoreApplication::translate("MainWindow", text),
                              {{"file", shown_name(refusal.file)},
                               {"expected", shown_name(refusal.expected)},
                               {"found", QLocale().toString(refusal.found)},
                               {"needed", QLocale().toString(refusal.needed)}});
}

std::optional<std::string> _take_doa_kit(const std::optional<doa_take::DoaTake>& take,
                                         const std::function<bool(const std::string&)>& kit_has_doa_camera) {
    const std::string group = take ? take->doa_group : std::string();
    const std::string label = take ? take->kit : std::string();
    for (const std::string& candidate : {group, label})
        if (!candidate.empty() && kit_has_doa_camera && kit_has_doa_camera(candidate)) return candidate;
    if (!group.empty()) return std::nullopt;
    return std::string("Ostrel");
}

ApplyDoaAction::ApplyDoaAction(MainWindowContext& context, QWidget* window, Lookups lookups, Dialogs dialogs)
    : context_(context), window_(window), lookups_(std::move(lookups)), dialogs_(std::move(dialogs)) {}

void ApplyDoaAction::message(MessageKind kind, const QString& title, const QString& text) const {
    if (dialogs_.message) return dialogs_.message(window_, kind, title, text);
    if (kind == MessageKind::Warning)
        QMessageBox::warning(window_, title, text);
    else if (kind == MessageKind::Critical)
        QMessageBox::critical(window_, title, text);
    else
        QMessageBox::information(window_, title, text);
}

std::vector<fs::path> ApplyDoaAction::own_folders() const {
    return lookups_.own_folders ? lookups_.own_folders() : program_folders();
}

fs::path ApplyDoaAction::documents() const { return lookups_.documents ? lookups_.documents() : documents_folder(); }

std::optional<fs::path> ApplyDoaAction::out_dir_for(const fs::path& folder) const {
    const fs::path out = results_folder(folder, own_folders(), documents());
    if (out == folder) return std::nullopt;
    std::error_code ec;
    fs::create_directories(out, ec);
    if (!ec) return out;
    diagnostic("[doa-post] results folder " + out.string() + " could not be made: " + ec.message());
    // Never beside a recording of the program's own: its folder may be the read-only installation.
    throw fs::filesystem_error("cannot create the results folder", out, ec);
}

void ApplyDoaAction::report_write_failure(const fs::filesystem_error& e, const fs::path& folder) const {
    diagnostic(std::string("[doa-post] results not written: ") + e.what());
    message(MessageKind::Warning, MwText::tr("Can't apply DoA"), write_failure_text(e.code(), qstr(folder.string())));
}

void ApplyDoaAction::on_apply_doa_clicked() {
    if (running_) return;  // menus stay live during the progress loop: never nest a second pass
    // The open recording's folder when it is the user's, else the last folder used, else the documents.
    fs::path recording_dir;
    if (lookups_.loaded_recordings)
        for (const auto& [file, kit] : lookups_.loaded_recordings())
            if (!file.empty() && !file.starts_with("<live>/")) {
                recording_dir = fs::path(file).parent_path();
                break;
            }
    const std::string last =
        context_.settings ? context_.settings->value("last_export_dir", QString()).toString().toStdString() : "";
    const QString start = qstr(chooser_start_folder(recording_dir, last, own_folders(), documents()).string());
    const QString caption = MwText::tr("Apply DoA to recording");
    const QString filter =
        MwText::tr("Recordings (*.wav *.flac *.avi);;Audio files (*.wav *.flac);;Video files (*.avi);;All files (*)");
    const QString picked = dialogs_.open_file ? dialogs_.open_file(window_, caption, start, filter)
                                              : QFileDialog::getOpenFileName(window_, caption, start, filter);
    if (picked.isEmpty()) return;
    const fs::path path(picked.toStdString());
    std::pair<fs::path, fs::path> pair;
    try {
        pair = doa_postprocess::resolve_pair(path);
    } catch (const doa_postprocess::MissingPairError& e) {
        if (is_pellavine_recording(path.string())) return apply_doa_to_pellavine(path);
        diagnostic(std::string("[doa-post] ") + e.what());
        QString text = pair_refusal_text(e.refusal());
        if (is_audio_file(path))
            text += "\n\n" + MwText::tr(
                                 "A Pellavine recording needs no video: load it with the Pellavine selected as its "
                                 "Vantrel, then try again.");
        return message(MessageKind::Warning, MwText::tr("Can't apply DoA"), text);
    }
    camera_flow(pair.first, path);
}

void ApplyDoaAction::camera_flow(const fs::path& audio, const fs::path& /*picked*/) {
    const std::optional<doa_take::DoaTake> take = doa_take::load_take(audio);
    const std::optional<std::string> kit = _take_doa_kit(take, lookups_.kit_has_doa_camera);
    if (!kit)
        return message(
            MessageKind::Warning, MwText::tr("Can't apply DoA"),
            placeholders::fill(
                MwText::tr("This recording was made with {kit}, whose camera comes with its plugin. Load that plugin "
                           "and try again."),
                {{"kit", qstr(take ? take->doa_group : std::string())}}));
    const std::optional<fs::path> calib_file =
        lookups_.find_calibration_file ? lookups_.find_calibration_file(*kit) : std::nullopt;
    if (!calib_file)
        return message(MessageKind::Warning, MwText::tr("Can't apply DoA"),
                       MwText::tr("No camera calibration was found, so the dot can't be placed on the video."));
    const doa_calibration::StoredCalibration cal = doa_calibration::read_calibration(*calib_file);
    if (!cal.mtx || !cal.dist)
        return message(MessageKind::Warning, MwText::tr("Can't apply DoA"),
                       placeholders::fill(MwText::tr("The camera calibration at {path} couldn't be read."),
                                          {{"path", qstr(calib_file->string())}}));
    const cv::Size calib_size =
        doa_calibration::read_calibration_size(*calib_file).value_or(doa_projection::CALIB_NATIVE);

    Json settings = lookups_.current_camera_settings ? lookups_.current_camera_settings() : Json::object();
    if (!settings.is_object() || settings.empty()) {
        const std::vector<std::string> names{*kit, take ? take->kit : std::string(),
                                             take ? take->doa_group : std::string()};
        settings = lookups_.stored_doa_settings ? lookups_.stored_doa_settings(names) : Json::object();
    }
    std::pair<double, double> trim{0.0, 0.0};
    if (const auto t = key(settings, "trim"); t && t->is_array() && t->size() == 2)
        trim = {t->at(0).get<double>(), t->at(1).get<double>()};
    else if (lookups_.doa_trim_for_kit)
        trim = lookups_.doa_trim_for_kit(*kit);
    const auto n = key(settings, "n_speakers");
    const int speakers = (n && truthy(*n)) ? static_cast<int>(n->get<double>()) : 1;
    const auto vad_v = key(settings, "vad");
    const bool vad = vad_v ? truthy(*vad_v) : true;
    const auto gain_v = key(settings, "input_gain");
    const std::optional<double> gain =
        (gain_v && gain_v->is_number()) ? std::optional(gain_v->get<double>()) : std::nullopt;
    const auto hold_v = key(settings, "hold_latency_s");
    const std::optional<double> hold =
        (hold_v && hold_v->is_number()) ? std::optional(hold_v->get<double>()) : std::nullopt;
    const auto three_v = key(settings, "three_d");
    bool two_d = three_v ? truthy(*three_v) : true;
    const bool ring =
        lookups_.ring_search_available ? lookups_.ring_search_available() : doa_engine::ring_search_available();
    if (!two_d && !ring) two_d = true;
    const std::string search = two_d ? "2D" : "1D";
    const std::string source = source_of(settings);
    diagnostic("[doa-post] settings from " + source + ": speakers=" + std::to_string(speakers) +
               " vad=" + (vad ? "on" : "off") + " trim=(" + text_forms::format_fixed(trim.first, 2, true) + "," +
               text_forms::format_fixed(trim.second, 2, true) + ") gain=" + shown(gain) + " hold=" + shown(hold) +
               " search=" + search);

    doa_postprocess::ApplyDoaOptions options;
    options.mtx = cal.mtx;
    options.dist = cal.dist;
    options.calib_size = {calib_size.width, calib_size.height};
    options.trim_rot = doa_projection::angle_trim_rotation(trim.first, trim.second);
    options.vad = vad;
    options.n_speakers = speakers;
    options.input_gain = gain;
    options.hold_latency_s = hold;
    options.search = search;
    options.settings_note = Json{{"settings_from", source}, {"calibration", calib_file->filename().string()}};
    try {
        options.out_dir = out_dir_for(audio.parent_path());
    } catch (const fs::filesystem_error& e) {
        return report_write_failure(e, e.path1());
    }
    const fs::path audio_copy = audio;
    const Job job = [audio_copy, options](const doa_postprocess::PassProgress& progress,
                                          const doa_postprocess::PassCancel& cancel) -> std::optional<Summary> {
        doa_postprocess::ApplyDoaOptions o = options;
        o.progress = progress;
        o.cancel = cancel;
        return doa_postprocess::apply_doa(audio_copy, o);
    };
    const std::optional<Summary> r = run_apply_doa(audio, job, true);
    if (!r) return;
    QString note;
    if (r->locked == 0)
        note = "\n\n" + MwText::tr(
                            "The tracker never locked onto a source, so the video has no dot on it. Check that the "
                            "recording carries the raw microphone channels.");
    else if (r->inferred_timing)
        note =
            "\n\n" + MwText::tr(
                         "This pair had no sync file, so the video timing was estimated from its frame count. The dot "
                         "may lag the picture slightly.");
    show_apply_doa_result(*r, note);
}

bool ApplyDoaAction::is_pellavine_recording(const std::string& path) const {
    const fs::path p(path);
    if (!is_audio_file(p)) return false;
    const fs::path target = normalised(p);
    if (lookups_.loaded_recordings)
        for (const auto& [file, kit] : lookups_.loaded_recordings()) {
            if (file.empty() || file.starts_with("<live>/")) continue;
            if (normalised(file) != target) continue;
            if (kit == "Pellavine") return true;
        }
    const std::string stem = fs::path(sample_library::strip_hash_token(p.filename().string())).stem().string();
    if (lookups_.kit_hint_for_sample && lookups_.kit_hint_for_sample(stem) == std::optional<std::string>("Pellavine"))
        return true;
    static const std::regex take_name("Pellavine_\\d{4}-\\d{2}-\\d{2}_\\d{6}");
    return std::regex_match(p.stem().string(), take_name);
}

ApplyDoaAction::Json ApplyDoaAction::stored_pellavine_doa_settings() const {
    Json s = lookups_.pellavine_doa_cfg ? lookups_.pellavine_doa_cfg() : Json::object();
    if (!s.is_object()) s = Json::object();
    s["_source"] = "the DoA window's last settings";
    return s;
}

void ApplyDoaAction::apply_doa_to_pellavine(const fs::path& audio_path) {
    std::vector<long long> columns;
    if (lookups_.pellavine_wav_channels)
        if (const auto ch = lookups_.pellavine_wav_channels(); ch && ch->size() >= 4)
            columns.assign(ch->begin(), ch->begin() + 4);
    if (columns.size() < 4)
        return message(MessageKind::Warning, MwText::tr("Can't apply DoA"),
                       MwText::tr("The Pellavine kit isn't available, so its recording can't be analyzed."));
    Json settings = lookups_.current_pellavine_settings ? lookups_.current_pellavine_settings() : Json::object();
    if (!settings.is_object() || settings.empty()) settings = stored_pellavine_doa_settings();
    const auto algo_v = key(settings, "algorithm");
    const std::string algorithm =
        (algo_v && algo_v->is_string() && algo_v->get<std::string>() == "light") ? "light" : "standard";
    const auto three_v = key(settings, "three_d");
    const bool two_d = (three_v ? truthy(*three_v) : false) && algorithm == "standard";
    const std::string search = two_d ? "2D" : "1D";
    const std::string source = source_of(settings);
    diagnostic("[doa-post] Pellavine settings from " + source + ": algorithm=" + algorithm + " search=" + search +
               " columns=" + text_forms::list_repr(columns));
    doa_postprocess::PellavineOptions options;
    options.columns = columns;
    options.algorithm = algorithm;
    options.search = search;
    options.settings_note = Json{{"settings_from", source}};
    try {
        options.out_dir = out_dir_for(audio_path.parent_path());
    } catch (const fs::filesystem_error& e) {
        return report_write_failure(e, e.path1());
    }
    const fs::path audio_copy = audio_path;
    const Job job = [audio_copy, options](const doa_postprocess::PassProgress& progress,
                                          const doa_postprocess::PassCancel& cancel) -> std::optional<Summary> {
        doa_postprocess::PellavineOptions o = options;
        o.progress = progress;
        o.cancel = cancel;
        return doa_postprocess::apply_doa_pellavine(audio_copy, o);
    };
    const std::optional<Summary> r = run_apply_doa(audio_path, job, false);
    if (!r) return;
    QString note;
    if (r->locked == 0)
        note =
            "\n\n" + MwText::tr(
                         "The estimator never found a source. Check that the recording carries the Pellavine's raw W, "
                         "X, Y and Z channels.");
    show_apply_doa_result(*r, note);
}

}  // namespace kvr::gui

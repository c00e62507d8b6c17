#include "mainwindow/records/recording_sidecars.h"

#include <QCoreApplication>
#include <QLocale>

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "common/capped_read.h"
#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "doa/takes/doa_take.h"
#include "mainwindow/records/label_sections_internal.h"

namespace kvr::gui {

namespace {

std::string file_name(const std::filesystem::path& path) { return path.filename().string(); }

// `log_line`: the whole line the diagnostic log gets.
void refuse(RecordingSidecars& out, const std::string& log_line, SidecarRefusal refusal) {
    diagnostic(log_line);
    out.refusals.push_back(std::move(refusal));
}

// What kept a label file from being read, by the failure's type.
SidecarProblem label_problem(const std::exception& e) {
    if (dynamic_cast<const LabelDecodeError*>(&e)) return SidecarProblem::NotText;
    if (dynamic_cast<const TooManyLabelsError*>(&e)) return SidecarProblem::TooManyLabels;
    if (dynamic_cast<const capped_read::FileTooLargeError*>(&e)) return SidecarProblem::TooLarge;
    if (dynamic_cast<const std::system_error*>(&e)) return SidecarProblem::Unreadable;
    return SidecarProblem::Damaged;
}

SidecarProblem take_problem(doa_take::SidecarFault fault) {
    switch (fault) {
        case doa_take::SidecarFault::Unreadable: return SidecarProblem::Unreadable;
        case doa_take::SidecarFault::TooLarge: return SidecarProblem::TooLarge;
        case doa_take::SidecarFault::NotText: return SidecarProblem::NotText;
        case doa_take::SidecarFault::NotJson: return SidecarProblem::NotJson;
        case doa_take::SidecarFault::NotATake: return SidecarProblem::NotATake;
        case doa_take::SidecarFault::BadFields: return SidecarProblem::BadFields;
        case doa_take::SidecarFault::MissingVideo: return SidecarProblem::MissingVideo;
    }
    return SidecarProblem::Damaged;
}

}  // namespace

QString sidecar_problem_text(SidecarProblem problem) {
    const auto text = [](const char* source) { return QCoreApplication::translate("MainWindow", source); };
    switch (problem) {
        case SidecarProblem::Unreadable: return text(QT_TRANSLATE_NOOP("MainWindow", "it could not be read"));
        case SidecarProblem::TooLarge:
            return text(QT_TRANSLATE_NOOP("MainWindow", "it is larger than such a file may be"));
        case SidecarProblem::NotText: return text(QT_TRANSLATE_NOOP("MainWindow", "it is not UTF-8 text"));
        case SidecarProblem::TooManyLabels:
            return placeholders::fill(QCoreApplication::translate("MainWindow", "it holds more than {n} labels"),
                                      {{"n", QLocale().toString(static_cast<qulonglong>(MAX_LABEL_ROWS))}});
        case SidecarProblem::NotJson: return text(QT_TRANSLATE_NOOP("MainWindow", "it is not valid JSON"));
        case SidecarProblem::NotATake: return text(QT_TRANSLATE_NOOP("MainWindow", "it is not a DoA take file"));
        case SidecarProblem::BadFields:
            return text(QT_TRANSLATE_NOOP("MainWindow", "some of its values are of the wrong kind or out of range"));
        case SidecarProblem::MissingVideo:
            return text(QT_TRANSLATE_NOOP("MainWindow", "the video it names is not there"));
        case SidecarProblem::Damaged: break;
    }
    return text(QT_TRANSLATE_NOOP("MainWindow", "its reader failed (the log has the details)"));
}

RecordingSidecars read_recording_sidecars(const std::string& wav_path, int sample_rate) noexcept {
    RecordingSidecars out;
    try {
        try {
            out.sections = _load_label_sections(wav_path, sample_rate);
            if (out.sections) {
                out.section_names.reserve(static_cast<qsizetype>(out.sections->size()));
                for (const LabelSection& section : *out.sections)
                    out.section_names.append(QString::fromStdString(section.name));
                out.section_idx = _default_section_index(*out.sections);
            }
        } catch (const std::exception& e) {
            out.sections.reset();
            out.section_names.clear();
            out.section_idx = 0;
            refuse(out, "[sections] parse failed for " + wav_path + ": " + failure_text(e),
                   {file_name(_label_file_path_for(wav_path)), e.what(), label_problem(e)});
        }
        try {
            doa_take::TakeRefusal found;
            std::optional<doa_take::DoaTake> take = doa_take::load_take(wav_path, &found);
            if (!found.reason.empty())  // the loader has logged it
                out.refusals.push_back(
                    {file_name(doa_take::sidecar_path_for(wav_path)), found.reason, take_problem(found.fault)});
            if (take) {
                out.doa_take = std::make_shared<const doa_take::DoaTake>(std::move(*take));
                diagnostic("[doa-take] found take for " + file_name(wav_path) + ": " +
                           std::to_string(out.doa_take->n_frames()) + " frames, " +
                           text_forms::format_fixed(out.doa_take->duration_s(), 1) + "s video");
            }
        } catch (const std::exception& e) {
            out.doa_take.reset();
            refuse(out, "[doa-take] load failed for " + wav_path + ": " + failure_text(e),
                   {file_name(doa_take::sidecar_path_for(wav_path)), e.what(), SidecarProblem::Damaged});
        }
    } catch (...) {  // a failing log or allocation: the recording opens without its sidecars
    }
    return out;
}

}  // namespace kvr::gui

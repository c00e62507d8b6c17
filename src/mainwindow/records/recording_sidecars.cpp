#include "mainwindow/records/recording_sidecars.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/diagnostics.h"
#include "common/failure_name.h"
#include "common/text_forms.h"
#include "doa/takes/doa_take.h"
#include "mainwindow/records/label_sections_internal.h"

namespace kvr::gui {

namespace {

std::string file_name(const std::filesystem::path& path) { return path.filename().string(); }

// `log_line`: the whole line the diagnostic log gets.
void refuse(RecordingSidecars& out, const std::string& log_line, const std::string& file, const std::string& reason) {
    diagnostic(log_line);
    out.refusals.push_back({file, reason});
}

}  // namespace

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
                   file_name(_label_file_path_for(wav_path)), e.what());
        }
        try {
            std::string refusal;
            std::optional<doa_take::DoaTake> take = doa_take::load_take(wav_path, &refusal);
            if (!refusal.empty())  // the loader has logged it
                out.refusals.push_back({file_name(doa_take::sidecar_path_for(wav_path)), refusal});
            if (take) {
                out.doa_take = std::make_shared<const doa_take::DoaTake>(std::move(*take));
                diagnostic("[doa-take] found take for " + file_name(wav_path) + ": " +
                           std::to_string(out.doa_take->n_frames()) + " frames, " +
                           text_forms::format_fixed(out.doa_take->duration_s(), 1) + "s video");
            }
        } catch (const std::exception& e) {
            out.doa_take.reset();
            refuse(out, "[doa-take] load failed for " + wav_path + ": " + failure_text(e),
                   file_name(doa_take::sidecar_path_for(wav_path)), e.what());
        }
    } catch (...) {  // a failing log or allocation: the recording opens without its sidecars
    }
    return out;
}

}  // namespace kvr::gui

#pragma once
// The files beside a recording that the window reads once its audio is in: the label file (its sections) and
// the DoA take sidecar (its take). Read on the loader's thread, never the GUI thread; what was read, and why a
// file that is there was not used, go back in the loader's "load_done". Plain function; any thread.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mainwindow/records/label_sections.h"
#include "mainwindow/records/label_sections_internal.h"

namespace kvr::doa_take {
struct DoaTake;
}

namespace kvr::gui {

// Why a sidecar that is there was refused, as the window words it.
enum class SidecarProblem {
    Unreadable,     // the file could not be read
    TooLarge,       // larger than its kind of file may be
    NotText,        // not UTF-8 text
    TooManyLabels,  // a label file with more than MAX_LABEL_ROWS labels
    NotJson,        // a take sidecar that is no JSON document
    NotATake,       // a take sidecar whose JSON is no object
    BadFields,      // a take sidecar with fields of the wrong type or out of range
    MissingVideo,   // a take sidecar naming a video that is not there
    Damaged,        // any other failure of its reader
};

// One sidecar that is there but was refused: which file, and why.
struct SidecarRefusal {
    std::string file;    // the sidecar's file name
    std::string reason;  // the reader's English words, for the log
    SidecarProblem problem = SidecarProblem::Damaged;
    bool operator==(const SidecarRefusal&) const = default;
};

struct RecordingSidecars {
    std::optional<std::vector<LabelSection>> sections;  // none: no label file, or none usable
    // The Section picker's rows for `sections`, made with them off the GUI thread (which only hands them over):
    // every section's name in order, and the row selected at first (`_default_section_index`).
    QStringList section_names;
    int section_idx = 0;
    std::shared_ptr<const doa_take::DoaTake> doa_take;  // null: no take
    std::vector<SidecarRefusal> refusals;               // in reading order: label file, then take sidecar
};

// Why a sidecar was refused, as the clause after "{file} was not used: " (translated, context "MainWindow"; the
// GUI thread).
QString sidecar_problem_text(SidecarProblem problem);

// The sidecars of the recording at `wav_path` (sections at `sample_rate`). Each refusal is also written to the
// diagnostic log. Throws nothing.
RecordingSidecars read_recording_sidecars(const std::string& wav_path, int sample_rate) noexcept;

}  // namespace kvr::gui

#pragma once
// The files beside a recording that the window reads once its audio is in: the label file (its sections) and
// the DoA take sidecar (its take). Read on the loader's thread, never the GUI thread; what was read, and why a
// file that is there was not used, go back in the loader's "load_done". Plain function; any thread.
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

// One sidecar that is there but was refused: which file, and why.
struct SidecarRefusal {
    std::string file;    // the sidecar's file name
    std::string reason;  // the reader's text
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

// The sidecars of the recording at `wav_path` (sections at `sample_rate`). Each refusal is also written to the
// diagnostic log. Throws nothing.
RecordingSidecars read_recording_sidecars(const std::string& wav_path, int sample_rate) noexcept;

}  // namespace kvr::gui

#pragma once
// The text shown for a source label the lower layers give in English: the raw-channel rows ("Channel 3", a
// channel without a name in the recording), the no-kit choice ("External") and a kit's mode labels (their
// catalogue entries in context "ProcessorPane"). The label itself stays the key the lower layers match; only
// what is shown changes. GUI thread (the installed translators).
#include <QString>

namespace kvr::views {

// "Channel {n}" translated for a label of that form, "External" translated, else the label's catalogue entry in
// "ProcessorPane" (the label unchanged when the catalogue has none: a name the kit or the recording gives).
QString shown_source_label(const QString& label);

}  // namespace kvr::views

#pragma once
// The helpers of transcript_sidecar.h that only its folder uses, reachable from tests.
#include "mainwindow/records/transcript_sidecar.h"

namespace kvr::gui {

// (source, content) of a label split at its first colon, each trimmed; without a colon the whole trimmed label
// is the source and the content is empty. Never fails.
std::pair<std::string, std::string> _transcript_label(std::string_view label);

}  // namespace kvr::gui

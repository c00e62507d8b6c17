#pragma once
// The helpers of live_take.h that only its folder uses, reachable from tests.
#include "mainwindow/records/live_take.h"

namespace kvr::gui {

// The chunk callback of a take: writes `indata` (frames x channels, `dtype_name` "float32" or "int32") at the
// take's count. Audio thread; never throws.
void _on_chunk(TakeState& take, const audio::CaptureBlock& indata, std::string_view dtype_name) noexcept;

}  // namespace kvr::gui

#pragma once
// The helpers of file_loader.h that only its folder uses, reachable from tests.
#include "mainwindow/records/file_loader.h"

namespace kvr::gui {

// The loader's body: fills `buffer` (the record's buffer when the loader started) from the record's path.
// Posts the messages described above; never writes `loaded_samples`. `available`: the free-memory query (empty:
// the machine's); `read_names`: whether the channel names are read here. Throws nothing.
void _file_load_worker(const LoadedFile& lf, AudioBuffer& buffer, ResultQueue& results,
                       const MemoryQuery& available = {}, bool read_names = false) noexcept;

}  // namespace kvr::gui

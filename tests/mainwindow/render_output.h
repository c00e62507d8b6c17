#pragma once
// A track's whole render run by a render job exactly as the window starts one, for tests that compare a
// finished render with another program's output. Kept apart from the window's headers (the render job's
// header repeats two of the window's constants).
#include "mainwindow/loaded_file.h"
#include "mainwindow/render_cache.h"
#include "mainwindow/result_queue.h"
#include "pipeline/source_stream.h"

namespace kvr::gui::render_test {

// The job's output assembled and sanitized as the window stores it; null when the job reported an error.
// Waits (up to two minutes) for the job's thread.
RenderBuffer render_output(const LoadedFilePtr& record, int proc_id, const RenderCacheKey& key,
                           const processors::SourceFactory& factory);

}  // namespace kvr::gui::render_test

#pragma once
// The pages of sample buffers: how a render's output, or a display's column, is asked of the system and made
// present. The folder's CMakeLists.txt states the render path's memory policy as a whole.
//
// Threads: plain functions on the caller's thread (a render job's prelude, the buffer-release worker, a display
// preparation); each touches only the buffer it is given.
#include <cstddef>
#include <functional>
#include <vector>

namespace kvr::gui {

// `samples` made `n` zeros. A recording-sized buffer is asked of the system in huge pages while it hands them out at
// once (a page fault per 2 MiB instead of per 4 KiB: the zeroing of an hour's output no longer costs as much as
// rendering it), in small pages once it would first have to compact memory for them, which holds up the render
// for longer than small pages take.
void zeroed_samples(std::vector<float>& samples, std::size_t n);
// The same, telling as it goes: after each stretch, `zeroed` is called with the count of samples from the first
// that are zero. An empty `samples` with room for `n` (reserved_samples) stays where it is, so another thread may
// read and write its first samples, through a pointer taken before the call, once `zeroed` has counted them;
// `samples` itself is left to this call until it returns.
void zeroed_samples(std::vector<float>& samples, std::size_t n, const std::function<void(std::size_t)>& zeroed);
// `samples` emptied with room for `n` samples, asked for as zeroed_samples asks, for samples appended in place.
void reserved_samples(std::vector<float>& samples, std::size_t n);

}  // namespace kvr::gui

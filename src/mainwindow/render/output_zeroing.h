#pragma once
// A render's output buffer zeroed in order while the render writes into the rows zeroed so far.
#include <cstddef>
#include <functional>
#include <vector>

namespace kvr::gui {

// zeroed_samples (display_prep.h), telling as it goes: after each stretch, `zeroed` is called with the count of
// samples from the first that are zero. An empty `samples` with room for `n` (reserved_samples) stays where it is,
// so another thread may read and write its first samples, through a pointer taken before the call, once `zeroed`
// has counted them; `samples` itself is left to this call until it returns.
void zeroed_samples(std::vector<float>& samples, std::size_t n, const std::function<void(std::size_t)>& zeroed);

}  // namespace kvr::gui

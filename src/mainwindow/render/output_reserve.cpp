// The buffer of zeros kept for the next render's output.
#include "mainwindow/render/output_reserve.h"

#include <utility>

namespace kvr::gui {

std::vector<float> OutputReserve::take(std::size_t n) {
    std::vector<float> taken;
    {
        std::lock_guard lock(mutex_);
        if (!fits(zeros_.size(), n)) return taken;
        taken.swap(zeros_);
    }
    taken.resize(n);  // shorter: nothing is written, the room stays
    return taken;
}

std::vector<float> OutputReserve::keep(std::vector<float> zeros) {
    std::lock_guard lock(mutex_);
    zeros_.swap(zeros);
    return zeros;
}

std::vector<float> OutputReserve::take_all() {
    std::vector<float> taken;
    std::lock_guard lock(mutex_);
    taken.swap(zeros_);
    return taken;
}

std::size_t OutputReserve::held() const {
    std::lock_guard lock(mutex_);
    return zeros_.size();
}

}  // namespace kvr::gui

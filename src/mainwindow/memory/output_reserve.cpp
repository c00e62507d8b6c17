// The buffer of zeros kept for the next render's output.
#include "mainwindow/memory/output_reserve.h"

#include <memory>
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

OutputReserve::Rendering::Rendering(std::shared_ptr<OutputReserve> reserve) : reserve_(std::move(reserve)) {
    if (reserve_) reserve_->renders_.fetch_add(1, std::memory_order_acq_rel);
}

OutputReserve::Rendering::~Rendering() {
    if (!reserve_ || reserve_->renders_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::lock_guard lock(reserve_->hook_mutex_);
    if (reserve_->idle_hook_) reserve_->idle_hook_();
}

void OutputReserve::set_idle_hook(std::function<void()> hook) {
    std::lock_guard lock(hook_mutex_);
    idle_hook_ = std::move(hook);
}

}  // namespace kvr::gui

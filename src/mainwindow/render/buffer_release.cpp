// The worker that drops large buffers for the GUI thread.
#include "mainwindow/render/buffer_release.h"

#include <utility>

#include "common/diagnostics.h"

namespace kvr::gui {

BufferRelease::BufferRelease() : worker_([this](std::stop_token stop) { run(std::move(stop)); }) {}

BufferRelease::~BufferRelease() {
    worker_.request_stop();
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void BufferRelease::release(std::shared_ptr<const void> holder) {
    if (!holder) return;
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(holder));
    }
    wake_.notify_one();
}

std::size_t BufferRelease::pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size() + dropping_;
}

void BufferRelease::run(std::stop_token stop) {
    for (;;) {
        std::vector<std::shared_ptr<const void>> taken;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, stop, [this] { return !queue_.empty(); });
            if (queue_.empty()) return;  // stopped with nothing left to drop
            taken.swap(queue_);
            dropping_ = taken.size();
        }
        try {
            taken.clear();  // the buffers whose last holder this was are freed here
        } catch (...) {
            diagnostic("[memory] releasing a buffer failed");
        }
        std::lock_guard lock(mutex_);
        dropping_ = 0;
    }
}

}  // namespace kvr::gui

#pragma once
// A slot holding the current snapshot of a value behind shared ownership, read without a lock. An audio
// callback (or any reader) takes a Reader, which pins the snapshot it saw for the Reader's lifetime; publishers
// (serialized by the slot's own mutex) replace the snapshot, and a replaced one is released by a later publish
// that finds no reader at work, or by the slot's destructor. So the reader never locks, waits or allocates,
// and the last reference to a snapshot is dropped on a publisher's thread, never a reader's.
// Used instead of std::atomic<std::shared_ptr>, whose load in this toolchain's library is not ordered against
// a concurrent store.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace kvr::audio {

template <class T>
class SnapshotSlot {
public:
    explicit SnapshotSlot(std::shared_ptr<T> initial = nullptr)
        : current_(new std::shared_ptr<T>(std::move(initial))) {}
    ~SnapshotSlot() { delete current_.load(); }
    SnapshotSlot(const SnapshotSlot&) = delete;
    SnapshotSlot& operator=(const SnapshotSlot&) = delete;

    // Pins the current snapshot while it lives. Any thread; never blocks.
    class Reader {
    public:
        explicit Reader(const SnapshotSlot& slot) noexcept : slot_(slot) {
            slot_.readers_.fetch_add(1);
            snapshot_ = slot_.current_.load()->get();
        }
        ~Reader() { slot_.readers_.fetch_sub(1); }
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        T* get() const noexcept { return snapshot_; }
        T* operator->() const noexcept { return snapshot_; }
        T& operator*() const noexcept { return *snapshot_; }

    private:
        const SnapshotSlot& slot_;
        T* snapshot_ = nullptr;
    };

    // Replaces the snapshot. Any thread but a reader's own while it holds a Reader.
    void publish(std::shared_ptr<T> next) {
        auto* holder = new std::shared_ptr<T>(std::move(next));
        std::lock_guard lock(publish_lock_);
        retired_.emplace_back(current_.exchange(holder));
        if (readers_.load() == 0) retired_.clear();  // no reader can still see a retired snapshot
    }
    // A shared reference to the current snapshot (publisher side: takes the publishers' mutex).
    std::shared_ptr<T> get() const {
        std::lock_guard lock(publish_lock_);
        return *current_.load();
    }

private:
    std::atomic<std::shared_ptr<T>*> current_;
    mutable std::atomic<int> readers_ = 0;
    mutable std::mutex publish_lock_;
    std::vector<std::unique_ptr<std::shared_ptr<T>>> retired_;  // guarded by publish_lock_
};

}  // namespace kvr::audio

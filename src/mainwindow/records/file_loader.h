#pragma once
// The loader of one opened recording: an owned thread that reads the file through the recording reader the
// console program uses, straight into the record's buffer, 10 s of frames at a time, and reports on the result
// queue ("load_progress" after each chunk, then "load_done", or "load_error" with the reader's text: a file that
// ends before its declared count is an error, not an end). Before "load_done" it reads the recording's sidecars
// (recording_sidecars.h), which the message carries; asked to, it first reads the file's channel names (its iXML
// chunk, which may take a moment) and posts them ("channel_names", when there are). A record with an empty buffer (a
// file of unknown length, or one declaring more than its size can hold) is read to its end into chunks checked against
// the free memory, and its "load_done" carries the filled buffer. It checks the record's cancel flag before every chunk
// and ends silently once it is set. The thread holds the record, its buffer and the queue by shared ownership, so
// closing a card never frees memory the thread still writes. Its body catches everything. Ownership: the GUI thread
// creates and destroys loaders; destroying one joins its thread (set the record's cancel flag first to make that
// quick).
#include <atomic>
#include <memory>
#include <thread>

#include "mainwindow/base/gui_constants.h"
#include "mainwindow/base/result_queue.h"
#include "mainwindow/records/file_registry.h"
#include "mainwindow/records/loaded_file.h"

namespace kvr::gui {

class FileLoader {
public:
    // Starts the thread over the record's current buffer; `read_names`: the record's channel names come from it.
    FileLoader(LoadedFilePtr record, std::shared_ptr<ResultQueue> results, MemoryQuery available = {},
               bool read_names = false);
    // Joins the thread.
    ~FileLoader();
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    // The record loaded, while anything else holds it (none once it was closed and the thread ended).
    LoadedFilePtr record() const { return record_.lock(); }
    // The body has returned (the join is then immediate).
    bool finished() const { return finished_->load(std::memory_order_acquire); }
    void join();

private:
    // Not held here: the thread holds the record until its body returns and lets go of it there, so that a loader
    // waiting to be joined (a finished one is joined at the window's next load or drop) never keeps a closed
    // recording's buffer.
    std::weak_ptr<LoadedFile> record_;
    std::shared_ptr<std::atomic<bool>> finished_;
    std::thread thread_;
};

}  // namespace kvr::gui

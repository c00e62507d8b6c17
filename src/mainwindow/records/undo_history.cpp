#include "mainwindow/records/undo_history.h"

namespace kvr::gui {

std::string entry_hardware(const UndoEntry& entry) { return entry.hardware.value_or("External"); }

std::vector<TrackRecord> entry_processors(const UndoEntry& entry) {
    if (!entry.processors || entry.processors->empty()) return {TrackRecord{std::string("(None)"), {}, {}, {}}};
    return *entry.processors;
}

void push_undo_entry(std::vector<UndoEntry>& stack, UndoEntry entry) {
    stack.push_back(std::move(entry));
    while (stack.size() > UNDO_STACK_LIMIT) stack.erase(stack.begin());
}

void rekey_undo_entries(std::vector<UndoEntry>& stack, const std::string& old_key, const std::string& new_key) {
    for (UndoEntry& entry : stack)
        if (entry.file_path && *entry.file_path == old_key) entry.file_path = new_key;
}

}  // namespace kvr::gui

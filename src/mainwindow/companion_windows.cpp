#include "mainwindow/companion_windows.h"

namespace kvr::gui {

CompanionWindows::~CompanionWindows() = default;

void CompanionWindows::_prune_doa_take_scratch() {}
void CompanionWindows::_sync_all_live_doa_windows() {}
void CompanionWindows::close_all() {}
void CompanionWindows::_on_apply_doa_clicked() {}

}  // namespace kvr::gui

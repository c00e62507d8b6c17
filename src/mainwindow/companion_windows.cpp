#include "mainwindow/companion_windows.h"

namespace kvr::gui {

CompanionWindows::~CompanionWindows() = default;

void CompanionWindows::_prune_doa_take_scratch() {}
void CompanionWindows::_sync_all_live_doa_windows() {}
void CompanionWindows::close_all() {}
void CompanionWindows::_on_apply_doa_clicked() {}
void CompanionWindows::_on_doa_clicked(const std::string&) {}
void CompanionWindows::_on_ambisonics_clicked(const std::string&) {}
void CompanionWindows::_on_transcription_clicked(const std::string&) {}
void CompanionWindows::_finalize_doa_video_capture(const std::string&) {}
void CompanionWindows::_discard_doa_video_capture(const std::string&) {}
void CompanionWindows::_resync_transcription_window(const std::string&) {}
void CompanionWindows::_arm_doa_video_capture(const std::string&, const std::shared_ptr<LoadedFile>&, int) {}
void CompanionWindows::_raise_doa_window(const std::string&) {}
void CompanionWindows::_close_doa_window(const std::string&) {}
void CompanionWindows::_close_transcription_window(const std::string&) {}
bool CompanionWindows::_doa_button_applies(FileWidget*) { return false; }
bool CompanionWindows::_ambisonics_button_applies(FileWidget*) { return false; }
bool CompanionWindows::_transcription_button_applies(FileWidget*) { return false; }
void CompanionWindows::_sync_live_doa_window(FileWidget*) {}

}  // namespace kvr::gui

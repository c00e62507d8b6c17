// The canvas's camera discovery: which capture indices to consider, whether one delivers frames, the default
// choice, the Windows camera devices and names, and the match by USB id.
#include "views/doa_camera/doa_camera_widget.h"

namespace kvr::views {

std::vector<int> _DoaCameraWidget::list_available_cameras(int /*max_probe*/) { return {}; }

bool _DoaCameraWidget::_camera_delivers_frames(int /*index*/) { return false; }

int _DoaCameraWidget::autodetect_default_index(const std::vector<int>& /*cam_indices*/) { return -1; }

std::vector<WindowsCamera> _DoaCameraWidget::enumerate_windows_cameras() { return {}; }

std::vector<std::string> _DoaCameraWidget::_enumerate_dshow_names() { return {}; }

int _DoaCameraWidget::match_camera_by_vid_pid(const std::vector<int>& /*cam_indices*/, const std::string& /*vid_pid*/) {
    return -1;
}

bool _DoaCameraWidget::vid_pid_present(const std::string& /*vid_pid*/) { return false; }

}  // namespace kvr::views

#include "mainwindow/device_selection.h"

#include "mainwindow/main_window.h"

namespace kvr::gui {

DeviceSelection::DeviceSelection(MainWindowContext& context)
    : _input_device_channels(MainWindow::RECORDER_INPUT_CHANNELS), context_(context) {}

DeviceSelection::~DeviceSelection() = default;

void DeviceSelection::_populate_devices() {}
void DeviceSelection::_populate_input_devices() {}
void DeviceSelection::_install_device_change_watcher() {}
void DeviceSelection::_handle_device_change() {}
void DeviceSelection::_refresh_aec_output_visible() {}
void DeviceSelection::_update_input_status_widget() {}
void DeviceSelection::_update_input_fallback_indicator() {}
void DeviceSelection::_on_input_device_changed(int) {}
void DeviceSelection::_on_device_changed(int) {}
void DeviceSelection::_on_aec_device_changed(int) {}
void DeviceSelection::_remove_coreaudio_listener() {}

}  // namespace kvr::gui

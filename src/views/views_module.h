#pragma once
// The views module's one-time set-up: process-wide options of the plot widgets, made before any window.
// Called once by the main-window module's set-up, on the main thread.
// Not built yet: declared here with its final signature; the body does nothing until the views land.
namespace kvr::views {

void set_up_module();

}  // namespace kvr::views

#pragma once
// The main-window module's one-time set-up, called once by the GUI program's entry before `run`, on the main
// thread: standard streams that accept every write, PortAudio's termination at process exit (`run` initialises
// it on a worker once the window is shown), the views module's set-up, then the kit registry with the shipped
// kit module bound (a failure to bind it is one "[vantrel_kit] bundled kit attach skipped: " line and no shipped
// kit), then the benchmark report and platform list read into their store with the metrics' verbose flag.
// Nothing else: no window, settings store, thread or timer exists until `run`. A failure passes to the entry.
namespace kvr::gui {

void set_up_module();

// Step 1 alone: a standard output or error descriptor that is not open is pointed at the null device.
void ensure_standard_streams();

}  // namespace kvr::gui

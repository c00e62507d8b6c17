#include "mainwindow/gui_module.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "audio/portaudio_backend.h"
#include "audio/stream_reaper.h"
#include "benchmarks/benchmarks.h"
#include "benchmarks/vantrel_metrics.h"
#include "plugins/plugin_archive.h"
#include "registry/kit_registry.h"
#include "views/base/views_module.h"

namespace kvr::gui {

void ensure_standard_streams() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (sink < 0) continue;
        if (sink != fd) {
            dup2(sink, fd);  // the copy does not inherit O_CLOEXEC
            close(sink);
        } else {
            fcntl(fd, F_SETFD, 0);
        }
    }
}

void set_up_module() {
    // 1. Standard streams, before anything can print.
    ensure_standard_streams();
    // 2. PortAudio: terminated when the process exits. It is initialised by `run` on a worker once the window
    //    is shown, so device probing never delays the window. The backend object is made first: a static made
    //    after an exit handler is registered is destroyed before that handler runs. Streams whose stop was left
    //    to the reaper are waited for first, with a bound (PortAudio stays up while one is still stuck).
    audio::portaudio_backend();
    audio::stream_reaper();
    std::atexit([] {
        audio::stream_reaper().wait(audio::EXIT_BOUND_S);
        audio::portaudio_backend().terminate();
    });
    // 3. The program's own modules with load-time effects, in order: the views (plot options), the kit
    //    registry (configuration read; the shipped kit module is bound by `run` on a worker once the window is
    //    shown, or first by a call that needs it), then the benchmark report and platform list (read once; a
    //    missing or unreadable file leaves them empty) and the metrics' verbose flag.
    views::set_up_module();
    kit_registry::bind_shipped_kits_on_first_use();
    kit_registry::registry();
    benchmarks::initialise();
    vantrel_metrics::initialise();
    // 4. What killed runs left in the temporary folder (their plugin extraction folders).
    plugin_archive::remove_roots_of_ended_processes();
}

}  // namespace kvr::gui

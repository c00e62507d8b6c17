#pragma once
// The sound libraries under PortAudio write their own messages on standard error: ALSA through its error
// handler ("ALSA lib pcm.c:...: Unknown PCM ..." for every card it cannot find) and JACK through its error and
// info functions ("jack server is not running ..."). Device probing on a machine without sound hardware prints
// dozens of such lines; this routes them, one whole line each, to a sink of the program's choice (the GUI's
// diagnostic log) instead of the terminal.
// Process-wide; Linux only (elsewhere nothing happens). Set the route before the first PortAudio
// initialisation; a library not loaded in the process is skipped. The sink is called on whichever thread the
// library reports from: it must be thread-safe, and it must not throw (a throw loses that line).
#include <functional>
#include <string_view>

namespace kvr::audio {

using NativeMessageSink = std::function<void(std::string_view line)>;

// Installs the handlers (once) and makes `sink` their destination; an empty sink drops the lines. Returns
// the number of library hooks installed (0 to 3).
int route_native_audio_messages(NativeMessageSink sink);

}  // namespace kvr::audio

#pragma once
// Removing a temporary file when the process is ended by a signal while the file is written. While a
// RemoveOnSignal guard lives, every signal that would end the process and can be caught (SIGINT, SIGTERM,
// SIGHUP, SIGPIPE, SIGQUIT, SIGUSR1, SIGXFSZ, the timers', the real-time ones, ...; the code faults SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS and SIGABRT excepted) removes every file that a live guard names and
// then ends the process by the same signal with its default action; a signal the process was started ignoring
// (nohup, `trap '' PIPE`) stays ignored, and one beyond SIGINT, SIGTERM, SIGHUP and SIGPIPE that has a handler
// of its own keeps it. When the last guard goes, the signals' earlier actions come back.
// Thread rules: any thread may create and destroy guards; up to MAX_PENDING files are covered at once (a guard
// beyond that covers nothing, and its owner still removes its file on ordinary failures). The handler makes only
// async-signal-safe calls. POSIX only: elsewhere a guard does nothing.
#include <cstddef>
#include <filesystem>
#include <string>

namespace kvr::signal_cleanup {

inline constexpr std::size_t MAX_PENDING = 16;

class RemoveOnSignal {
public:
    // Covers `file` (which need not exist yet) until the guard is destroyed.
    explicit RemoveOnSignal(const std::filesystem::path& file);
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

    // Whether a signal now would remove the file (false when every slot was taken).
    bool covered() const { return slot_ >= 0; }

private:
    std::string path_;  // owned here; the handler reads it through a slot
    int slot_ = -1;
};

// Clean-up that no signal handler can do (removing a folder tree): `cleanup` runs on a watcher thread of its
// own when one of the signals above arrives, after the covered files are removed, and the process then ends by
// that signal with its default action. The handler only writes the signal's number to a pipe the watcher reads
// (async-signal-safe); a second signal while the clean-up runs ends the process at once. One clean-up per
// process: a later call replaces it. The watcher is stopped and joined when the process exits normally.
// `cleanup` must not throw. POSIX only: elsewhere nothing happens.
void on_ending_signal(void (*cleanup)() noexcept);

}  // namespace kvr::signal_cleanup

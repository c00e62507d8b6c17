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
// KillOnSignal and RemoveTreeOnSignal cover the processes and folders of work that a signal ends with the
// program: the handler kills every process group a live KillOnSignal names (before it removes the files), and
// the watcher of on_ending_signal (started by the first RemoveTreeOnSignal) removes every folder a live
// RemoveTreeOnSignal names before the process ends.
#include <sys/types.h>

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

// Kills the process group `group` with SIGKILL when one of the signals above ends the process while the guard
// lives. Up to MAX_PENDING groups at once, as for files.
class KillOnSignal {
public:
    explicit KillOnSignal(pid_t group);
    ~KillOnSignal();
    KillOnSignal(const KillOnSignal&) = delete;
    KillOnSignal& operator=(const KillOnSignal&) = delete;

    bool covered() const { return slot_ >= 0; }

private:
    int slot_ = -1;
};

// Removes the folder `folder` with everything in it (on the watcher thread, after the covered process groups were
// killed) when one of the signals above ends the process while the guard lives. Up to MAX_PENDING folders.
class RemoveTreeOnSignal {
public:
    explicit RemoveTreeOnSignal(const std::filesystem::path& folder);
    ~RemoveTreeOnSignal();
    RemoveTreeOnSignal(const RemoveTreeOnSignal&) = delete;
    RemoveTreeOnSignal& operator=(const RemoveTreeOnSignal&) = delete;

    bool covered() const { return slot_ >= 0; }

private:
    std::string path_;
    int slot_ = -1;
};

// While the watcher handles a signal that ends the process, work that the handler cut short (a child it killed)
// must not go on as if it had failed by itself: hold_while_ending() blocks the calling thread until the process
// ends, and returns at once when no such signal is being handled.
void hold_while_ending();

// Clean-up that no signal handler can do (removing a folder tree): `cleanup` runs on a watcher thread of its
// own when one of the signals above arrives, after the covered files are removed, and the process then ends by
// that signal with its default action. The handler only writes the signal's number to a pipe the watcher reads
// (async-signal-safe); a second signal while the clean-up runs ends the process at once. One clean-up per
// process: a later call replaces it. The watcher is stopped and joined when the process exits normally.
// `cleanup` must not throw. POSIX only: elsewhere nothing happens.
void on_ending_signal(void (*cleanup)() noexcept);

}  // namespace kvr::signal_cleanup

#pragma once
// The tees that stand behind the process's standard output and standard error while the diagnostic log is
// open: every text written through std::cout/std::cerr/std::clog or stdio's stdout/stderr goes to the console
// stream that was in place before (when it takes it) and to the log file.
// Whole lines: each thread's text is gathered per stream until a line end, and every batch of complete lines
// reaches both sinks in one write under the tee's lock, so lines of concurrent threads never cut into each
// other. A partial line waits for its end (or for the thread's end, or for detach, or until it is 64 KiB long).
// Ownership: the tees live for the whole process once made (a thread may still hold stdout after
// detach); install and detach are called by logging_setup only, on one thread at a time.
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string_view>

namespace kvr::logging_setup {

enum class TeeStream { Out = 0, Err = 1 };

class Tee {
public:
    Tee(TeeStream which, std::FILE* primary, std::FILE* secondary);
    Tee(const Tee&) = delete;
    Tee& operator=(const Tee&) = delete;

    // Writes `s` to the console stream, then to the log, under the lock; failures of either are swallowed.
    // Returns the count the console stream took (0 when it is absent or refused the text). Then, outside the
    // lock, hands a text holding a foreign traceback to the crash reports.
    std::size_t write(std::string_view s);
    // Writes `s` to the log only, under the lock; failures are swallowed.
    void write_log_only(std::string_view s);
    void flush();
    bool isatty() const;
    // The console stream's descriptor; -1 when it is absent.
    int fileno() const;

    TeeStream which() const { return which_; }
    std::FILE* primary() const { return primary_; }
    // Ends the log side: later writes reach the console stream only.
    void detach_secondary();

private:
    const TeeStream which_;
    std::FILE* const primary_;
    std::FILE* secondary_;     // guarded by lock_
    mutable std::mutex lock_;  // not reentrant; each tee has its own
};

// Puts tees of (current stream, `log`) behind standard output and then standard error (C++ and stdio).
void install_tees(std::FILE* log);
// Puts the previous streams back (C++ and stdio); pending partial lines of the calling thread are written
// first. Returns false when no tee was installed.
bool remove_tees();
// The tee behind `which`, or null while none is installed.
Tee* installed_tee(TeeStream which);
// Appends `text` to the calling thread's pending text of `which` and writes every complete line through the
// tee in one write; with `whole`, the rest too.
void tee_text(TeeStream which, std::string_view text, bool whole);

}  // namespace kvr::logging_setup

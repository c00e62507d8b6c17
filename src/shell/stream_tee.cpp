#include "shell/stream_tee.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "shell/logging_setup_internal.h"

namespace kvr::logging_setup {

Tee::Tee(TeeStream which, std::FILE* primary, std::FILE* secondary)
    : which_(which), primary_(primary), secondary_(secondary) {}

std::size_t Tee::write(std::string_view s) {
    std::size_t n = 0;
    {
        std::lock_guard lock(lock_);
        if (primary_) {
            const std::size_t put = std::fwrite(s.data(), 1, s.size(), primary_);
            if (std::fflush(primary_) == 0 && !std::ferror(primary_)) n = put;
            std::clearerr(primary_);
        }
        if (secondary_) {
            std::fwrite(s.data(), 1, s.size(), secondary_);
            std::fflush(secondary_);
        }
    }
    // Outside the lock: the note is written through this same tee.
    check_foreign_traceback_(s);
    return n;
}

void Tee::write_log_only(std::string_view s) {
    std::lock_guard lock(lock_);
    if (!secondary_) return;
    std::fwrite(s.data(), 1, s.size(), secondary_);
    std::fflush(secondary_);
}

void Tee::flush() {
    std::lock_guard lock(lock_);
    if (primary_) std::fflush(primary_);
    if (secondary_) std::fflush(secondary_);
}

bool Tee::isatty() const {
    if (!primary_) return false;
    const int fd = ::fileno(primary_);
    return fd >= 0 && ::isatty(fd) == 1;
}

int Tee::fileno() const { return primary_ ? ::fileno(primary_) : -1; }

void Tee::detach_secondary() {
    std::lock_guard lock(lock_);
    secondary_ = nullptr;
}

namespace {

constexpr std::size_t MAX_PENDING_BYTES = 64 * 1024;

// The tee of each stream: the installed one, or after removal the last one (detached from the log), so a
// thread that still holds the old stdio handle writes to the console.
std::array<std::atomic<Tee*>, 2> g_tee{};
// Every tee ever made, kept reachable for the process's life (a thread may still write through an old one).
std::vector<Tee*>* const g_all_tees = new std::vector<Tee*>;
std::atomic<bool> g_installed{false};

struct PreviousStreams {
    std::FILE* stdout_file = nullptr;
    std::FILE* stderr_file = nullptr;
    std::streambuf* cout_buf = nullptr;
    std::streambuf* cerr_buf = nullptr;
    std::streambuf* clog_buf = nullptr;
};
PreviousStreams g_previous;

// The calling thread's text not yet ended by a line end, per stream. Written out when the thread ends.
struct PendingText {
    std::array<std::string, 2> text;
    ~PendingText() {
        for (int i = 0; i < 2; ++i)
            if (!text[i].empty())
                if (Tee* tee = g_tee[i].load()) tee->write(text[i]);
    }
};
thread_local PendingText t_pending;

// std::cout/std::cerr/std::clog behind a tee: every character goes to the thread's pending text.
class TeeStreamBuf final : public std::streambuf {
public:
    explicit TeeStreamBuf(TeeStream which) : which_(which) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char ch = traits_type::to_char_type(c);
        tee_text(which_, std::string_view(&ch, 1), false);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        tee_text(which_, std::string_view(s, static_cast<std::size_t>(n)), false);
        return n;
    }
    int sync() override { return 0; }  // complete lines are already out; a partial line waits for its end

private:
    TeeStream which_;
};

// stdio's stdout/stderr behind a tee: an unbuffered stream whose writes go to the thread's pending text
// (glibc formats one printf into one write on an unbuffered stream).
ssize_t cookie_write(void* cookie, const char* buf, size_t size) {
    tee_text(*static_cast<TeeStream*>(cookie), std::string_view(buf, size), false);
    return static_cast<ssize_t>(size);
}

std::FILE* cookie_stream(TeeStream& which) {
    cookie_io_functions_t io{};
    io.write = cookie_write;
    std::FILE* f = fopencookie(&which, "w", io);
    if (f) std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

// Made once and never destroyed: a thread may hold them past removal, and the standard streams may still
// be flushed into them while the process exits.
TeeStream g_which[2] = {TeeStream::Out, TeeStream::Err};
TeeStreamBuf& out_buf() {
    static TeeStreamBuf* const buf = new TeeStreamBuf(TeeStream::Out);
    return *buf;
}
TeeStreamBuf& err_buf() {
    static TeeStreamBuf* const buf = new TeeStreamBuf(TeeStream::Err);
    return *buf;
}
std::FILE* cookie_for(TeeStream which) {
    static std::FILE* const out = cookie_stream(g_which[0]);
    static std::FILE* const err = cookie_stream(g_which[1]);
    return which == TeeStream::Out ? out : err;
}

}  // namespace

void tee_text(TeeStream which, std::string_view text, bool whole) {
    const int i = static_cast<int>(which);
    Tee* tee = g_tee[i].load();
    std::string& pending = t_pending.text[i];
    pending.append(text);
    // Complete lines only (npos + 1 == 0); a text that never ends its line goes out once it is long, so it
    // cannot grow without bound.
    const bool all = whole || pending.size() >= MAX_PENDING_BYTES;
    const std::size_t end = all ? pending.size() : pending.rfind('\n') + 1;
    if (end == 0) return;
    const std::string ready = pending.substr(0, end);
    pending.erase(0, end);
    if (tee) {
        tee->write(ready);
    } else {
        std::FILE* f = which == TeeStream::Out ? g_previous.stdout_file : g_previous.stderr_file;
        if (f) {
            std::fwrite(ready.data(), 1, ready.size(), f);
            std::fflush(f);
        }
    }
}

void install_tees(std::FILE* log) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::FILE* out_cookie = cookie_for(TeeStream::Out);
    std::FILE* err_cookie = cookie_for(TeeStream::Err);
    g_previous.stdout_file = stdout;
    g_all_tees->push_back(new Tee(TeeStream::Out, stdout, log));
    g_tee[0].store(g_all_tees->back());
    g_previous.cout_buf = std::cout.rdbuf(&out_buf());
    if (out_cookie) stdout = out_cookie;
    g_previous.stderr_file = stderr;
    g_all_tees->push_back(new Tee(TeeStream::Err, stderr, log));
    g_tee[1].store(g_all_tees->back());
    g_previous.cerr_buf = std::cerr.rdbuf(&err_buf());
    g_previous.clog_buf = std::clog.rdbuf(&err_buf());
    if (err_cookie) stderr = err_cookie;
    g_installed.store(true);
}

bool remove_tees() {
    if (!g_installed.exchange(false)) return false;
    for (TeeStream which : {TeeStream::Out, TeeStream::Err}) tee_text(which, {}, true);
    stdout = g_previous.stdout_file;
    std::cout.rdbuf(g_previous.cout_buf);
    stderr = g_previous.stderr_file;
    std::cerr.rdbuf(g_previous.cerr_buf);
    std::clog.rdbuf(g_previous.clog_buf);
    for (auto& tee : g_tee) tee.load()->detach_secondary();
    return true;
}

Tee* installed_tee(TeeStream which) { return g_installed.load() ? g_tee[static_cast<int>(which)].load() : nullptr; }

}  // namespace kvr::logging_setup

// The float audio writer: libsndfile into a temporary file beside the target, renamed over it when complete.
#include "pipeline/float_audio_writer.h"

#include <array>
#include <atomic>
#include <string>
#include <system_error>

#include <sndfile.h>
#ifdef _WIN32
#include <process.h>
#define KVR_GETPID _getpid
#else
#include <signal.h>
#include <unistd.h>
#define KVR_GETPID getpid
#endif

#include "common/text_forms.h"

namespace kvr::float_audio_writer {
namespace fs = std::filesystem;
namespace {

struct SndFile {
    SNDFILE* f = nullptr;
    ~SndFile() {
        if (f) sf_close(f);
    }
};

// The major format whose usual extension is `ext` (lower case, no dot), or 0.
int major_format_for(const std::string& ext) {
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int k = 0; k < count; ++k) {
        SF_FORMAT_INFO info{};
        info.format = k;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0) continue;
        if (info.extension && text_forms::ascii_lower(info.extension) == ext) return info.format;
    }
    if (ext == "aiff" || ext == "aif") return SF_FORMAT_AIFF;
    return 0;
}

// Removes the temporary file unless it was handed over.
struct TempGuard {
    fs::path path;
    bool armed = true;
    ~TempGuard() {
        if (armed && !path.empty()) {
            std::error_code ec;
            fs::remove(path, ec);
        }
    }
};

#ifndef _WIN32
// The temporary file being written, for the handler below; null when none.
std::atomic<const char*> g_pending_part{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "read from a signal handler");

// SIGINT and SIGTERM while the temporary file is written: remove it, then end the process by the same signal
// with its default action. Only async-signal-safe calls.
extern "C" void remove_part_and_reraise(int sig) {
    if (const char* part = g_pending_part.exchange(nullptr)) ::unlink(part);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// While alive, an interrupt or termination removes `part` before the process ends. A signal the process was
// started ignoring (nohup, a background job's SIGINT) stays ignored.
class PartFileSignalGuard {
public:
    explicit PartFileSignalGuard(const fs::path& part) : part_(part.string()) {
        g_pending_part.store(part_.c_str());
        for (std::size_t k = 0; k < kSignals.size(); ++k) {
            struct sigaction old {};
            if (::sigaction(kSignals[k], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
            struct sigaction act {};
            act.sa_handler = remove_part_and_reraise;
            sigemptyset(&act.sa_mask);
            for (int s : kSignals) sigaddset(&act.sa_mask, s);
            installed_[k] = ::sigaction(kSignals[k], &act, &old_[k]) == 0;
        }
    }
    PartFileSignalGuard(const PartFileSignalGuard&) = delete;
    PartFileSignalGuard& operator=(const PartFileSignalGuard&) = delete;
    ~PartFileSignalGuard() {
        for (std::size_t k = 0; k < kSignals.size(); ++k) {
            if (installed_[k]) ::sigaction(kSignals[k], &old_[k], nullptr);
        }
        g_pending_part.store(nullptr);
    }

private:
    static constexpr std::array<int, 2> kSignals{SIGINT, SIGTERM};
    std::string part_;
    std::array<struct sigaction, 2> old_{};
    std::array<bool, 2> installed_{};
};
#else
struct PartFileSignalGuard {
    explicit PartFileSignalGuard(const fs::path&) {}
};
#endif

// The file a write to `target` lands in: `target` itself, or, when it is a symbolic link, the file the link
// chain ends at (as a shell redirect writes through a link), which need not exist yet. Refuses a destination
// that exists and is not a regular file (a folder, a device, a pipe): renaming over it would replace it.
fs::path write_destination(const fs::path& target) {
    constexpr int kMaxHops = 40;  // the system's own limit on links in a path
    fs::path at = target;
    std::error_code ec;
    for (int hop = 0; fs::is_symlink(fs::symlink_status(at, ec)); ++hop) {
        if (hop == kMaxHops) throw FloatAudioWriteError("too many levels of symbolic links");
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) throw FloatAudioWriteError(ec.message());
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    const fs::file_status st = fs::status(at, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        if (at == target) throw FloatAudioWriteError("not a regular file");
        throw FloatAudioWriteError("the link leads to " + at.string() + ", not a regular file", at);
    }
    return at;
}

}  // namespace

void write_float_audio(const fs::path& path, std::span<const float> samples, int channels, int sample_rate) {
    const fs::path& target = path;
    std::string ext = text_forms::ascii_lower(target.extension().string());
    if (!ext.empty()) ext.erase(0, 1);
    const int major = major_format_for(ext);
    if (major == 0) {
        throw FloatAudioWriteError("no audio container is known for the extension " +
                                   text_forms::quoted(target.extension().string()));
    }
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = channels;
    info.format = major | SF_FORMAT_FLOAT;
    if (!sf_format_check(&info)) throw FloatAudioWriteError("the container cannot hold 32-bit float samples");
    std::error_code ec;
    if (const fs::path folder = target.parent_path(); !folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) throw FloatAudioWriteError(ec.message());
    }
    const fs::path destination = write_destination(target);
    const fs::path folder = destination.parent_path();
    static std::atomic<int> counter{0};
    TempGuard temp;
    temp.path = (folder.empty() ? fs::path(".") : folder) /
                ("." + destination.filename().string() + "." + std::to_string(KVR_GETPID()) + "." +
                 std::to_string(counter++) + ".part");
    const PartFileSignalGuard interrupted(temp.path);
    {
        SndFile out;
        out.f = sf_open(temp.path.c_str(), SFM_WRITE, &info);
        if (!out.f) throw FloatAudioWriteError(sf_strerror(nullptr));
        // No PEAK chunk: it carries the time of writing, and two writes of the same samples must give
        // byte-identical files.
        sf_command(out.f, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
        const sf_count_t frames =
            channels > 0 ? static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels)) : 0;
        if (sf_writef_float(out.f, samples.data(), frames) != frames) throw FloatAudioWriteError(sf_strerror(out.f));
        const int rc = sf_close(out.f);
        out.f = nullptr;
        if (rc != 0) throw FloatAudioWriteError(sf_error_number(rc));
    }
    fs::rename(temp.path, destination, ec);
    if (ec) throw FloatAudioWriteError(ec.message());
    temp.armed = false;
}

}  // namespace kvr::float_audio_writer

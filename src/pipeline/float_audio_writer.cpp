// The float audio writer: libsndfile into a temporary file beside the target, renamed over it when complete.
#include "pipeline/float_audio_writer.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <system_error>

#include <sndfile.h>
#ifdef _WIN32
#include <process.h>
#define KVR_GETPID _getpid
#else
#include <unistd.h>
#define KVR_GETPID getpid
#endif

#include "common/signal_cleanup.h"
#include "common/sound_files/sound_file_open.h"
#include "common/stale_files.h"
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

// The temporary file of a write to `destination` in `folder` by process `pid`: ".<name>.<pid>.<n>.part".
fs::path part_file_for(const fs::path& folder, const fs::path& destination, long long pid, int n) {
    return folder /
           ("." + destination.filename().string() + "." + std::to_string(pid) + "." + std::to_string(n) + ".part");
}

// The process that wrote the temporary file `name` of `destination`, when `name` is one.
std::optional<long long> part_file_writer(const std::string& name, const std::string& destination) {
    const std::string head = "." + destination + ".";
    constexpr std::string_view tail = ".part";
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail))
        return std::nullopt;
    const std::string_view middle = std::string_view(name).substr(head.size(), name.size() - head.size() - tail.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string_view n = middle.substr(dot + 1);
    if (n.empty() || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return stale_files::pid_from_text(middle.substr(0, dot));
}

// Removes the temporary files of `destination` left by processes that no longer run (killed with SIGKILL, a
// power cut): they can never be finished. Another running writer's file, and this process's own, stay.
void sweep_stale_parts(const fs::path& folder, const fs::path& destination) {
    const std::string name = destination.filename().string();
    stale_files::remove_left_by_ended_writers(
        folder, [&](const std::string& entry) { return part_file_writer(entry, name); }, stale_files::Kind::files);
}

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
        if (at == target)
            throw FloatAudioWriteError("not a regular file", std::nullopt, FloatAudioWriteError::Kind::NotARegularFile);
        throw FloatAudioWriteError("the link leads to " + at.string() + ", not a regular file", at);
    }
    return at;
}

}  // namespace

struct FloatAudioFile::Open {
    fs::path destination;
    TempGuard temp;  // declared before the signal guard and the file: removed after both are gone
    std::unique_ptr<signal_cleanup::RemoveOnSignal> interrupted;
    SndFile out;
};

FloatAudioFile::FloatAudioFile(const fs::path& path, int channels, int sample_rate)
    : open_(std::make_unique<Open>()), channels_(channels) {
    const fs::path& target = path;
    std::string ext = text_forms::ascii_lower(target.extension().string());
    if (!ext.empty()) ext.erase(0, 1);
    const int major = major_format_for(ext);
    if (major == 0) {
        throw FloatAudioWriteError(
            "no audio container is known for the extension " + text_forms::quoted(target.extension().string()),
            std::nullopt, FloatAudioWriteError::Kind::UnknownContainer);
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
    open_->destination = write_destination(target);
    const fs::path folder = open_->destination.parent_path();
    static std::atomic<int> counter{0};
    const fs::path temp_folder = folder.empty() ? fs::path(".") : folder;
    sweep_stale_parts(temp_folder, open_->destination);
    open_->temp.path = part_file_for(temp_folder, open_->destination, KVR_GETPID(), counter++);
    open_->interrupted = std::make_unique<signal_cleanup::RemoveOnSignal>(open_->temp.path);
    const sound_file_open::Opened opened = sound_file_open::open(open_->temp.path.c_str(), SFM_WRITE, info);
    open_->out.f = opened.file;
    if (!open_->out.f) throw FloatAudioWriteError(opened.text);
    // No PEAK chunk: it carries the time of writing, and two writes of the same samples must give byte-identical
    // files.
    sf_command(open_->out.f, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

FloatAudioFile::~FloatAudioFile() = default;

void FloatAudioFile::write(std::span<const float> samples) {
    if (!open_->out.f) throw FloatAudioWriteError("the file is already complete");
    const sf_count_t frames =
        channels_ > 0 ? static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels_)) : 0;
    if (sf_writef_float(open_->out.f, samples.data(), frames) != frames) {
        throw FloatAudioWriteError(sf_strerror(open_->out.f));
    }
}

void FloatAudioFile::commit() {
    if (!open_->out.f) throw FloatAudioWriteError("the file is already complete");
    const int rc = sf_close(open_->out.f);
    open_->out.f = nullptr;
    if (rc != 0) throw FloatAudioWriteError(sf_error_number(rc));
    std::error_code ec;
    fs::rename(open_->temp.path, open_->destination, ec);
    if (ec) throw FloatAudioWriteError(ec.message());
    open_->temp.armed = false;
}

void write_float_audio(const fs::path& path, std::span<const float> samples, int channels, int sample_rate) {
    FloatAudioFile file(path, channels, sample_rate);
    file.write(samples);
    file.commit();
}

}  // namespace kvr::float_audio_writer

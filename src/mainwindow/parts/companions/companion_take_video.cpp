// The camera video of a DoA take: arming a writer on the open camera window's canvas at the take's first audio
// block, finalizing it as the slot's pending take, discarding a failed take's files, exporting the pending take
// beside the WAV, and emptying the scratch folder at start. Side outputs: nothing here fails the audio take.
#include <QCoreApplication>
#include <QTimer>

#include <cerrno>
#include <exception>
#include <fstream>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "common/diagnostics.h"
#include "common/errors.h"
#include "common/json_writer.h"
#include "common/qt_text/placeholders.h"
#include "common/text_forms.h"
#include "config/runtime_paths.h"
#include "doa/doa_calibration.h"
#include "doa/engine_block.h"
#include "mainwindow/parts/companions/companion_windows.h"
#include "mainwindow/parts/companions/companion_windows_internal.h"
#include "mainwindow/records/loaded_file.h"
#include "mainwindow/widgets/file_widget.h"
#include "registry/kit_registry.h"

namespace kvr::gui {

namespace fs = std::filesystem;

namespace {

std::string failure_text() {
    try {
        throw;
    } catch (const std::exception& e) {
        return exception_type_name(e) + ": " + e.what();
    } catch (...) {
        return "unknown: ";
    }
}

std::string mb_text(std::uintmax_t bytes, int decimals) {
    return text_forms::format_fixed(static_cast<double>(bytes) / 1048576.0, decimals);
}

bool ends_with(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether the prune may delete `path`: nobody else holds a lock on it. On Windows an open file refuses
// deletion by itself.
bool try_exclusive(const fs::path& path, int& fd_out) {
#ifndef _WIN32
    fd_out = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_out < 0) return false;
    if (::flock(fd_out, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd_out);
        fd_out = -1;
        return false;
    }
#else
    (void)path;
    fd_out = -1;
#endif
    return true;
}

void release(int fd) {
#ifndef _WIN32
    if (fd >= 0) ::close(fd);
#else
    (void)fd;
#endif
}

}  // namespace

ScratchFileLock::ScratchFileLock(const fs::path& path) {
#ifndef _WIN32
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
#else
    (void)path;
#endif
}

ScratchFileLock::~ScratchFileLock() { release(fd_); }

std::string _scratch_base_name(const std::string& basename) {
    std::string out = basename.empty() ? std::string("Recording") : basename;
    for (char& c : out)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    for (char& c : out) {
        if (c != '.') break;
        c = '_';
    }
    return out;
}

fs::path CompanionWindows::_takes_dir() { return runtime_paths::user_data_dir() / "takes"; }

void CompanionWindows::prune_doa_take_scratch() { _prune_takes_folder(takes_folder_); }

void CompanionWindows::_prune_takes_folder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    std::uintmax_t freed = 0;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        const bool video = text_forms::ascii_lower(entry.path().extension().string()) == doa_take::VIDEO_SUFFIX;
        if (!video && !ends_with(name, doa_take::SIDECAR_SUFFIX)) continue;
        int fd = -1;
        if (!try_exclusive(entry.path(), fd)) continue;  // held by a running instance: left for the next run
        std::error_code size_ec, remove_ec;
        const std::uintmax_t size = fs::file_size(entry.path(), size_ec);
        if (!size_ec && fs::remove(entry.path(), remove_ec) && !remove_ec) freed += size;
        release(fd);
    }
    if (freed > 0) diagnostic("[doa-take] pruned " + mb_text(freed, 0) + " MB of last session's capture scratch");
}

std::string CompanionWindows::_calibration_frame_convention(const std::optional<std::string>& kit) const {
    try {
        if (!kit || kit->empty()) return {};
        const std::optional<fs::path> file = _find_calibration_file(*kit);
        if (!file) return {};
        return doa_calibration::read_calibration(*file).frame_convention;
    } catch (...) {
        return {};
    }
}

void CompanionWindows::arm_doa_video_capture(const std::string& path, const std::shared_ptr<LoadedFile>& lf,
                                             int sample_rate) {
    _arm_doa_video_capture_attempt(path, lf, sample_rate, 0);
}

void CompanionWindows::_arm_doa_video_capture_attempt(const std::string& path, const std::shared_ptr<LoadedFile>& lf,
                                                      int sample_rate, int attempt) {
    LiveDoaWindow* win = _doa_window_for(path);
    if (!win || !win->window() || !win->window()->isVisible() || !win->can_capture() || !lf || !links_) return;
    const std::optional<double> t0 = lf->capture_t0.load();
    if (!t0) {
        if (links_->live->recording_path() != std::optional<std::string>(path)) return;
        if (attempt >= DOA_ARM_MAX_POLLS) {
            diagnostic("[doa-take] no audio callback yet \u2014 skipping video capture for this take");
            return;
        }
        schedule_poll(context_.schedule_poll, 50, window_widget(),
                      [alive = std::weak_ptr<bool>(alive_), this, path, lf, sample_rate, attempt] {
                          if (const auto a = alive.lock(); a && *a)
                              _arm_doa_video_capture_attempt(path, lf, sample_rate, attempt + 1);
                      });
        return;
    }
    std::shared_ptr<doa_take::DoaTakeWriter> writer;
    try {
        const std::string base = _scratch_base_name(lf->basename);
        const doa_engine::EngineSpec spec = win->tracker_spec().value_or(doa_engine::DEFAULT_SPEC);
        std::string kit = win->kit().value_or("");
        if (kit.empty())
            if (FileWidget* card = links_->files->file_widget_for(path)) kit = card->selected_hardware().toStdString();
        std::string group;
        if (!kit.empty()) {
            const kit_registry::Json profile = registry().doa_profile(kit);
            const auto g = profile.is_object() ? profile.find("abi_group_name") : profile.end();
            if (g != profile.end() && g->is_string()) group = g->get<std::string>();
            if (group.empty()) group = registry().representative_hw_id_for_group(kit).value_or("");
        }
        doa_take::DoaTakeWriterOptions options;
        options.kit = kit;
        options.doa_group = group;
        options.doa_input_gain = spec.input_gain();
        options.frame_convention = _calibration_frame_convention(kit);
        options.engine = spec.to_sidecar();
        writer =
            std::make_shared<doa_take::DoaTakeWriter>(takes_folder_ / (base + std::string(doa_take::VIDEO_SUFFIX)),
                                                      takes_folder_ / (base + std::string(doa_take::SIDECAR_SUFFIX)),
                                                      win->frame_size(), sample_rate, *t0, options);
    } catch (...) {
        diagnostic("[doa-take] couldn't start video capture: " + failure_text());
        return;
    }
    if (writer->error) return;
    scratch_locks_[writer->video_path] = std::make_unique<ScratchFileLock>(writer->video_path);
    win->start_capture(writer);
    doa_take_writers_[path] = writer;
    diagnostic("[doa-take] capturing video for " + lf->basename + " -> " + writer->video_path.string());
}

void CompanionWindows::set_doa_take_audio_t0(const std::string& file_path, double audio_t0) {
    const auto it = doa_take_writers_.find(file_path);
    if (it != doa_take_writers_.end() && it->second) it->second->audio_t0 = audio_t0;
}

void CompanionWindows::finalize_doa_video_capture(const std::string& path) {
    try {
        std::shared_ptr<doa_take::DoaTakeWriter> writer;
        if (const auto it = doa_take_writers_.find(path); it != doa_take_writers_.end()) {
            writer = it->second;
            doa_take_writers_.erase(it);
        }
        if (LiveDoaWindow* win = _doa_window_for(path); win && win->window() && win->can_capture()) {
            std::shared_ptr<doa_take::DoaTakeWriter> handed = win->stop_capture();
            if (!writer) writer = std::move(handed);
        }
        if (!writer) {
            doa_take_pending_.erase(path);
            return;
        }
        writer->close();
        if (writer->frame_times.empty()) {
            doa_take_pending_.erase(path);
            return;
        }
        scratch_locks_[writer->sidecar_path] = std::make_unique<ScratchFileLock>(writer->sidecar_path);
        diagnostic("[doa-take] captured " + std::to_string(writer->frame_times.size()) + " frames (" +
                   mb_text(writer->bytes_written(), 1) + " MB) for " + path);
        doa_take_pending_[path] = writer;
    } catch (...) {
        diagnostic("[doa-take] finalize failed: " + failure_text());
        doa_take_pending_.erase(path);
    }
}

void CompanionWindows::discard_doa_video_capture(const std::string& path) {
    std::shared_ptr<doa_take::DoaTakeWriter> writer;
    if (const auto it = doa_take_writers_.find(path); it != doa_take_writers_.end()) {
        writer = it->second;
        doa_take_writers_.erase(it);
    }
    try {
        if (LiveDoaWindow* win = _doa_window_for(path); win && win->window() && win->can_capture())
            if (std::shared_ptr<doa_take::DoaTakeWriter> handed = win->stop_capture()) writer = std::move(handed);
    } catch (...) {}
    doa_take_pending_.erase(path);
    if (!writer) return;
    try {
        writer->close();
        for (const fs::path& file : {writer->video_path, writer->sidecar_path}) {
            scratch_locks_.erase(file);
            std::error_code ec;
            if (fs::exists(file, ec)) fs::remove(file, ec);
        }
    } catch (...) {}
}

std::pair<std::string, std::optional<std::string>> CompanionWindows::export_doa_take(const std::string& path,
                                                                                     const std::string& wav_path) {
    const fs::path wav_out_path = fs::u8path(wav_path);
    const auto it = doa_take_pending_.find(path);
    if (it == doa_take_pending_.end() || !it->second || it->second->frame_times.empty())
        return {std::string(), std::nullopt};
    const doa_take::DoaTakeWriter& writer = *it->second;
    try {
        const fs::path video = doa_take::video_path_for(wav_out_path);
        const fs::path sidecar = doa_take::sidecar_path_for(wav_out_path);
        fs::copy_file(writer.video_path, video, fs::copy_options::overwrite_existing);
        fs::last_write_time(video, fs::last_write_time(writer.video_path));
        const std::string text = json_writer::dump(
            writer.sidecar_dict(video.filename().string(), wav_out_path.filename().string()), json_writer::indented(2));
        std::ofstream out(sidecar, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) throw std::system_error(errno, std::generic_category(), "cannot write " + sidecar.string());
    } catch (...) {
        return {std::string(), failure_text()};
    }
    std::error_code ec;
    const std::uintmax_t bytes = fs::file_size(writer.video_path, ec);
    const QString suffix =
        placeholders::fill(QCoreApplication::translate("MainWindow", " Video: {frames} frames, {mb:.0f} MB."),
                           {{"frames", QString::number(writer.frame_times.size())},
                            {"mb:.0f", QString::fromStdString(mb_text(ec ? 0 : bytes, 0))}});
    return {suffix.toStdString(), std::nullopt};
}

}  // namespace kvr::gui

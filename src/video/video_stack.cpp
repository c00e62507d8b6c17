// The loader of the video stack: finds the module kvr_video, opens it on first use and hands its calls on.
#include "video/video_stack.h"

#include <atomic>
#include <system_error>

#include "common/system_library.h"
#include "config/platform_internal.h"
#include "video/video_stack_internal.h"

#ifndef KVR_VIDEO_MODULE_FILE
#error "KVR_VIDEO_MODULE_FILE must name the module's file (its name only)"
#endif

namespace kvr::video {
namespace {

namespace fs = std::filesystem;

std::atomic<const Stack*> g_stack{nullptr};  // set once the module's entry has answered

bool is_file(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The module's file for this process; a process whose folder is unknown names the file alone, which the
// loader then refuses (it never searches the system's library path for it).
std::string module_file() {
    std::optional<fs::path> program_dir;
    try {
        program_dir = platform::bundle_dir_for(true, platform::current_profile());
    } catch (...) {  // the executable's folder cannot be found: only the build tree's bundle folder is left
    }
    const auto file = module_file_for_(program_dir, platform::build_tree_bundle_dir(), KVR_VIDEO_MODULE_FILE);
    return file ? file->string() : std::string(KVR_VIDEO_MODULE_FILE);
}

}  // namespace

std::optional<fs::path> module_file_for_(const std::optional<fs::path>& program_dir, const char* build_tree_bundle_dir,
                                         const std::string& file_name) {
    std::optional<fs::path> beside;
    if (program_dir && !program_dir->empty()) beside = *program_dir / file_name;
    if (beside && is_file(*beside)) return beside;
    if (build_tree_bundle_dir != nullptr && *build_tree_bundle_dir != '\0') {
        const fs::path in_build_tree = platform::path_from_utf8(build_tree_bundle_dir) / file_name;
        if (is_file(in_build_tree) || !beside) return in_build_tree;
    }
    return beside;
}

const Stack& stack_() {
    if (const Stack* loaded = g_stack.load(std::memory_order_acquire)) return *loaded;
    static const std::string file = module_file();
    if (!fs::path(file).is_absolute())
        throw system_library::SystemLibraryError("cannot load the video module " + file +
                                                 " (the program's folder is unknown)");
    static system_library::SystemLibrary library(file, "video module");
    EntryFunction_ entry = nullptr;
    library.bind(entry, ENTRY_NAME_);
    const Stack* stack = entry();
    g_stack.store(stack, std::memory_order_release);
    return *stack;
}

std::unique_ptr<Capture> open_camera(int index, int api) { return stack_().open_camera(index, api); }
std::unique_ptr<Capture> open_file(const std::string& path) { return stack_().open_file(path); }
std::unique_ptr<Writer> make_writer() { return stack_().make_writer(); }
bool encode_jpeg(const cv::Mat& image, int quality, std::vector<unsigned char>& out) {
    return stack_().encode_jpeg(image, quality, out);
}

bool is_loaded() { return g_stack.load(std::memory_order_acquire) != nullptr; }

}  // namespace kvr::video

#pragma once
// What the loader of the video stack and its module share, and the loader's rule for finding the module;
// included by src/video and its tests only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "video/video_stack.h"

namespace kvr::video {

// What the module provides: one object, made by the module's entry function and never destroyed. The loader
// and the module are built from the same sources by the same compiler, against the same OpenCV core and C++
// runtime, so OpenCV and standard types cross the boundary as they are.
class Stack {
public:
    virtual std::unique_ptr<Capture> open_camera(int index, int api) const = 0;
    virtual std::unique_ptr<Capture> open_file(const std::string& path) const = 0;
    virtual std::unique_ptr<Writer> make_writer() const = 0;
    virtual bool encode_jpeg(const cv::Mat& image, int quality, std::vector<unsigned char>& out) const = 0;

protected:
    ~Stack() = default;
};

// The module's entry function: extern "C" const Stack* kvr_video_stack_1(); the number changes with Stack.
inline constexpr char ENTRY_NAME_[] = "kvr_video_stack_1";
using EntryFunction_ = const Stack* (*)();

// The module file to open: `file_name` in the program's folder when it is there, else in the build tree's
// bundle folder when one is given and holds it (programs that run from the build tree: tests and benches),
// else in the first of those two folders (the load then fails naming it). None without either folder.
std::optional<std::filesystem::path> module_file_for_(const std::optional<std::filesystem::path>& program_dir,
                                                      const char* build_tree_bundle_dir, const std::string& file_name);

// The loaded module's stack, loading it first when needed; throws system_library::SystemLibraryError.
const Stack& stack_();

}  // namespace kvr::video

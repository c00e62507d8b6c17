#include "doa/doa_calibration.h"

#include "common/capped_read.h"
#include "common/diagnostics.h"
#include "common/errors.h"
#include "doa/doa_calibration_internal.h"

#include <cxxabi.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <typeinfo>
#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace kvr::doa_calibration {

// ---- Diagnostics ----

namespace {

// Whether `type` is the class whose mangled name is `mangled` or derives from it, read from the type
// information alone (the program links OpenCV on first use, so it may refer to OpenCV's functions but not to
// its data, such as the type information a dynamic_cast to cv::Exception would name).
bool is_or_derives_from(const std::type_info& type, const char* mangled) {
    if (std::strcmp(type.name(), mangled) == 0) return true;
    if (const auto* single = dynamic_cast<const abi::__si_class_type_info*>(&type))
        return is_or_derives_from(*single->__base_type, mangled);
    if (const auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&type)) {
        for (unsigned i = 0; i < multiple->__base_count; ++i)
            if (is_or_derives_from(*multiple->__base_info[i].__base_type, mangled)) return true;
    }
    return false;
}

}  // namespace

std::string detail::describe_failure(const std::exception& error) {
    std::string type;
    if (is_or_derives_from(typeid(error), "N2cv9ExceptionE")) {
        type = "cv::Exception";
    } else {
        int status = 0;
        char* demangled = abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status);
        type = status == 0 && demangled ? demangled : typeid(error).name();
        std::free(demangled);
        if (const auto colon = type.rfind("::"); colon != std::string::npos) type = type.substr(colon + 2);
    }
    return type + ": " + failure_message(error);
}

std::string detail::failure_message(const std::exception& error) {
    std::string message = error.what();
    for (char& c : message)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!message.empty() && message.back() == ' ') message.pop_back();
    return message;
}

namespace {

// ---- Reading ----

// The whole file, or empty when it is not a regular file that can be read (the storage would not open).
// A file over the camera calibrations' cap is said on the diagnostics sink and reads as none.
std::optional<std::string> read_bytes(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    try {
        return capped_read::read_file(path, capped_read::CAMERA_CALIBRATION);
    } catch (const capped_read::FileTooLargeError& e) {
        diagnostic(std::string("[doa] ") + e.what());
    } catch (const std::filesystem::filesystem_error&) {}
    return std::nullopt;
}

// A calibration document parsed by FileStorage, with the bytes it was parsed from.
struct Document {
    std::string bytes;
    cv::FileStorage storage;

    cv::FileNode operator[](const char* name) const { return storage[name]; }
};

// The document in the file: empty when the file cannot be read. Throws for a document that fails the safety
// check or that OpenCV cannot parse.
std::unique_ptr<Document> open_for_reading(const std::filesystem::path& path) {
    auto bytes = read_bytes(path);
    if (!bytes) return nullptr;
    if (const auto problem = detail::calibration_document_problem(*bytes)) throw InvalidValueError(*problem);
    auto document = std::make_unique<Document>();
    document->bytes = std::move(*bytes);
    if (!document->storage.open(document->bytes, cv::FileStorage::READ | cv::FileStorage::MEMORY)) return nullptr;
    return document;
}

// The node's matrix as 64-bit floats; empty when the node is missing. Throws `shape_error` when the node is not
// a matrix of at most 4 rows and 4 columns: the declared size is checked before FileStorage allocates it, so a
// foreign file cannot ask for gigabytes.
std::optional<cv::Mat> read_matrix(const cv::FileNode& node, const char* shape_error) {
    if (node.empty()) return std::nullopt;
    const auto small_count = [](const cv::FileNode& count) {
        if (!count.isInt() && !count.isReal()) return false;
        const double value = count.real();
        return value >= 0 && value <= 4 && value == std::trunc(value);
    };
    if (!node.isMap() || !small_count(node["rows"]) || !small_count(node["cols"])) throw InvalidValueError(shape_error);
    cv::Mat stored;
    node >> stored;
    cv::Mat values;
    if (!stored.empty()) stored.convertTo(values, CV_64F);
    return values;
}

void require_finite(const cv::Mat& values, const char* name) {
    for (auto it = values.begin<double>(); it != values.end<double>(); ++it)
        if (!std::isfinite(*it)) throw InvalidValueError(std::string(name) + " holds a value that is not finite");
}

std::optional<cv::Matx33d> read_camera_matrix(const cv::FileNode& node) {
    constexpr const char* shape_error = "mtx is not a 3x3 matrix";
    const auto values = read_matrix(node, shape_error);
    if (!values) return std::nullopt;
    if (values->dims != 2 || values->rows != 3 || values->cols != 3 || values->channels() != 1)
        throw InvalidValueError(shape_error);
    require_finite(*values, "mtx");
    cv::Matx33d mtx;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) mtx(r, c) = values->at<double>(r, c);
    return mtx;
}

std::optional<cv::Vec4d> read_distortion(const cv::FileNode& node) {
    constexpr const char* shape_error = "dist does not hold four values";
    const auto values = read_matrix(node, shape_error);
    if (!values) return std::nullopt;
    if (values->dims > 2 || values->total() * values->channels() != 4) throw InvalidValueError(shape_error);
    const cv::Mat flat = values->reshape(1, 1).clone();  // clone: a view of a non-contiguous matrix is not flat
    require_finite(flat, "dist");
    return cv::Vec4d(flat.at<double>(0), flat.at<double>(1), flat.at<double>(2), flat.at<double>(3));
}

// ---- Writing ----

// A fresh, empty file beside `target` whose name ends in the target's own name (so its extension picks the same
// format), created exclusively so no other writer shares it; empty when it cannot be created.
std::optional<std::filesystem::path> create_temporary_sibling(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::ostringstream name;
        name << ".~" << std::hex << random() << '-' << counter++ << '-' << target.filename().string();
        const auto candidate = target.parent_path() / name.str();
        if (std::FILE* f = std::fopen(candidate.string().c_str(), "wbx")) {
            std::fclose(f);
            return candidate;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Writes `bytes` to `file` (replacing its content) and forces them to the disk; throws on any failure.
void write_durably(const std::filesystem::path& file, const std::string& bytes) {
    std::FILE* f = std::fopen(file.string().c_str(), "wb");
    if (!f)
        throw std::filesystem::filesystem_error("cannot open", file, std::error_code(errno, std::generic_category()));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
#if !defined(_WIN32)
    ok = ok && ::fsync(::fileno(f)) == 0;
#endif
    const int error = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok)
        throw std::filesystem::filesystem_error("cannot write", file, std::error_code(error, std::generic_category()));
}

// The document's text, in the format the file name's extension picks.
std::string render_document(const std::filesystem::path& target, const CalibrationResult& result,
                            const std::string& frame_convention) {
    cv::FileStorage storage(target.filename().string(), cv::FileStorage::WRITE | cv::FileStorage::MEMORY);
    // cv::write, not operator<<: a text value starting with '{' or '[' would open a structure.
    cv::write(storage, "mtx", cv::Mat(result.mtx));
    cv::write(storage, "dist", cv::Mat(result.dist));
    cv::write(storage, "rms", result.rms);
    cv::write(storage, "frame_convention", frame_convention);
    cv::write(storage, "n_views", result.n_views);
    cv::write(storage, "image_width", result.image_size.width);
    cv::write(storage, "image_height", result.image_size.height);
    return storage.releaseAndGetString();
}

}  // namespace

StoredCalibration read_calibration(const std::filesystem::path& path) {
    try {
        const auto document = open_for_reading(path);
        if (!document) return {};
        StoredCalibration stored;
        stored.mtx = read_camera_matrix((*document)["mtx"]);
        stored.dist = read_distortion((*document)["dist"]);
        const cv::FileNode rms = (*document)["rms"];
        if (!rms.empty()) stored.rms = rms.real();
        const cv::FileNode convention = (*document)["frame_convention"];
        if (!convention.empty()) stored.frame_convention = convention.string();
        document->storage.release();
        return stored;
    } catch (const std::exception& error) {
        diagnostic("[doa-calib] read failed (" + path.string() + "): " + detail::describe_failure(error));
    } catch (...) {
        diagnostic("[doa-calib] read failed (" + path.string() + "): unknown error");
    }
    return {};
}

std::optional<cv::Size> read_calibration_size(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    try {
        const auto document = open_for_reading(path);
        if (!document) return std::nullopt;
        const cv::FileNode width_node = (*document)["image_width"];
        const cv::FileNode height_node = (*document)["image_height"];
        if (width_node.empty() || height_node.empty()) return std::nullopt;
        const double width = std::trunc(width_node.real());
        const double height = std::trunc(height_node.real());
        constexpr double int_max = std::numeric_limits<int>::max();
        if (!(width > 0 && width <= int_max && height > 0 && height <= int_max)) return std::nullopt;
        return cv::Size(static_cast<int>(width), static_cast<int>(height));
    } catch (...) {
        return std::nullopt;
    }
}

bool write_calibration(const std::filesystem::path& path, const CalibrationResult& result,
                       const std::string& frame_convention) {
    std::optional<std::filesystem::path> temporary;
    try {
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        const std::string document = render_document(path, result, frame_convention);
        temporary = create_temporary_sibling(path);
        if (!temporary) {
            diagnostic("[doa-calib] couldn't open " + path.string() + " for writing");
            return false;
        }
        write_durably(*temporary, document);
        std::filesystem::rename(*temporary, path);
        return true;
    } catch (const std::exception& error) {
        diagnostic("[doa-calib] write failed (" + path.string() + "): " + detail::describe_failure(error));
    } catch (...) {
        diagnostic("[doa-calib] write failed (" + path.string() + "): unknown error");
    }
    if (temporary) {
        std::error_code ignored;
        std::filesystem::remove(*temporary, ignored);
    }
    return false;
}

}  // namespace kvr::doa_calibration

// The calibration record: derived values, `check`, the C-width test, channel maps, and the small helpers the
// other files of the module share (UTF-8 test, file reading with a size cap, atomic file replacement).
#include "plugins/ziz_calib.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <system_error>

#include "common/capped_read.h"
#include "common/scoped_fd.h"
#include "common/text_forms.h"
#include "plugins/ziz_calib_internal.h"

namespace kvr::ziz_calib {

const std::string_view NATIVE_DECLARATIONS =
    "typedef struct kvblock_generalized_beamformer_calib_wind_t {\n"
    "    float lf_ref_db;\n"
    "    float gain;\n"
    "    const float *lf_ref_db_per_channel;\n"
    "    const float *gain_per_channel;\n"
    "} kvblock_generalized_beamformer_calib_wind_t;\n"
    "\n"
    "typedef struct kvblock_generalized_beamformer_calib_front_t {\n"
    "    uint8_t omni_channel;\n"
    "    uint8_t nb_gradients;\n"
    "    uint64_t gradient_channel_map;\n"
    "    const float *sign;\n"
    "    const float *lobe;\n"
    "} kvblock_generalized_beamformer_calib_front_t;\n"
    "\n"
    "typedef struct kvblock_generalized_beamformer_calib_t {\n"
    "    uint32_t magic;\n"
    "    const char *name;\n"
    "    const char *description;\n"
    "    uint8_t version;\n"
    "    uint8_t nb_channels;\n"
    "    uint8_t nb_take_channels;\n"
    "    uint8_t ref_channel;\n"
    "    uint8_t omni_channel;\n"
    "    uint16_t block_size;\n"
    "    uint32_t sample_rate;\n"
    "    uint32_t tuning_present;\n"
    "    uint64_t take_to_calib_channel_map;\n"
    "    const float *w;\n"
    "    const float *d;\n"
    "    const float *nb;\n"
    "    const float *eq;\n"
    "    const float *kappa;\n"
    "    const float *phi_prior;\n"
    "    float gate_thresholds[4];\n"
    "    float talker_level_db;\n"
    "    float stat_nr;\n"
    "    float dyn_post;\n"
    "    float speech_floor_db;\n"
    "    float gain_db;\n"
    "    const kvblock_generalized_beamformer_calib_wind_t *wind;\n"
    "    const kvblock_generalized_beamformer_calib_front_t *front;\n"
    "    float speech_band_db;\n"
    "} kvblock_generalized_beamformer_calib_t;\n";

namespace {

std::string list_text(const std::vector<std::int64_t>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) out += ", ";
        out += std::to_string(v[i]);
    }
    return out + "]";
}

}  // namespace

std::uint32_t Calibration::tuning_present() const {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < TUNING.size(); ++i)
        if (tuning.count(std::string(TUNING[i].key))) bits |= detail::TUNING_BIT[i].bit;
    if (gate_thresholds) bits |= 32u;
    if (tuning.count("speech_band_db")) bits |= 64u;
    return bits;
}

void Calibration::check() const {
    const std::int64_t m = nb_channels();
    if (m < 1 || m > MAX_CHANNELS)
        throw ZizError(std::to_string(m) + " capsules: 1 to " + std::to_string(MAX_CHANNELS) + " supported");
    for (const auto c : channels)
        if (c < 0 || c >= CHANNEL_INVALID) throw ZizError("bad take channel in " + list_text(channels));
    if (ref_channel < 0 || ref_channel >= m)
        throw ZizError("reference capsule " + std::to_string(ref_channel) + " out of range");
    if (omni_channel && (*omni_channel < 0 || *omni_channel >= m))
        throw ZizError("omni capsule " + std::to_string(*omni_channel) + " out of range");
    if (block_size < 32 || (block_size & (block_size - 1)) != 0 || sample_rate <= 0)
        throw ZizError("unsupported framing: block_size " + std::to_string(block_size) + ", " +
                       std::to_string(sample_rate) + " Hz");

    // block_size is a power of two below 2^63 here, so these products fit in 128 bits.
    const __int128 f = static_cast<__int128>(block_size) + 1;
    const __int128 fm2 = f * m * 2;
    const std::pair<const char*, std::pair<const std::optional<FloatArray>*, __int128>> lengths[] = {
        {"w", {&w, fm2}},
        {"d", {&d, fm2}},
        {"nb", {&nb, f}},
        {"eq", {&eq, f}},
        {"kappa", {&kappa, f}},
        {"phi_prior", {&phi_prior, fm2 * m}},
        {"gate_thresholds", {&gate_thresholds, GATE_BANDS}},
    };
    for (const auto& [key, member] : lengths) {
        const auto& [arr, expected] = member;
        if (*arr && static_cast<__int128>((*arr)->size()) != expected)
            throw ZizError(std::string(key) + ": " + std::to_string((*arr)->size()) + " values, expected " +
                           detail::int128_text(expected));
    }
    if (!w) throw ZizError("calibration lacks w");
    if (!d) throw ZizError("calibration lacks d");
    if (!nb) throw ZizError("calibration lacks nb");

    std::string unknown;
    for (const auto& [key, value] : tuning) {
        bool known = key == "speech_band_db";
        for (const auto& row : TUNING) known = known || key == row.key;
        if (!known) unknown += (unknown.empty() ? "" : ", ") + text_forms::quoted(key);
    }
    if (!unknown.empty()) throw ZizError("unknown tuning values [" + unknown + "]");

    if (wind) {
        const std::pair<const char*, const std::optional<FloatArray>*> per[] = {
            {"lf_ref_db_per_channel", &wind->lf_ref_db_per_channel}, {"gain_per_channel", &wind->gain_per_channel}};
        for (const auto& [key, arr] : per)
            if (*arr && static_cast<std::int64_t>((*arr)->size()) != m)
                throw ZizError(std::string("wind.") + key + ": " + std::to_string((*arr)->size()) +
                               " values, expected " + std::to_string(m));
    }
    if (front) {
        const auto n = static_cast<std::int64_t>(front->gradients.size());
        bool bad = front->omni_channel < 0 || front->omni_channel >= m || n > MAX_CHANNELS;
        for (const auto g : front->gradients) bad = bad || g < 0 || g >= m;
        if (bad) throw ZizError("bad front gate");
        if (static_cast<std::int64_t>(front->sign.size()) != n ||
            (front->lobe && static_cast<std::int64_t>(front->lobe->size()) != n))
            throw ZizError("front gate: sign/lobe need " + std::to_string(n) + " values");
    }
}

void check_c_widths(const Calibration& cal) {
    if (cal.nb_take_channels < 0 || cal.nb_take_channels > 255)
        throw ZizError("nb_take_channels " + std::to_string(cal.nb_take_channels) +
                       " does not fit the calibration struct (0 to 255)");
    if (cal.block_size < 0 || cal.block_size > 65535)
        throw ZizError("block_size " + std::to_string(cal.block_size) +
                       " does not fit the calibration struct (at most 32768)");
    if (cal.sample_rate < 0 || cal.sample_rate > 0xFFFFFFFFll)
        throw ZizError("sample_rate " + std::to_string(cal.sample_rate) +
                       " does not fit the calibration struct (at most 4294967295)");
}

bool is_legacy(std::span<const std::uint8_t> raw) {
    return raw.size() >= 4 && raw[0] == 'Z' && raw[1] == 'I' && raw[2] == 'Z' && raw[3] == '1';
}

bool is_legacy(std::string_view raw) { return raw.substr(0, 4) == "ZIZ1"; }

namespace detail {

std::span<const std::string_view> fields_of(std::string_view type) {
    if (type == CALIB_TYPE) return CALIB_FIELDS;
    if (type == WIND_TYPE) return WIND_FIELDS;
    if (type == FRONT_TYPE) return FRONT_FIELDS;
    return {};
}

std::uint64_t channel_map(std::span<const std::int64_t> chans) {
    std::uint64_t map = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint64_t c = i < chans.size() ? static_cast<std::uint64_t>(chans[i]) & 0xFu
                                                 : static_cast<std::uint64_t>(CHANNEL_INVALID);
        map |= c << (4 * i);
    }
    return map;
}

std::string int128_text(__int128 v) {
    if (v == 0) return "0";
    const bool neg = v < 0;
    unsigned __int128 u = neg ? static_cast<unsigned __int128>(-(v + 1)) + 1 : static_cast<unsigned __int128>(v);
    std::string digits;
    while (u) {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    }
    return neg ? "-" + digits : digits;
}

std::string read_file_capped(const std::filesystem::path& path, std::uintmax_t cap, const std::string& too_large) {
    try {
        // Only regular files: a FIFO or a device is refused before it is read.
        return capped_read::read_file(path, capped_read::FileKind{"calibration file", cap},
                                      file_opening::Pipes::refused);
    } catch (const capped_read::FileTooLargeError&) {
        throw ZizError(too_large);
    }
}

void write_file_atomic(const std::filesystem::path& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::string base = path.filename().string();
    if (base.empty() || base == "." || base == "..") throw_path_error("cannot write file", path, EISDIR);

    ScopedFd f;
    std::filesystem::path tmp;
    std::random_device rd;
    for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
        tmp = dir / ("." + base + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                     std::to_string(rd() % 1000000u));
        f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (f.fd < 0 && errno != EEXIST) throw_path_error("cannot write file", path, errno);
    }
    if (f.fd < 0) throw_path_error("cannot write file", path, EEXIST);

    const auto give_up = [&](int err) {
        ::close(f.fd);
        f.fd = -1;
        ::unlink(tmp.c_str());
        throw_path_error("cannot write file", path, err);
    };
    // A replaced file keeps its permission bits.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) (void)::fchmod(f.fd, st.st_mode & 07777);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(f.fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            give_up(errno);
        }
        done += static_cast<std::size_t>(put);
    }
    if (::fsync(f.fd) != 0) give_up(errno);
    const int fd = f.fd;
    f.fd = -1;
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw_path_error("cannot write file", path, err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw_path_error("cannot write file", path, err);
    }
}

}  // namespace detail
}  // namespace kvr::ziz_calib

// The RIFF walk that finds an AVI's rate fields and counts its video frames, and the in-place rate rewrite.
#include "doa/takes/avi_header.h"

#include "common/errors.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kvr::doa_take {
namespace {

constexpr std::uint32_t fourcc(const char (&s)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[3])) << 24;
}

constexpr std::uint32_t RIFF = fourcc("RIFF"), LIST = fourcc("LIST"), AVI_ = fourcc("AVI "), AVIX = fourcc("AVIX");
constexpr std::uint32_t HDRL = fourcc("hdrl"), STRL = fourcc("strl"), MOVI = fourcc("movi"), REC_ = fourcc("rec ");
constexpr std::uint32_t AVIH = fourcc("avih"), STRH = fourcc("strh"), STRF = fourcc("strf"), VPRP = fourcc("vprp");
constexpr std::uint32_t VIDS = fourcc("vids"), MJPG = fourcc("MJPG"), MJPG_LOWER = fourcc("mjpg");

// Lists nest a few levels in practice (RIFF, movi, rec); anything deeper is a damaged file.
constexpr int MAX_LIST_DEPTH = 8;
// The most bytes the rate headers (avih, strh, vprp) may span.
constexpr std::uint64_t MAX_RATE_REGION_BYTES = std::uint64_t{1} << 20;

[[noreturn]] void malformed(const std::string& what) { throw InvalidValueError("not a readable AVI file: " + what); }

class RiffReader {
public:
    explicit RiffReader(std::istream& in) : in_(in) {
        in_.clear();
        in_.seekg(0, std::ios::end);
        const std::streamoff end = in_.tellg();
        if (end < 0) malformed("its size cannot be read");
        size_ = static_cast<std::uint64_t>(end);
    }
    std::uint64_t size() const { return size_; }

    std::uint32_t u32(std::uint64_t offset) {
        unsigned char b[4];
        read_at(offset, b, 4);
        return le32(b);
    }

    // Calls `visit(id, data_offset, data_size)` for each chunk in [begin, end); a chunk running past `end` is
    // malformed, except for the pad byte of the last one.
    template <typename Visit>
    void chunks(std::uint64_t begin, std::uint64_t end, Visit&& visit) {
        std::uint64_t at = begin;
        while (at + 8 <= end) {
            unsigned char head[8];
            read_at(at, head, 8);
            const std::uint32_t id = le32(head);
            const std::uint64_t size = le32(head + 4);
            if (at + 8 + size > end) malformed("a chunk runs past its list");
            visit(id, at + 8, size);
            at += 8 + size + (size & 1);
        }
    }

private:
    static std::uint32_t le32(const unsigned char* b) {
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    void read_at(std::uint64_t offset, unsigned char* out, std::size_t n) {
        if (offset + n > size_) malformed("a field lies past the end of the file");
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        if (!in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n))) malformed("a read failed");
    }

    std::istream& in_;
    std::uint64_t size_ = 0;
};

std::uint32_t stream_chunk_id(int stream, const char (&suffix)[3]) {
    const char id[5] = {static_cast<char>('0' + stream / 10 % 10), static_cast<char>('0' + stream % 10), suffix[0],
                        suffix[1], 0};
    return fourcc(id);
}

void read_strl(RiffReader& riff, std::uint64_t begin, std::uint64_t end, int stream, AviLayout& layout) {
    bool video = false;
    riff.chunks(begin, end, [&](std::uint32_t id, std::uint64_t data, std::uint64_t size) {
        if (id == STRH && size >= 28 && layout.video_stream < 0 && riff.u32(data) == VIDS) {
            video = true;
            layout.video_stream = stream;
            layout.strh_data = data;
            layout.handler = riff.u32(data + 4);
            layout.scale = riff.u32(data + 20);
            layout.rate = riff.u32(data + 24);
        } else if (video && id == STRF && size >= 20) {
            layout.compression = riff.u32(data + 16);
        } else if (video && id == VPRP && size >= 12) {
            layout.vprp_data = data;
        }
    });
}

void read_hdrl(RiffReader& riff, std::uint64_t begin, std::uint64_t end, AviLayout& layout) {
    int stream = 0;
    bool has_avih = false;
    riff.chunks(begin, end, [&](std::uint32_t id, std::uint64_t data, std::uint64_t size) {
        if (id == AVIH && size >= 8) {
            has_avih = true;
            layout.avih_data = data;
            layout.micro_sec_per_frame = riff.u32(data);
            layout.max_bytes_per_sec = riff.u32(data + 4);
        } else if (id == LIST && size >= 4 && riff.u32(data) == STRL) {
            read_strl(riff, data + 4, data + size, stream++, layout);
        }
    });
    if (!has_avih) malformed("no main header");
}

std::uint64_t count_frames(RiffReader& riff, std::uint64_t begin, std::uint64_t end, std::uint32_t dc, std::uint32_t db,
                           int depth) {
    if (depth > MAX_LIST_DEPTH) malformed("lists nest too deep");
    std::uint64_t frames = 0;
    riff.chunks(begin, end, [&](std::uint32_t id, std::uint64_t data, std::uint64_t size) {
        if (id == dc || id == db) {
            ++frames;
        } else if (id == LIST && size >= 4 && riff.u32(data) == REC_) {
            frames += count_frames(riff, data + 4, data + size, dc, db, depth + 1);
        }
    });
    return frames;
}

// The frames of the movi lists directly inside one RIFF form.
std::uint64_t frames_in_form(RiffReader& riff, std::uint64_t begin, std::uint64_t end, const AviLayout& layout) {
    const std::uint32_t dc = stream_chunk_id(layout.video_stream, "dc");
    const std::uint32_t db = stream_chunk_id(layout.video_stream, "db");
    std::uint64_t frames = 0;
    riff.chunks(begin, end, [&](std::uint32_t id, std::uint64_t data, std::uint64_t size) {
        if (id == LIST && size >= 4 && riff.u32(data) == MOVI)
            frames += count_frames(riff, data + 4, data + size, dc, db, 1);
    });
    return frames;
}

void put_u32(AviRateRegion& region, std::uint64_t offset, std::uint32_t value) {
    if (offset < region.offset || offset + 4 > region.offset + region.bytes.size())
        throw std::logic_error("rate field outside its region");
    const std::size_t at = static_cast<std::size_t>(offset - region.offset);
    for (int i = 0; i < 4; ++i) region.bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::uint32_t clamp_u32(double value) {
    if (!(value > 0.0)) return 0;
    return value >= 4294967295.0 ? std::numeric_limits<std::uint32_t>::max()
                                 : static_cast<std::uint32_t>(std::llround(value));
}

}  // namespace

bool AviLayout::is_mjpg() const {
    return handler == MJPG || handler == MJPG_LOWER || compression == MJPG || compression == MJPG_LOWER;
}

AviLayout read_avi_layout(std::istream& in) {
    RiffReader riff(in);
    if (riff.size() < 12 || riff.u32(0) != RIFF || riff.u32(8) != AVI_) malformed("no RIFF AVI header");
    const std::uint64_t first_end = std::min<std::uint64_t>(8 + static_cast<std::uint64_t>(riff.u32(4)), riff.size());
    AviLayout layout;
    bool has_hdrl = false;
    riff.chunks(12, first_end, [&](std::uint32_t id, std::uint64_t data, std::uint64_t size) {
        if (id == LIST && size >= 4 && riff.u32(data) == HDRL && !has_hdrl) {
            has_hdrl = true;
            read_hdrl(riff, data + 4, data + size, layout);
        }
    });
    if (!has_hdrl) malformed("no header list");
    if (layout.video_stream < 0) malformed("no video stream");
    if (layout.video_stream > 99) malformed("too many streams");
    layout.video_frames = frames_in_form(riff, 12, first_end, layout);
    // OpenDML extensions: further RIFF AVIX forms, each with a movi list of its own.
    std::uint64_t at = first_end + (first_end & 1);
    while (at + 12 <= riff.size() && riff.u32(at) == RIFF && riff.u32(at + 8) == AVIX) {
        const std::uint64_t end = std::min<std::uint64_t>(at + 8 + riff.u32(at + 4), riff.size());
        layout.video_frames += frames_in_form(riff, at + 12, end, layout);
        at = end + (end & 1);
    }
    return layout;
}

std::pair<std::uint32_t, std::uint32_t> avi_rate_fraction(double fps) {
    if (!(fps > 0.0) || !std::isfinite(fps)) throw InvalidValueError("frame rate must be above 0");
    std::uint64_t scale = 1;
    double rate = std::floor(fps + 0.5);
    while (std::abs(rate / static_cast<double>(scale) - fps) > 0.001 && scale < 1'000'000) {
        scale *= 10;
        rate = std::floor(fps * static_cast<double>(scale) + 0.5);
    }
    if (rate < 1.0 || rate > 4294967295.0) throw InvalidValueError("frame rate out of range for an AVI header");
    const auto whole = static_cast<std::uint64_t>(rate);
    const std::uint64_t divisor = std::gcd(whole, scale);
    return {static_cast<std::uint32_t>(scale / divisor), static_cast<std::uint32_t>(whole / divisor)};
}

AviRateRegion read_rate_region(std::istream& file, const AviLayout& layout) {
    std::uint64_t first = layout.avih_data, last = layout.strh_data + 28;
    if (layout.vprp_data) {
        first = std::min(first, *layout.vprp_data + 8);
        last = std::max(last, *layout.vprp_data + 12);
    }
    first = std::min(first, layout.strh_data + 20);
    last = std::max(last, layout.avih_data + 8);
    // The headers sit together at the file's start; a layout that spreads them over more would make this one
    // read as large as the file.
    if (last - first > MAX_RATE_REGION_BYTES) malformed("its rate headers lie too far apart");
    AviRateRegion region{first, std::string(static_cast<std::size_t>(last - first), '\0')};
    file.clear();
    file.seekg(static_cast<std::streamoff>(first));
    if (!file.read(region.bytes.data(), static_cast<std::streamsize>(region.bytes.size())))
        malformed("its header cannot be read");
    return region;
}

AviRateRegion with_rate(AviRateRegion region, const AviLayout& layout, double fps) {
    const auto [scale, rate] = avi_rate_fraction(fps);
    const double new_fps = static_cast<double>(rate) / static_cast<double>(scale);
    put_u32(region, layout.avih_data,
            static_cast<std::uint32_t>(std::min<std::uint64_t>(1'000'000ULL * scale / rate, 0xFFFFFFFFULL)));
    if (layout.scale > 0 && layout.rate > 0) {
        const double old_fps = static_cast<double>(layout.rate) / static_cast<double>(layout.scale);
        put_u32(region, layout.avih_data + 4,
                clamp_u32(static_cast<double>(layout.max_bytes_per_sec) * new_fps / old_fps));
    }
    put_u32(region, layout.strh_data + 20, scale);
    put_u32(region, layout.strh_data + 24, rate);
    if (layout.vprp_data) put_u32(region, *layout.vprp_data + 8, clamp_u32(new_fps));
    return region;
}

void write_rate_region(std::ostream& file, const AviRateRegion& region) {
    file.clear();
    file.seekp(static_cast<std::streamoff>(region.offset));
    file.write(region.bytes.data(), static_cast<std::streamsize>(region.bytes.size()));
    file.flush();
    if (!file) throw std::system_error(EIO, std::generic_category(), "cannot write the video's header");
}

void write_avi_rate(const std::filesystem::path& path, const AviLayout& layout, double fps) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
    write_rate_region(file, with_rate(read_rate_region(file, layout), layout, fps));
    file.close();
    if (file.fail()) throw std::system_error(EIO, std::generic_category(), "cannot write " + path.string());
}

}  // namespace kvr::doa_take

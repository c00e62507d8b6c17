// Sample transfers: a 200 MB clip downloaded from the in-process HTTPS store on 127.0.0.1 and adopted from a
// local file (as a new copy and over an earlier one), against a plain read plus SHA-256 of the same file.
// Prints the best and median MB/s and the peak memory growth of each (targets: adoption at least 0.9x the plain
// read, growth under 2 MiB). The source is read from the page cache (warm), as right after it was copied or
// played; a second pair reads it from the disk (cold: its pages dropped before each run). A plain main
// printing figures.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/https_store.h"
#include "samples/ca_certs_internal.h"
#include "samples/sample_library.h"
#include "samples/sample_library_internal.h"
#include "samples/system_curl.h"

namespace {

namespace fs = std::filesystem;
namespace sl = kvr::sample_library;

constexpr std::size_t CLIP_BYTES = 200u * 1000u * 1000u;

long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

// The runs of one kind of work: MB/s of each and the largest peak resident growth.
struct Series {
    std::vector<double> mb_per_s;
    double growth_mib = 0;

    double best() const { return *std::max_element(mb_per_s.begin(), mb_per_s.end()); }
    double median() const {
        std::vector<double> sorted = mb_per_s;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// Runs `work` once with the peak resident size reset first (Linux clear_refs) and adds its figures.
void measure(Series& series, const std::function<void()>& work) {
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = status_kib("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    work();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = status_kib("VmHWM:");
    series.mb_per_s.push_back(CLIP_BYTES / 1e6 / seconds);
    series.growth_mib = std::max(series.growth_mib, (peak - before) / 1024.0);
}

// The machine's load average, printed beside the figures (the machine may be shared).
void print_load() {
    std::ifstream loadavg("/proc/loadavg");
    double one = 0, five = 0, fifteen = 0;
    if (loadavg >> one >> five >> fifteen) std::printf("load average: %.2f, %.2f, %.2f\n", one, five, fifteen);
}

void print(const char* label, const Series& series) {
    std::printf("%-22s best %7.1f MB/s  median %7.1f MB/s  peak growth %5.2f MiB\n", label, series.best(),
                series.median(), series.growth_mib);
}

// Drops the file's pages from the page cache (written out first, so that they can go), so that the next read
// comes from the disk.
void drop_from_cache(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

std::string sha256_of_file(const fs::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    std::setvbuf(in, nullptr, _IONBF, 0);
    sl::Sha256 digest;
    std::vector<char> buffer(sl::CHUNK_BYTES_);
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;)
        digest.update(buffer.data(), got);
    std::fclose(in);
    return digest.hex();
}

}  // namespace

int main() {
    const fs::path work = fs::temp_directory_path() / ("kvr_sample_transfer_bench_" + std::to_string(::getpid()));
    fs::create_directories(work);
    std::string clip(CLIP_BYTES, '\0');
    std::uint32_t state = 12345;
    for (auto& byte : clip) byte = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
    const fs::path source = work / "Clip.wav";
    std::ofstream(source, std::ios::binary).write(clip.data(), static_cast<std::streamsize>(clip.size()));

    // The machine may be shared: the kinds of work alternate, round by round, and each is judged by its best
    // and median run. A new copy goes into an emptied cache, as when a missing sample is adopted; a copy over
    // an earlier one also pays for the file system dropping the replaced file.
    const std::string sha = sha256_of_file(source);
    const sl::RemoteSample entry(sl::stamped_name("Clip.wav", sha), sha);
    const fs::path adopt_cache = work / "adopt_cache";
    Series plain, adopted, replaced, plain_cold, adopted_cold;
    for (int round = 0; round < 7; ++round) {
        measure(plain, [&] { sha256_of_file(source); });
        fs::remove_all(adopt_cache);
        measure(adopted, [&] { sl::adopt(source, entry, adopt_cache); });
        measure(replaced, [&] { sl::adopt(source, entry, adopt_cache); });
    }
    for (int round = 0; round < 5; ++round) {
        drop_from_cache(source);
        measure(plain_cold, [&] { sha256_of_file(source); });
        fs::remove_all(adopt_cache);
        drop_from_cache(source);
        measure(adopted_cold, [&] { sl::adopt(source, entry, adopt_cache); });
    }

    const kvr::test::TestPki pki;
    const fs::path ca = work / "test_ca.pem";
    std::ofstream(ca) << pki.ca_pem();
    kvr::ca_certs::BuildSteps steps;
    steps.platform_roots = [](x509_store_st*) {};
    steps.bundle_path = [ca] { return ca; };
    kvr::ca_certs::set_build_steps_(steps);
    Series downloaded;
    {
        kvr::test::HttpsStore store(pki);
        store.serve_file(sl::url_for_("", entry.path()), std::move(clip));
        kvr::ca_certs::ssl_context();  // built before the measurement, as on a second download
        kvr::system_curl::libcurl();   // and libcurl opened, as the first transfer of a program leaves it
        for (int run = 0; run < 3; ++run)
            measure(downloaded, [&] { sl::download(entry, work / "download_cache", store.base_url()); });
    }

    print_load();
    print("plain read + SHA-256:", plain);
    print("adopt, new copy:", adopted);
    print("adopt over a copy:", replaced);
    print("plain, source cold:", plain_cold);
    print("adopt, source cold:", adopted_cold);
    print("download (127.0.0.1):", downloaded);
    std::printf(
        "adopt / plain read: best %.2fx, median %.2fx (target >= 0.9x); over a copy: best %.2fx, median "
        "%.2fx; growth target < 2 MiB\n",
        adopted.best() / plain.best(), adopted.median() / plain.median(), replaced.best() / plain.best(),
        replaced.median() / plain.median());
    std::printf("source cold (read from the disk): adopt / plain read: best %.2fx, median %.2fx\n",
                adopted_cold.best() / plain_cold.best(), adopted_cold.median() / plain_cold.median());
    fs::remove_all(work);
    return 0;
}

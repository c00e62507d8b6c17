// Sample transfers: a 200 MB clip downloaded from the in-process HTTPS store on 127.0.0.1 and adopted from a
// local file, against a plain read plus SHA-256 of the same file. Prints MB/s and the peak memory growth of
// each (targets: adoption at least 0.8x the plain read, growth under 2 MiB). A plain main printing figures.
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

struct Figures {
    double mb_per_s = 0;
    double growth_mib = 0;
};

// Runs `work` `runs` times, each with the peak resident size reset first (Linux clear_refs): the best speed
// (the machine is shared) and the largest growth.
Figures measure(const std::function<void()>& work, int runs = 3) {
    Figures figures;
    for (int run = 0; run < runs; ++run) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = status_kib("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long peak = status_kib("VmHWM:");
        figures.mb_per_s = std::max(figures.mb_per_s, CLIP_BYTES / 1e6 / seconds);
        figures.growth_mib = std::max(figures.growth_mib, (peak - before) / 1024.0);
    }
    return figures;
}

std::string sha256_of_file(const fs::path& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    std::setvbuf(in, nullptr, _IONBF, 0);
    sl::Sha256 digest;
    std::vector<char> buffer(sl::CHUNK_BYTES_);
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) digest.update(buffer.data(), got);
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

    std::string sha;
    const Figures plain = measure([&] { sha = sha256_of_file(source); });
    const sl::RemoteSample entry(sl::stamped_name("Clip.wav", sha), sha);
    const Figures adopted = measure([&] { sl::adopt(source, entry, work / "adopt_cache"); });

    const kvr::test::TestPki pki;
    const fs::path ca = work / "test_ca.pem";
    std::ofstream(ca) << pki.ca_pem();
    kvr::ca_certs::BuildSteps steps;
    steps.platform_roots = [](x509_store_st*) {};
    steps.bundle_path = [ca] { return ca; };
    kvr::ca_certs::set_build_steps_(steps);
    Figures downloaded;
    {
        kvr::test::HttpsStore store(pki);
        store.serve_file(sl::url_for_("", entry.path()), std::move(clip));
        kvr::ca_certs::ssl_context();  // built before the measurement, as on a second download
        downloaded = measure([&] { sl::download(entry, work / "download_cache", store.base_url()); });
    }

    std::printf("plain read + SHA-256: %8.1f MB/s  peak growth %6.2f MiB\n", plain.mb_per_s, plain.growth_mib);
    std::printf("adopt:                %8.1f MB/s  peak growth %6.2f MiB  (%.2fx the plain read; target >= 0.8x)\n",
                adopted.mb_per_s, adopted.growth_mib, adopted.mb_per_s / plain.mb_per_s);
    std::printf("download (127.0.0.1): %8.1f MB/s  peak growth %6.2f MiB  (target growth < 2 MiB)\n",
                downloaded.mb_per_s, downloaded.growth_mib);
    fs::remove_all(work);
    return 0;
}

#pragma once
// Shared pieces of the transfer tests: clip bytes and their digests, and a fixture that runs a local HTTPS
// store whose test CA the shared TLS context trusts, with the library's default base URL pointed at it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/https_store.h"
#include "samples/ca_certs_internal.h"
#include "samples/sample_library.h"
#include "samples/sample_library_internal.h"
#include "sample_test_support.h"

namespace kvr::test {

// `size` bytes that differ from one position to the next.
inline std::string clip_bytes(std::size_t size, unsigned seed = 1) {
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (auto& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Caps the size of any file the process writes (RLIMIT_FSIZE) for its lifetime: a write past the cap fails
// with EFBIG, as on a full disk, instead of raising SIGXFSZ. Tests only; process-wide.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = previous_;
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = SIG_DFL;
};

// The manifest entry of `bytes` published as `name` (e.g. "Kit.flac" -> "Kit.<sha>.flac").
inline sample_library::RemoteSample entry_for(const std::string& name, const std::string& bytes) {
    const std::string sha = sample_library::sha256_hex_(bytes);
    return sample_library::RemoteSample(sample_library::stamped_name(name, sha), sha);
}

// The test CA's certificate as a file, trusted alone (no platform roots) by the shared context.
class TrustTestCa {
public:
    TrustTestCa(const TestPki& pki, const TempDir& dir) : ca_file_(dir.write("test_ca.pem", pki.ca_pem())) {
        ca_certs::BuildSteps steps;
        steps.platform_roots = [](x509_store_st*) {};
        steps.bundle_path = [file = ca_file_] { return file; };
        ca_certs::set_build_steps_(std::move(steps));
    }
    ~TrustTestCa() { ca_certs::set_build_steps_(ca_certs::default_build_steps_()); }
    const std::filesystem::path& ca_file() const { return ca_file_; }

private:
    std::filesystem::path ca_file_;
};

inline const TestPki& shared_pki() {
    static const TestPki pki;
    return pki;
}

class TransferTest : public testing::Test {
protected:
    TransferTest() { sample_library::set_default_base_url_(store.base_url()); }
    ~TransferTest() override {
        sample_library::set_default_base_url_(std::nullopt);
        sample_library::FETCH_TIMEOUT_S_.store(15);
        sample_library::MAX_SAMPLE_BYTES_.store(sample_library::DEFAULT_MAX_SAMPLE_BYTES_);
    }

    // Serves `bytes` under `name` stamped with their digest; returns the entry.
    sample_library::RemoteSample publish(const std::string& name, const std::string& bytes) {
        auto entry = entry_for(name, bytes);
        store.serve_file(sample_library::url_for_("", entry.path()), bytes);
        return entry;
    }
    std::filesystem::path cache() const { return dir.path() / "cache"; }

    TempDir dir;
    HttpsStore store{shared_pki()};
    TrustTestCa trust{shared_pki(), dir};
};

}  // namespace kvr::test

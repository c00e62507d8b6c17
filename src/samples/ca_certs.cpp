// The shared TLS trust context: the platform's default roots plus the shipped Mozilla CA bundle.
#include "samples/ca_certs.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#include <wincrypt.h>
#endif

#include "config/runtime_paths.h"
#include "samples/ca_certs_internal.h"
#include "samples/sample_library_internal.h"

namespace kvr::ca_certs {

namespace {

// The text of the oldest error on this thread's OpenSSL queue, which is then cleared (a stale entry would
// confuse the next TLS connection's error report).
std::string take_openssl_error(const char* fallback) {
    const unsigned long code = ERR_peek_error();
    std::string text = fallback;
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text = buffer;
    }
    ERR_clear_error();
    return text;
}

void add_platform_roots(X509_STORE* store) {
    // OpenSSL's default CA file and folder (the folder is searched on demand).
    if (X509_STORE_set_default_paths(store) != 1)
        throw std::runtime_error(take_openssl_error("cannot load the platform's CA roots"));
    ERR_clear_error();
#if defined(_WIN32)
    // Roots an organisation installs in the system store count as well.
    if (HCERTSTORE system = CertOpenSystemStoreW(0, L"ROOT")) {
        for (PCCERT_CONTEXT cert = nullptr; (cert = CertEnumCertificatesInStore(system, cert)) != nullptr;) {
            const unsigned char* der = cert->pbCertEncoded;
            if (X509* x509 = d2i_X509(nullptr, &der, static_cast<long>(cert->cbCertEncoded))) {
                X509_STORE_add_cert(store, x509);
                X509_free(x509);
            }
        }
        CertCloseStore(system, 0);
        ERR_clear_error();
    }
#endif
}

// Adds every certificate of the PEM file to the store; nothing is added when the file is unusable.
void add_bundle(X509_STORE* store, const std::filesystem::path& bundle) {
    const std::string pem = sample_library::read_bytes_(bundle, capped_read::CERTIFICATE_BUNDLE);
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) throw std::runtime_error(take_openssl_error("out of memory"));
    STACK_OF(X509_INFO)* infos = PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!infos) throw std::runtime_error(take_openssl_error("no certificate or crl found"));
    int added = 0;
    for (int i = 0; i < sk_X509_INFO_num(infos); ++i) {
        X509_INFO* info = sk_X509_INFO_value(infos, i);
        if (info->x509 && X509_STORE_add_cert(store, info->x509) == 1) ++added;
    }
    sk_X509_INFO_pop_free(infos, X509_INFO_free);
    ERR_clear_error();
    if (added == 0) throw std::runtime_error("no certificate or crl found");
}

std::atomic<std::shared_ptr<const TlsContext>> g_context;

std::mutex g_steps_lock;
BuildSteps& current_steps() {
    static BuildSteps steps = default_build_steps_();
    return steps;
}

}  // namespace

TlsContext::TlsContext(x509_store_st* store) : store_(store) {}

TlsContext::~TlsContext() { X509_STORE_free(store_); }

void TlsContext::install(ssl_ctx_st* ssl_ctx) const { SSL_CTX_set1_cert_store(ssl_ctx, store_); }

std::size_t TlsContext::ca_count() const {
    // Verification on other threads may add certificates found in the roots folder: count under the store's lock.
    std::size_t count = 0;
    X509_STORE_lock(store_);
    STACK_OF(X509_OBJECT)* objects = X509_STORE_get0_objects(store_);
    for (int i = 0; i < sk_X509_OBJECT_num(objects); ++i) {
        X509* cert = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(objects, i));
        if (cert && X509_check_ca(cert) > 0) ++count;
    }
    X509_STORE_unlock(store_);
    return count;
}

log_channel::LogChannel& log_() {
    static log_channel::LogChannel channel("ca_certs");
    return channel;
}

BuildSteps default_build_steps_() {
    BuildSteps steps;
    steps.platform_roots = add_platform_roots;
#if defined(KVR_SHIPS_CA_BUNDLE)
    steps.bundle_path = [] {
        // Beside the program: the executable's folder in a shipped build; a development build (no bundle
        // folder) uses the staged bundle folder, a path only its programs hold.
        const auto dir = runtime_paths::bundle_dir();
#if defined(KVR_CA_BUNDLE_DIR)
        if (!dir) return std::filesystem::path(KVR_CA_BUNDLE_DIR) / "cacert.pem";
#endif
        if (!dir) throw std::runtime_error("the program's folder is unknown");
        return *dir / "cacert.pem";
    };
#endif
    return steps;
}

std::shared_ptr<const TlsContext> build_(const BuildSteps& steps) {
    X509_STORE* store = X509_STORE_new();
    if (!store) throw std::runtime_error(take_openssl_error("cannot create a TLS trust store"));
    auto context = std::make_shared<const TlsContext>(store);
    if (steps.platform_roots) steps.platform_roots(store);
    if (!steps.bundle_path) {
        log_().warning("certifi not installed -- HTTPS relies on the platform's CA roots alone (" +
                       std::to_string(context->ca_count()) + " loaded)");
        return context;
    }
    try {
        add_bundle(store, steps.bundle_path());
    } catch (const std::exception& error) {
        log_().warning(std::string("could not load certifi CA bundle (") + error.what() +
                       ") -- HTTPS relies on the platform's CA roots alone");
    }
    log_().debug("TLS context ready: " + std::to_string(context->ca_count()) + " CA roots");
    return context;
}

std::shared_ptr<const TlsContext> ssl_context() {
    if (auto context = g_context.load()) return context;
    // No lock around the build: two first calls may each build one; either is complete and valid.
    BuildSteps steps;
    {
        std::lock_guard<std::mutex> hold(g_steps_lock);
        steps = current_steps();
    }
    auto built = build_(steps);
    g_context.store(built);
    return built;
}

void set_build_steps_(BuildSteps steps) {
    {
        std::lock_guard<std::mutex> hold(g_steps_lock);
        current_steps() = std::move(steps);
    }
    reset_context_();
}

void reset_context_() { g_context.store(nullptr); }

}  // namespace kvr::ca_certs

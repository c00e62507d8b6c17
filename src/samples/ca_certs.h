#pragma once
// The one TLS trust context of every HTTPS request the program makes with its own code (the sample library's
// downloads and size queries): the platform's default roots plus every certificate of the Mozilla CA bundle
// `cacert.pem` shipped beside the program, a union, never a replacement. Built on first use and then kept for
// the rest of the run. Any thread may call ssl_context(); the returned context is immutable and shared.
#include <cstddef>
#include <memory>

struct ssl_ctx_st;     // OpenSSL's SSL_CTX
struct x509_store_st;  // OpenSSL's X509_STORE

namespace kvr::ca_certs {

// A verifying TLS client trust store. Immutable once built; any thread may use it.
class TlsContext {
public:
    explicit TlsContext(x509_store_st* store);  // takes over one reference
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    // Makes `ssl_ctx` (a connection's OpenSSL context, as libcurl's CURLOPT_SSL_CTX_FUNCTION hands it over)
    // trust exactly this store. Chain and host-name verification stay the client's (on in libcurl).
    void install(ssl_ctx_st* ssl_ctx) const;
    // The number of certificate-authority certificates in the store.
    std::size_t ca_count() const;
    x509_store_st* store() const { return store_; }

private:
    x509_store_st* store_;
};

// The shared context, built on the first call. Never fails for a missing or bad bundle (a warning on the
// "ca_certs" log channel, and the platform's roots alone); throws when the trust store itself cannot be made,
// and then stores nothing, so the next call builds again.
std::shared_ptr<const TlsContext> ssl_context();

}  // namespace kvr::ca_certs

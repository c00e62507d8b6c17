#include "support/https_store.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kvr::test {

// One server identity: a key and its certificate.
struct TestPki::Identity {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~Identity() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

namespace {

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test PKI: ") + what);
}

void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext && X509_add_ext(cert, ext, -1) == 1, "extension");
    X509_EXTENSION_free(ext);
}

// A certificate for `key` named `cn`, signed by `issuer` (itself when null). `san` empty makes a CA.
std::unique_ptr<TestPki::Identity> make_identity(const char* cn, const TestPki::Identity* issuer, const char* san) {
    auto id = std::make_unique<TestPki::Identity>();
    id->key = EVP_EC_gen("P-256");
    check(id->key, "key");
    id->cert = X509_new();
    X509* cert = id->cert;
    static std::atomic<long> serial{1000};
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* issuer_cert = issuer ? issuer->cert : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(issuer_cert));
    X509_set_pubkey(cert, id->key);
    add_extension(cert, issuer_cert, NID_subject_key_identifier, "hash");
    if (san) {
        add_extension(cert, issuer_cert, NID_basic_constraints, "critical,CA:FALSE");
        add_extension(cert, issuer_cert, NID_key_usage, "critical,digitalSignature");
        add_extension(cert, issuer_cert, NID_ext_key_usage, "serverAuth");
        add_extension(cert, issuer_cert, NID_subject_alt_name, san);
        add_extension(cert, issuer_cert, NID_authority_key_identifier, "keyid");
    } else {
        add_extension(cert, issuer_cert, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert, issuer_cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    check(X509_sign(cert, issuer ? issuer->key : id->key, EVP_sha256()) > 0, "signature");
    return id;
}

std::string pem_of(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pem;
}

std::string reason_of(int status) {
    switch (status) {
        case 200: return "OK";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

// Writes all of `data`; false when the client is gone.
bool send_all(SSL* ssl, const char* data, std::size_t size) {
    while (size > 0) {
        const int chunk = static_cast<int>(std::min<std::size_t>(size, 65536));
        const int sent = SSL_write(ssl, data, chunk);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

TestPki::TestPki() {
    identities_.push_back(make_identity("Kelvarinth Test CA", nullptr, nullptr));  // 0: CA
    identities_.push_back(make_identity("127.0.0.1", identities_[0].get(), "IP:127.0.0.1,DNS:localhost"));
    identities_.push_back(make_identity("other.invalid", identities_[0].get(), "DNS:other.invalid"));
    identities_.push_back(make_identity("Unknown Test CA", nullptr, nullptr));  // 3
    identities_.push_back(make_identity("127.0.0.1", identities_[3].get(), "IP:127.0.0.1,DNS:localhost"));
    ca_pem_ = pem_of(identities_[0]->cert);
}

TestPki::~TestPki() = default;

const TestPki::Identity& TestPki::identity(Server which) const {
    switch (which) {
        case Server::Trusted: return *identities_[1];
        case Server::OtherName: return *identities_[2];
        case Server::UnknownCa: return *identities_[4];
    }
    return *identities_[1];
}

struct HttpsStore::State {
    SSL_CTX* ctx = nullptr;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    std::map<std::string, std::shared_ptr<const Reply>> replies;
    std::vector<std::string> log;
    std::vector<std::jthread> connections;
    std::jthread acceptor;

    void accept_loop();
    void handle(int client);
    void answer(SSL* ssl, int client, const std::string& method, const Reply& reply);
    // Waits until the store stops or the client leaves (a stalled reply).
    void hold(int client) const {
        while (!stopping.load()) {
            pollfd p{client, POLLIN | POLLRDHUP, 0};
            if (::poll(&p, 1, 20) > 0) return;
        }
    }
};

HttpsStore::HttpsStore(const TestPki& pki, TestPki::Server certificate) : state_(std::make_unique<State>()) {
    ::signal(SIGPIPE, SIG_IGN);  // a client that leaves mid-reply must not end the test program
    State& s = *state_;
    s.ctx = SSL_CTX_new(TLS_server_method());
    const auto& id = pki.identity(certificate);
    if (!s.ctx || SSL_CTX_use_certificate(s.ctx, id.cert) != 1 || SSL_CTX_use_PrivateKey(s.ctx, id.key) != 1)
        throw std::runtime_error("test store: TLS set-up failed");
    s.listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // 127.0.0.1 only
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (s.listener < 0 || ::bind(s.listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(s.listener, 16) != 0 || ::getsockname(s.listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("test store: cannot listen on 127.0.0.1");
    s.port = ntohs(addr.sin_port);
    s.acceptor = std::jthread([&s] { s.accept_loop(); });
}

HttpsStore::~HttpsStore() {
    State& s = *state_;
    s.stopping.store(true);
    if (s.acceptor.joinable()) s.acceptor.join();
    std::vector<std::jthread> connections;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        connections.swap(s.connections);
    }
    connections.clear();  // joins
    ::close(s.listener);
    SSL_CTX_free(s.ctx);
}

void HttpsStore::State::accept_loop() {
    while (!stopping.load()) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) continue;
        std::lock_guard<std::mutex> hold(lock);
        connections.emplace_back([this, client] { handle(client); });
    }
}

void HttpsStore::State::handle(int client) {
    // Never block for long: a silent client ends its connection after a few seconds.
    timeval limit{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, client);
    bool clean = false;
    if (SSL_accept(ssl) == 1) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            const int got = SSL_read(ssl, buffer, sizeof buffer);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        const std::size_t sp1 = request.find(' ');
        const std::size_t sp2 = request.find(' ', sp1 + 1);
        if (sp1 != std::string::npos && sp2 != std::string::npos) {
            const std::string method = request.substr(0, sp1);
            const std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
            std::shared_ptr<const Reply> reply;
            {
                std::lock_guard<std::mutex> hold(lock);
                log.push_back(method + " " + path);
                const auto found = replies.find(path);
                if (found != replies.end()) reply = found->second;
            }
            const Reply missing(404, "no such key");
            answer(ssl, client, method, reply ? *reply : missing);
            clean = true;
        }
    }
    ERR_clear_error();
    if (clean) SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(client);
}

void HttpsStore::State::answer(SSL* ssl, int client, const std::string& method, const Reply& reply) {
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason_of(reply.status) + "\r\n";
    if (reply.length == Reply::Length::Exact) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (reply.length == Reply::Length::NotNumeric) head += "Content-Length: abc\r\n";
    head += "Connection: close\r\n\r\n";
    if (reply.stall_after && method == "HEAD") return hold(client);  // no headers at all
    if (!send_all(ssl, head.data(), head.size()) || method == "HEAD") return;
    const std::string& body = reply.body;
    const std::size_t cut = std::min(body.size(), reply.stall_after.value_or(reply.drop_after.value_or(body.size())));
    // A tampered reply differs from the file in its last byte (the bytes are not copied: bodies can be large).
    const bool flip_last = reply.tamper && cut == body.size() && cut > 0;
    if (!send_all(ssl, body.data(), flip_last ? cut - 1 : cut)) return;
    if (flip_last) {
        const char last = static_cast<char>(body.back() ^ 0x01);
        send_all(ssl, &last, 1);
    }
    if (reply.stall_after) hold(client);
    if (reply.drop_after) ::shutdown(client, SHUT_RDWR);  // gone without a TLS close
}

std::string HttpsStore::base_url() const {
    return "https://127.0.0.1:" + std::to_string(state_->port) + "/sample_audio/";
}

int HttpsStore::port() const { return state_->port; }

void HttpsStore::serve(const std::string& url_path, Reply reply) {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->replies["/sample_audio/" + url_path] = std::make_shared<const Reply>(std::move(reply));
}

void HttpsStore::serve_file(const std::string& url_path, std::string bytes) {
    Reply reply;
    reply.body = std::move(bytes);
    serve(url_path, std::move(reply));
}

std::vector<std::string> HttpsStore::requests() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->log;
}

}  // namespace kvr::test

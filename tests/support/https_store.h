#pragma once
// A stand-in for the public sample store: an HTTPS server inside the test process on an ephemeral port of
// 127.0.0.1, with a test CA and server certificates made when it starts. It answers GET and HEAD of the paths
// it was given, 404 for any other, logs every request, and scripts faults per path: any status, an absent or
// non-numeric Content-Length, tampered bytes, a stall after n bytes, a connection dropped mid-body.
// Thread rules: configure it from the test's thread; its accept and connection threads are joined when the
// object goes (a stalled connection is released then).
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kvr::test {

// The certificates of one test run: a trusted CA and what it signed, and a CA nobody trusts.
class TestPki {
public:
    // Made afresh (P-256 keys): the test CA, a server certificate for 127.0.0.1 and localhost, one for another
    // host name signed by the same CA, and one for 127.0.0.1 signed by an unknown CA.
    TestPki();
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    // The test CA's certificate as PEM (what a test adds to the trust store).
    const std::string& ca_pem() const { return ca_pem_; }
    struct Identity;
    enum class Server { Trusted, OtherName, UnknownCa };
    const Identity& identity(Server which) const;

private:
    std::string ca_pem_;
    std::vector<std::unique_ptr<Identity>> identities_;
};

class HttpsStore {
public:
    // What one path answers.
    struct Reply {
        enum class Length { Exact, Absent, NotNumeric };
        Reply(int status_code = 200, std::string bytes = {}, Length length_form = Length::Exact, bool tampered = false)
            : status(status_code), body(std::move(bytes)), length(length_form), tamper(tampered) {}
        // A 200 reply that sends `after` bytes of `bytes` and then stalls, or drops the connection.
        static Reply stalled(std::string bytes, std::size_t after) {
            Reply reply(200, std::move(bytes));
            reply.stall_after = after;
            return reply;
        }
        static Reply dropped(std::string bytes, std::size_t after) {
            Reply reply(200, std::move(bytes));
            reply.drop_after = after;
            return reply;
        }
        int status;
        std::string body;
        Length length;
        bool tamper;                             // the body's last byte is flipped on the wire
        std::optional<std::size_t> stall_after;  // send this many body bytes (a HEAD: no headers),
                                                 // then nothing until the client leaves
        std::optional<std::size_t> drop_after;   // send this many body bytes, then close the connection
    };

    HttpsStore(const TestPki& pki, TestPki::Server certificate = TestPki::Server::Trusted);
    ~HttpsStore();
    HttpsStore(const HttpsStore&) = delete;
    HttpsStore& operator=(const HttpsStore&) = delete;

    // "https://127.0.0.1:<port>/sample_audio/".
    std::string base_url() const;
    int port() const;

    // Serves `reply` at "/sample_audio/" + url_path (already percent-encoded as the client sends it).
    void serve(const std::string& url_path, Reply reply);
    // Serves a file's bytes at its key with a 200 status.
    void serve_file(const std::string& url_path, std::string bytes);

    // "GET /sample_audio/..." and "HEAD ..." lines of the requests received so far, in order.
    std::vector<std::string> requests() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace kvr::test

// Verified transfers into the sample cache: HTTPS download and adoption of a local copy. Both stream in chunks
// through "<dest>.part" and rename over the destination only content that matches its manifest token; only
// then is the clip recorded in the index. A download's part is hashed behind its writes by a worker that reads
// it back (TrailingDigest); an adoption hashes each piece as it copies it, while a thread of its own reads the
// pieces and writes them (PieceCopier), so that the source is read once and the copy costs about a hash.
#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "common/text_forms.h"
#include "samples/ca_certs.h"
#include "samples/copy_ahead_internal.h"
#include "samples/sample_library.h"
#include "samples/sample_library_internal.h"
#include "samples/system_curl.h"
#include "samples/trailing_digest_internal.h"

namespace kvr::sample_library {

std::atomic<long> FETCH_TIMEOUT_S_{15};
std::atomic<std::int64_t> MAX_SAMPLE_BYTES_{DEFAULT_MAX_SAMPLE_BYTES_};

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx_);
        throw std::runtime_error("SHA-256 is unavailable");
    }
}

Sha256::~Sha256() { EVP_MD_CTX_free(ctx_); }

void Sha256::update(const char* data, std::size_t size) { EVP_DigestUpdate(ctx_, data, size); }

std::string Sha256::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx_, digest, &size);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += HEX[digest[i] >> 4];
        out += HEX[digest[i] & 0xF];
    }
    return out;
}

std::string sha256_hex_(std::string_view bytes) {
    Sha256 digest;
    digest.update(bytes.data(), bytes.size());
    return digest.hex();
}

namespace {

// libcurl, opened and set up by the first transfer (system_curl.h); nullptr when it cannot be.
const system_curl::LibCurl* curl_ready() { return system_curl::libcurl(); }

// libcurl's functions, for a transfer that has found curl_ready().
const system_curl::LibCurl& curl_api() { return *system_curl::libcurl(); }

std::mutex g_base_url_lock;
std::optional<std::string> g_base_url_override;

// A failure of the HTTP exchange, attached as the cause of a SampleDownloadError.
class TransferError : public std::runtime_error {
public:
    TransferError(const std::string& text, long http_status) : std::runtime_error(text), http_status(http_status) {}
    const long http_status;  // 0 when no error status was received
};

// The temporary file of one transfer, hashed behind its writes (TrailingDigest) unless its owner hashes what
// it writes itself. Opening truncates; the digest worker is joined before every close, removal or rename.
class PartFile {
public:
    enum class Digest { trailing, by_owner };

    explicit PartFile(std::filesystem::path path) : path_(std::move(path)) {}
    ~PartFile() { close_quietly(); }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool is_open() const { return stream_ != nullptr; }
    void open(Digest digest = Digest::trailing) {
        errno = 0;
        stream_ = open_file_(path_, "w+b");  // for update: the digest worker reads the bytes back
        if (!stream_) throw OsError(errno ? errno : EIO, path_);
        std::setvbuf(stream_, nullptr, _IONBF, 0);  // chunks go straight to the file, without a copy
        n_written_ = 0;
        if (digest == Digest::trailing) digest_.emplace(stream_, path_);
    }
    // Writes at the end of what was written; may run on another thread than the owner's (one at a time).
    void write(const char* data, std::size_t size) {
        if (std::fwrite(data, 1, size, stream_) != size) throw OsError(errno ? errno : EIO, path_);
        n_written_ += static_cast<std::int64_t>(size);
        if (digest_) digest_->wrote(n_written_);
    }
    // The hex digest of the file's content once every write is hashed (none: the file was cut short behind
    // the writes). Throws OsError when the file cannot be read back. Once per open() with a trailing digest.
    std::optional<std::string> digest() { return digest_->finish(); }
    // Whether the file holds exactly what was written to it (its size on disk), for an owner that hashed
    // the writes itself: a file cut short or grown behind the writes answers false.
    bool holds_what_was_written() const {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path_, ec);
        return !ec && size == static_cast<std::uintmax_t>(n_written_);
    }
    void close() {
        if (!stream_) return;
        digest_.reset();
        const int result = std::fclose(stream_);
        stream_ = nullptr;
        if (result != 0) throw OsError(errno ? errno : EIO, path_);
    }
    void close_quietly() noexcept {
        digest_.reset();
        if (stream_) std::fclose(stream_);
        stream_ = nullptr;
    }
    // Closes and removes the file, a leftover of an earlier attempt included; its absence is no error.
    void discard() noexcept {
        close_quietly();
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    // Removes what an earlier attempt killed half-way left at the path (a file or a link, never a folder).
    void remove_leftover() noexcept {
        std::error_code ec;
        const auto st = std::filesystem::symlink_status(path_, ec);
        if (std::filesystem::is_regular_file(st) || std::filesystem::is_symlink(st)) std::filesystem::remove(path_, ec);
    }

private:
    std::filesystem::path path_;
    std::FILE* stream_ = nullptr;
    std::int64_t n_written_ = 0;
    std::optional<TrailingDigest> digest_;  // while open; joined before the stream closes
};

// Where an entry lands: the cache-relative path, the destination and its part file, with the folders made.
struct Destination {
    std::string rel;
    std::filesystem::path dest;
    std::filesystem::path part;
};

Destination prepare_destination(const RemoteSample& entry, const std::filesystem::path& cache) {
    Destination d;
    d.rel = cache_rel_path(entry.path());
    d.dest = cache / utf8_path_(d.rel);
    std::filesystem::create_directories(d.dest.parent_path());
    d.part = d.dest;
    d.part += ".part";
    return d;
}

bool is_set(const CancelFlag* cancel) { return cancel && cancel->load(); }

// The buffers an adoption's copying thread fills ahead of the hashing: enough to ride out a slow read or
// write, few enough to keep the memory of a copy small.
constexpr std::size_t COPY_BUFFERS = 4;

// Moves the verified part over the destination and records it; failures here pass unchanged.
void put_in_place(const Destination& d, const std::filesystem::path& cache, const RemoteSample& entry,
                  std::int64_t n_bytes) {
    std::filesystem::rename(d.part, d.dest);
    record_in_index_(cache, d.rel, entry.sha256(), n_bytes);
}

// ---- HTTPS

struct CurlHandle {
    CURL* curl = curl_ready() ? curl_api().easy_init() : nullptr;
    char error[CURL_ERROR_SIZE] = {};
    ~CurlHandle() {
        if (curl) curl_api().easy_cleanup(curl);
    }
};

CURLcode install_context(CURL*, void* ssl_ctx, void* context) {
    static_cast<const ca_certs::TlsContext*>(context)->install(static_cast<ssl_ctx_st*>(ssl_ctx));
    return CURLE_OK;
}

// The request options every exchange with the store shares: the shared trust context, verification of
// chain and host name, and a signal-free resolver (transfers run on worker threads).
void configure(CurlHandle& handle, const std::string& url, const ca_certs::TlsContext& context) {
    if (!handle.curl) throw std::runtime_error("cannot create an HTTPS request");
    CURL* curl = handle.curl;
    curl_api().easy_setopt(curl, CURLOPT_URL, url.c_str());
    // HTTPS only, redirects included: the content is verified, but the request itself must not go out in clear.
    curl_api().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_api().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_api().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_api().easy_setopt(curl, CURLOPT_ERRORBUFFER, handle.error);
    curl_api().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_api().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // The trust store is the shared context's alone: libcurl loads no CA file of its own first.
    curl_api().easy_setopt(curl, CURLOPT_CAINFO, nullptr);
    curl_api().easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    curl_api().easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, install_context);
    curl_api().easy_setopt(curl, CURLOPT_SSL_CTX_DATA, const_cast<ca_certs::TlsContext*>(&context));
}

std::string curl_error_text(const CurlHandle& handle, CURLcode code) {
    return handle.error[0] ? std::string(handle.error) : std::string(curl_api().easy_strerror(code));
}

bool is_success(long status) { return status >= 200 && status <= 299; }

// Whether `base_url` names an HTTPS address (the scheme's letter case ignored, as URLs allow).
bool is_https(std::string_view base_url) {
    constexpr std::string_view scheme = "https://";
    if (base_url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = base_url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
    }
    return true;
}

// One download's state, shared with libcurl's write callback.
struct Download {
    Download(const ProgressCallback& progress, const CancelFlag* cancel_flag, CURL* handle,
             std::filesystem::path part_path, std::int64_t max_bytes)
        : progress_cb(progress), cancel(cancel_flag), curl(handle), part(std::move(part_path)), limit(max_bytes) {}
    const ProgressCallback& progress_cb;
    const CancelFlag* cancel;
    CURL* curl;
    PartFile part;
    std::optional<std::string> digest;  // of the whole body, once it is in the part file
    std::int64_t n_read = 0;
    const std::int64_t limit;  // the most bytes a sample may have
    bool too_large = false;    // the announced length or the body went past `limit`
    bool cancelled = false;
    const bool cancel_preset = is_set(cancel);  // the flag was already set when the transfer began
    bool error_status = false;
    std::exception_ptr file_error;      // creating or writing the part file
    std::exception_ptr callback_error;  // raised by progress_cb: passes unchanged
};

// Receives one chunk of the body (at most CHUNK_BYTES_: the receive buffer's size). Never throws into libcurl.
std::size_t receive_chunk(char* data, std::size_t, std::size_t size, void* user) {
    auto& t = *static_cast<Download*>(user);
    try {
        if (!t.part.is_open()) {
            long status = 0;
            curl_api().easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
            if (!is_success(status)) {
                t.error_status = true;
                return 0;
            }
            curl_off_t announced = -1;
            curl_api().easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            if (announced > t.limit) {
                t.too_large = true;
                return 0;
            }
            t.part.open();
        }
        if (is_set(t.cancel)) {
            t.cancelled = true;
            return 0;
        }
        // An endless or oversized body stops here, not at the integrity check after the whole of it.
        if (static_cast<std::int64_t>(size) > t.limit - t.n_read) {
            t.too_large = true;
            return 0;
        }
        t.part.write(data, size);
    } catch (...) {
        t.file_error = std::current_exception();
        return 0;
    }
    t.n_read += static_cast<std::int64_t>(size);
    if (t.progress_cb) {
        try {
            t.progress_cb(static_cast<std::int64_t>(size));
        } catch (...) {
            t.callback_error = std::current_exception();
            return 0;
        }
    }
    return size;
}

// Between chunks (and while the server sends nothing) libcurl calls this about once a second: a cancel set
// during the transfer stops it there instead of at the next chunk or the time-out.
int check_cancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Download*>(user);
    // A cancel already set when the call began is left to the first chunk, as the contract has it.
    if (!is_set(t.cancel) || (t.cancel_preset && !t.part.is_open())) return 0;
    t.cancelled = true;
    return 1;
}

// The same test for a size query, whose only state is the flag.
int stop_when_set(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const CancelFlag*>(user)->load() ? 1 : 0;
}

using Reason = SampleDownloadError::Reason;

[[noreturn]] void fail_exchange(const RemoteSample& entry, const std::string& text, std::exception_ptr cause,
                                bool not_found = false, Reason reason = Reason::Other) {
    throw SampleDownloadError("download failed for " + entry.path() + ": " + text, not_found, std::move(cause), reason);
}

// Runs the GET; returns with the whole body in the part file (closed) or throws after removing the part.
void fetch_body(Download& t, CurlHandle& handle, const RemoteSample& entry) {
    const CURLcode code = curl_api().easy_perform(handle.curl);
    long status = 0;
    curl_api().easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, &status);
    if (t.callback_error) {
        t.part.close_quietly();
        std::rethrow_exception(t.callback_error);
    }
    if (t.cancelled) {
        t.part.discard();
        throw SampleDownloadCancelled();
    }
    if (t.too_large) {
        t.part.discard();
        const std::string text =
            "the file is larger than " + std::to_string(t.limit) + " bytes, the most a sample may have";
        fail_exchange(entry, text, std::make_exception_ptr(TransferError(text, 0)));
    }
    if (t.file_error) {
        t.part.discard();
        try {
            std::rethrow_exception(t.file_error);
        } catch (const std::exception& error) {
            fail_exchange(entry, error.what(), t.file_error);
        }
    }
    if (t.error_status || (code == CURLE_OK && !is_success(status))) {
        t.part.discard();
        const std::string text = "HTTP " + std::to_string(status);
        fail_exchange(entry, text, std::make_exception_ptr(TransferError(text, status)), status == 404,
                      status == 404 ? Reason::NotFound : Reason::Refused);
    }
    if (code != CURLE_OK) {
        t.part.discard();
        const std::string text = curl_error_text(handle, code);
        // Before the first byte (no address, no connection, no TLS) the store was not reached; after it the
        // transfer broke off.
        const Reason reason = t.n_read == 0 && code != CURLE_PARTIAL_FILE && code != CURLE_RECV_ERROR
                                  ? Reason::Unreachable
                                  : Reason::Interrupted;
        fail_exchange(entry, text, std::make_exception_ptr(TransferError(text, 0)), false, reason);
    }
    try {
        if (!t.part.is_open()) t.part.open();  // an empty body
        // The final, empty read: a cancel set during the last chunk is still seen.
        if (is_set(t.cancel)) {
            t.part.discard();
            throw SampleDownloadCancelled();
        }
        t.digest = t.part.digest();
        t.part.close();
    } catch (const OsError& error) {
        t.part.discard();
        fail_exchange(entry, error.what(), std::current_exception());
    }
}

}  // namespace

std::string default_base_url_() {
    std::lock_guard<std::mutex> hold(g_base_url_lock);
    return g_base_url_override.value_or(std::string(DEFAULT_BASE_URL));
}

void set_default_base_url_(std::optional<std::string> base_url) {
    std::lock_guard<std::mutex> hold(g_base_url_lock);
    g_base_url_override = std::move(base_url);
}

std::filesystem::path download(const RemoteSample& entry, const std::filesystem::path& cache,
                               const std::optional<std::string>& base_url, const ProgressCallback& progress_cb,
                               const CancelFlag* cancel) {
    const std::string base = base_url ? *base_url : default_base_url_();
    if (!is_https(base)) {
        const std::string text = "the sample store's address must start with https://, not " + text_forms::quoted(base);
        fail_exchange(entry, text, std::make_exception_ptr(std::invalid_argument(text)));
    }
    const Destination d = prepare_destination(entry, cache);
    CurlHandle handle;
    Download t(progress_cb, cancel, handle.curl, d.part, MAX_SAMPLE_BYTES_.load());
    t.part.remove_leftover();
    const std::string url = url_for_(base, entry.path());
    std::shared_ptr<const ca_certs::TlsContext> context;
    try {
        if (!curl_ready()) throw std::runtime_error("libcurl could not be initialised");
        context = ca_certs::ssl_context();
        configure(handle, url, *context);
    } catch (const std::exception& error) {
        t.part.discard();
        fail_exchange(entry, error.what(), std::current_exception());
    }
    const long timeout = FETCH_TIMEOUT_S_.load();
    curl_api().easy_setopt(handle.curl, CURLOPT_CONNECTTIMEOUT, timeout);
    // The time-out bounds each wait for data, not the whole transfer: less than 1 byte/s for that long fails.
    curl_api().easy_setopt(handle.curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_api().easy_setopt(handle.curl, CURLOPT_LOW_SPEED_TIME, timeout);
    curl_api().easy_setopt(handle.curl, CURLOPT_BUFFERSIZE, static_cast<long>(CHUNK_BYTES_));
    curl_api().easy_setopt(handle.curl, CURLOPT_WRITEFUNCTION, receive_chunk);
    curl_api().easy_setopt(handle.curl, CURLOPT_WRITEDATA, &t);
    if (cancel) {
        curl_api().easy_setopt(handle.curl, CURLOPT_XFERINFOFUNCTION, check_cancel);
        curl_api().easy_setopt(handle.curl, CURLOPT_XFERINFODATA, &t);
        curl_api().easy_setopt(handle.curl, CURLOPT_NOPROGRESS, 0L);
    }
    fetch_body(t, handle, entry);

    if (t.digest != entry.sha256()) {
        t.part.discard();
        throw SampleDownloadError(
            "integrity check failed for " + entry.path() + " (" + std::to_string(t.n_read) + " bytes received)", true,
            nullptr, Reason::Damaged);
    }
    put_in_place(d, cache, entry, t.n_read);
    log_().info("sample cached: " + entry.path() + " -> " + d.rel + " (" + std::to_string(t.n_read) + " bytes)");
    return d.dest;
}

std::optional<std::int64_t> content_length(const RemoteSample& entry, const std::optional<std::string>& base_url,
                                           std::optional<double> timeout, const CancelFlag* cancel) {
    try {
        if (!curl_ready()) return std::nullopt;
        const std::string base = base_url ? *base_url : default_base_url_();
        if (!is_https(base)) return std::nullopt;
        const auto context = ca_certs::ssl_context();
        CurlHandle handle;
        configure(handle, url_for_(base, entry.path()), *context);
        const double seconds = timeout.value_or(static_cast<double>(FETCH_TIMEOUT_S_.load()));
        const long ms = seconds > 0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 1L;
        curl_api().easy_setopt(handle.curl, CURLOPT_NOBODY, 1L);
        curl_api().easy_setopt(handle.curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
        curl_api().easy_setopt(handle.curl, CURLOPT_TIMEOUT_MS, ms);
        if (cancel) {
            curl_api().easy_setopt(handle.curl, CURLOPT_XFERINFOFUNCTION, stop_when_set);
            curl_api().easy_setopt(handle.curl, CURLOPT_XFERINFODATA, const_cast<CancelFlag*>(cancel));
            curl_api().easy_setopt(handle.curl, CURLOPT_NOPROGRESS, 0L);
        }
        if (curl_api().easy_perform(handle.curl) != CURLE_OK) return std::nullopt;
        long status = 0;
        curl_off_t length = -1;
        curl_api().easy_getinfo(handle.curl, CURLINFO_RESPONSE_CODE, &status);
        curl_api().easy_getinfo(handle.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (!is_success(status) || length < 0) return std::nullopt;
        return static_cast<std::int64_t>(length);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::filesystem::path adopt(const std::filesystem::path& source, const RemoteSample& entry,
                            const std::filesystem::path& cache, const ProgressCallback& progress_cb,
                            const CancelFlag* cancel) {
    const Destination d = prepare_destination(entry, cache);
    PartFile part(d.part);
    part.remove_leftover();
    std::optional<std::string> digest;
    std::int64_t n_bytes = 0;
    std::FILE* input = nullptr;
    const auto close_input = [&input] {
        if (input) std::fclose(input);
        input = nullptr;
    };
    try {
        errno = 0;
        input = open_file_(source, "rb");
        if (!input) throw OsError(errno ? errno : EIO, source);
        std::setvbuf(input, nullptr, _IONBF, 0);
        part.open(PartFile::Digest::by_owner);
        Sha256 sha;
        {
            // Joined before the part is closed or removed, on every way out of this block. The copying thread
            // tests the cancel too, so that it reads no further than a cancel; this thread's test before each
            // piece is the one that decides, so no piece is reported after a cancel. progress_cb runs on this
            // thread only.
            const auto read = [&](char* data, std::size_t capacity) {
                if (is_set(cancel)) throw SampleDownloadCancelled();
                const std::size_t got = std::fread(data, 1, capacity, input);
                if (got == 0 && std::ferror(input)) throw OsError(errno ? errno : EIO, source);
                return got;
            };
            PieceCopier copier(
                read, [&part](const char* data, std::size_t size) { part.write(data, size); }, CHUNK_BYTES_,
                COPY_BUFFERS);
            while (true) {
                if (is_set(cancel)) throw SampleDownloadCancelled();
                const std::string_view piece = copier.next();
                if (piece.empty()) break;
                // The piece is hashed here while the copying thread writes it; both only read its buffer, which
                // holds it until release(), after the write.
                sha.update(piece.data(), piece.size());
                copier.release();
                n_bytes += static_cast<std::int64_t>(piece.size());
                if (progress_cb) progress_cb(static_cast<std::int64_t>(piece.size()));
            }
        }
        // The digest covers what the file holds only if nothing cut it short or added to it meanwhile.
        if (part.holds_what_was_written()) digest = sha.hex();
        part.close();
        close_input();
    } catch (const OsError& error) {
        part.discard();
        close_input();
        throw SampleDownloadError("could not copy " + path_text_(source) + ": " + error.what(), false,
                                  std::current_exception());
    } catch (const SampleDownloadCancelled&) {
        part.discard();
        close_input();
        throw;
    } catch (...) {
        part.close_quietly();  // an error of progress_cb: the part stays for the next attempt to truncate
        close_input();
        throw;
    }
    if (digest != entry.sha256()) {
        part.discard();
        throw SampleDownloadError(path_text_(source) + " does not match " + entry.path());
    }
    put_in_place(d, cache, entry, n_bytes);
    log_().info("sample cached: " + entry.path() + " -> " + d.rel + " (from " + path_text_(source) + ")");
    return d.dest;
}

}  // namespace kvr::sample_library

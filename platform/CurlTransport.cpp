/*
 * Performs one blocking HTTP exchange per Send call through libcurl functions resolved at run
 * time. Send checks the request, sets up a handle and runs it; meanwhile libcurl calls OnHeader,
 * OnBody and OnProgress, which share an Exchange on Send's stack and fill the response. A callback
 * can only stop a transfer by its return value, so Send afterwards works out from the cancel token
 * and the saved sink error why it ended. Extra certificates are added by another callback while
 * the TLS connection is being set up.
 */
#include "platform/CurlTransport.h"

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <mutex>

#include "engine/SharedLibrary.h"

namespace platform {
namespace {
// libcurl and the many libraries it needs are opened at the first exchange: a run that makes
// none maps none of them.
struct Curl {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// The library's functions, or null with the reason.
const Curl* LoadCurl(std::string& error) {
    static engine::SharedLibrary library("libcurl.so.4");
    static Curl curl;
    static std::string failure;
    static std::once_flag once;
    // Threads sending at the same time wait here for the first to finish loading. The outcome is
    // final: after a failure, later calls get the same error text without another attempt.
    std::call_once(once, [] {
        engine::SharedLibrary::Binder bind(library, failure);
        bind(curl.global_init, "curl_global_init");
        bind(curl.easy_init, "curl_easy_init");
        bind(curl.easy_setopt, "curl_easy_setopt");
        bind(curl.easy_getinfo, "curl_easy_getinfo");
        bind(curl.easy_perform, "curl_easy_perform");
        bind(curl.easy_cleanup, "curl_easy_cleanup");
        bind(curl.easy_strerror, "curl_easy_strerror");
        bind(curl.slist_append, "curl_slist_append");
        bind(curl.slist_free_all, "curl_slist_free_all");
        bool found = bind.Found();
        if (found && curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            found = false;
            failure = "libcurl could not start";
        }
        // Clearing the whole table means a partly bound one is never handed out, and lets
        // easy_init alone tell success from failure below.
        if (!found) curl = Curl{};
    });
    error = failure;
    return curl.easy_init ? &curl : nullptr;
}

// Borrows everything it points to. The request, the response and the handle must outlive
// easy_perform, which they do because Send owns or holds them.
struct Exchange {
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    const Curl* api = nullptr;
    CURL* curl = nullptr;
    uint64_t received = 0;
    bool Cancelled() const { return request->cancel && request->cancel->IsCancelled(); }
};

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// The error page of a failed download is kept for the log, not the whole of a hostile one.
constexpr size_t MaxKeptErrorBody = 1 << 20;

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t n = size * count;
    if (x->Cancelled()) return 0;  // aborts the transfer
    long status = 0;
    // The status is asked for at each chunk because it decides where the bytes go.
    x->api->easy_getinfo(x->curl, CURLINFO_RESPONSE_CODE, &status);
    // Only a 2xx body reaches the sink. With a sink set, a 404 page goes to response.body instead,
    // so it does not end up in the caller's download.
    if (x->request->bodySink && status >= 200 && status < 300) {
        if (int err = x->request->bodySink(data, n)) {
            // libcurl reports a short count merely as a write error, so the sink's own error is
            // saved for Send to report.
            x->response->sinkErrno = err;
            return 0;
        }
    } else {
        if (x->request->bodySink) {
            // Works out what still fits without going below zero. With 1,048,000 bytes kept, room
            // is 576, so a 16,384-byte chunk adds 576 bytes. The rest is dropped, but the transfer
            // goes on because the full count is returned.
            size_t room = MaxKeptErrorBody - std::min(MaxKeptErrorBody, x->response->body.size());
            x->response->body.append(data, std::min(room, n));
        } else {
            x->response->body.append(data, n);
        }
    }
    x->received += n;
    if (x->request->onProgress) {
        curl_off_t total = -1;
        x->api->easy_getinfo(x->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        HttpProgress p;
        p.received = x->received;
        // libcurl gives -1 for an unknown length. That becomes total 0 and percent 0, which also
        // avoids a division by zero. With 512 of 2048 bytes received, percent is 25.
        p.total = total > 0 ? static_cast<uint64_t>(total) : 0;
        p.percent = p.total ? static_cast<int>(std::min<uint64_t>(100, p.received * 100 / p.total)) : 0;
        x->request->onProgress(p);
    }
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    std::string_view line(data, size * count);
    // Each answer of a redirect chain (and an interim 100) starts with its status line.
    if (line.rfind("HTTP/", 0) == 0) {
        // Dropping the earlier fields leaves only those of the last answer in the response.
        x->response->headers.Clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        // Only the first colon separates, so "Name: a:b" keeps the value "a:b". Trim also removes
        // the line ending, and the blank line that closes the headers has no colon and is skipped.
        x->response->headers.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return size * count;
}

// Also called while nothing arrives, so a cancel ends a stalled exchange.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A nonzero result makes libcurl abort the transfer; Send then finds the token cancelled.
    return static_cast<Exchange*>(user)->Cancelled() ? 1 : 0;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

HttpResponse Failed(std::string error) {
    HttpResponse r;
    r.networkError = true;
    r.error = std::move(error);
    return r;
}
}  // namespace

namespace {
// The TLS library libcurl was built with, reached the same way: it is loaded with libcurl.
struct Tls {
    decltype(&SSL_CTX_get_cert_store) get_cert_store = nullptr;
    decltype(&BIO_new_mem_buf) bio_new_mem_buf = nullptr;
    decltype(&BIO_free) bio_free = nullptr;
    decltype(&PEM_read_bio_X509) read_x509 = nullptr;
    decltype(&X509_STORE_add_cert) store_add_cert = nullptr;
    decltype(&X509_free) x509_free = nullptr;
};

const Tls* LoadTls() {
    static engine::SharedLibrary ssl("libssl.so.3"), crypto("libcrypto.so.3");
    static Tls tls;
    static std::once_flag once;
    std::call_once(once, [] {
        bool found = true;
        auto bind = [&](engine::SharedLibrary& library, auto& slot, const char* name) {
            using F = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
            // After the first missing function the remaining lookups are skipped, and found stays
            // false.
            if (found) slot = library.Function<F>(name);
            found = found && slot;
        };
        bind(ssl, tls.get_cert_store, "SSL_CTX_get_cert_store");
        bind(crypto, tls.bio_new_mem_buf, "BIO_new_mem_buf");
        bind(crypto, tls.bio_free, "BIO_free");
        bind(crypto, tls.read_x509, "PEM_read_bio_X509");
        bind(crypto, tls.store_add_cert, "X509_STORE_add_cert");
        bind(crypto, tls.x509_free, "X509_free");
        if (!found) tls = Tls{};
    });
    return tls.get_cert_store ? &tls : nullptr;
}
}  // namespace

// Adds the PEM text's certificates to the connection's store, next to the system's.
static CURLcode AddTrustedCertificates(CURL*, void* sslContext, void* pemText) {
    const Tls* tls = LoadTls();
    // An error returned from this callback fails the connection, so it does not go ahead without
    // the extra certificates.
    if (!tls) return CURLE_SSL_CERTPROBLEM;
    const auto* pem = static_cast<const std::string*>(pemText);
    X509_STORE* store = tls->get_cert_store(static_cast<SSL_CTX*>(sslContext));
    // The BIO reads straight from the string's memory without copying it, so the text must stay
    // unchanged until bio_free.
    BIO* bio = tls->bio_new_mem_buf(pem->data(), static_cast<int>(pem->size()));
    if (!bio || !store) {
        if (bio) tls->bio_free(bio);
        return CURLE_SSL_CERTPROBLEM;
    }
    int added = 0;
    // Reading stops at the end of the text or at the first block that cannot be parsed, so
    // certificates after a broken one are not added. The store takes its own reference, which is
    // why each certificate is freed here whether or not it was added.
    while (X509* cert = tls->read_x509(bio, nullptr, nullptr, nullptr)) {
        if (tls->store_add_cert(store, cert) == 1) ++added;
        tls->x509_free(cert);
    }
    tls->bio_free(bio);
    return added > 0 ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

// The file is read once, here, so later changes to it do not affect this transport.
CurlTransport::CurlTransport(std::string extraTrustedCertificates) {
    if (!extraTrustedCertificates.empty()) {
        std::ifstream in(extraTrustedCertificates, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        _extraTrustedCertificates = text.str();
    }
}

HttpResponse CurlTransport::Send(const HttpRequest& request) {
    // A line break inside a header would smuggle in fields of the caller's choosing.
    for (const auto& [name, value] : request.headers.Entries())
        if (HasLineBreak(name) || HasLineBreak(value) || name.empty())
            return Failed("invalid header field '" + name + "'");
    // The method is checked too, because a custom one is written into the request line as it
    // stands.
    if (HasLineBreak(request.method) || request.method.empty()) return Failed("invalid method");

    HttpResponse response;
    // A request cancelled beforehand returns without loading libcurl or opening a connection.
    if (request.cancel && request.cancel->IsCancelled()) {
        response.cancelled = true;
        response.error = "cancelled";
        return response;
    }
    std::string loadError;
    const Curl* api = LoadCurl(loadError);
    if (!api) return Failed("libcurl could not be loaded: " + loadError);
    CURL* curl = api->easy_init();
    if (!curl) return Failed("libcurl could not start a transfer");

    Exchange x{&request, &response, api, curl};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers.Entries())
        headers = api->slist_append(headers, (name + ": " + value).c_str());

    api->easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    api->easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe with transfers on
    // several threads.
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Negative limits are raised to 0. For libcurl, 0 means no limit on the whole transfer, but
    // for the connect phase below it means the built-in default.
    api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(0, request.timeoutMs)));
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<int64_t>(0, request.connectTimeoutMs)));
    // libcurl writes into this buffer during the transfer, so it has to live until the handle is
    // cleaned up.
    api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &x);
    api->easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    api->easy_setopt(curl, CURLOPT_HEADERDATA, &x);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, &x);
    // Progress callbacks are off by default; without this line OnProgress would not run and a
    // stalled transfer could not be cancelled.
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api->easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_extraTrustedCertificates.empty()) {
        api->easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, AddTrustedCertificates);
        api->easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &_extraTrustedCertificates);
    }

    if (request.method == "GET") {
        api->easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "HEAD") {
        // Besides sending HEAD, this tells libcurl not to wait for a body even if a length is
        // announced.
        api->easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        if (request.method == "POST") api->easy_setopt(curl, CURLOPT_POST, 1L);
        else api->easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // libcurl keeps only the pointer, so the request body must stay alive during easy_perform.
        // The explicit size lets the body contain zero bytes.
        api->easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }

    CURLcode result = api->easy_perform(curl);
    // OK means that the exchange completed, whatever the HTTP status: a 404 or 500 also comes
    // through here, with its status and body.
    if (result == CURLE_OK) {
        long status = 0;
        api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.status = static_cast<int>(status);
        char* url = nullptr;
        // The effective URL is the last one after redirects. Its text belongs to the handle, so it
        // is copied before the cleanup.
        if (api->easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) response.url = url;
    } else if (x.Cancelled()) {
        // Cancellation is tested before the sink error, and the headers and body received so far
        // are discarded.
        response = HttpResponse{};
        response.cancelled = true;
        response.error = "cancelled";
    } else if (response.sinkErrno) {
        // Saved first, because resetting the response would erase it.
        int err = response.sinkErrno;
        response = HttpResponse{};
        response.sinkErrno = err;
        response.error = std::string("writing the body failed: ") + std::strerror(err);
    } else {
        // The buffer usually holds more detail than the general text for the code, but it stays
        // empty when libcurl wrote nothing.
        std::string detail = errorText[0] ? errorText : api->easy_strerror(result);
        response = HttpResponse{};
        response.networkError = true;
        response.timedOut = result == CURLE_OPERATION_TIMEDOUT;
        response.error = Trim(detail);
    }
    // libcurl does not copy the header list, so it may be freed only once the transfer is over.
    api->slist_free_all(headers);
    api->easy_cleanup(curl);
    return response;
}

}  // namespace platform

/*
 * Gives tests a real HTTPS peer on the loopback address, with a certificate chain made on the
 * spot. The certificate files have to be written before the server object is built, since it loads
 * them in its constructor. Routes are then added to the server, Start binds a port and begins to
 * listen, and from then on Base yields the address to call. A client that is given the authority's
 * file accepts the server, and one without it refuses the handshake.
 */
#pragma once
#include <httplib.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

// A certificate authority made for one test run and a server certificate it signed for
// 127.0.0.1, written as PEM files into a folder.
class TestCertificates {
public:
    // Makes the authority first, because the server certificate takes its issuer name and its
    // signature from it. The OpenSSL objects are needed just until the PEM files are written and
    // are freed at the end; what remains is the three paths.
    explicit TestCertificates(const std::filesystem::path& folder)
        : caFile(folder / "ca.pem"), certFile(folder / "server.pem"), keyFile(folder / "server.key") {
        std::filesystem::create_directories(folder);
        EVP_PKEY* caKey = EVP_EC_gen("P-256");
        EVP_PKEY* serverKey = EVP_EC_gen("P-256");
        // With no issuer given, the certificate names itself as issuer, which together with
        // signing by its own key makes it a self-signed root.
        X509* ca = Make(caKey, nullptr, nullptr, "popit test CA", 1);
        Extend(ca, ca, NID_basic_constraints, "critical,CA:TRUE");
        Extend(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
        Extend(ca, ca, NID_subject_key_identifier, "hash");
        // Signing comes after the last extension because the signature covers them; an extension
        // added later would make it invalid.
        X509_sign(ca, caKey, EVP_sha256());
        X509* server = Make(serverKey, ca, caKey, "127.0.0.1", 2);
        Extend(server, ca, NID_basic_constraints, "CA:FALSE");
        // A client that connects to an IP address checks it against an address entry of this kind;
        // the common name alone is not enough for current TLS clients.
        Extend(server, ca, NID_subject_alt_name, "IP:127.0.0.1");
        Extend(server, ca, NID_ext_key_usage, "serverAuth");
        X509_sign(server, caKey, EVP_sha256());
        WriteCert(caFile, ca);
        WriteCert(certFile, server);
        FILE* f = std::fopen(keyFile.c_str(), "wb");
        PEM_write_PrivateKey(f, serverKey, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(f);
        X509_free(ca);
        X509_free(server);
        EVP_PKEY_free(caKey);
        EVP_PKEY_free(serverKey);
    }

    const std::filesystem::path caFile, certFile, keyFile;

private:
    static X509* Make(EVP_PKEY* key, X509* issuer, EVP_PKEY*, const char* commonName, long serial) {
        X509* cert = X509_new();
        // The field counts from zero, so 2 means X.509 version 3, the version that allows
        // extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
        // Valid from one hour ago, to allow for small clock differences, until 24 hours from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
        return cert;
    }
    static void Extend(X509* cert, X509* issuer, int nid, const char* value) {
        X509V3_CTX ctx;
        // The context tells the extension code which certificates it works on. "hash", for
        // example, is computed from the subject's public key, so the key must already be set in
        // Make.
        X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext) throw std::runtime_error("cannot make a certificate extension");
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stores a copy, so this one still has to be freed here.
        X509_EXTENSION_free(ext);
    }
    static void WriteCert(const std::filesystem::path& file, X509* cert) {
        FILE* f = std::fopen(file.c_str(), "wb");
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
};

// An HTTPS server on 127.0.0.1 and a free port with the given certificate, on its own thread.
class HttpsLoopback {
public:
    HttpsLoopback(const TestCertificates& certificates)
        : server(certificates.certFile.c_str(), certificates.keyFile.c_str()) {}
    httplib::SSLServer server;

    // Binding comes before the thread starts, so the port is known and fixed when this returns.
    // The loop then waits up to about five seconds for the server to run, so that a first request
    // does not arrive too early.
    void Start() {
        _port = server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HttpsLoopback() {
        // The order matters: stop makes listen_after_bind return, which lets the join finish. The
        // thread uses the server member, so it has to end before that member is destroyed.
        server.stop();
        if (_thread.joinable()) _thread.join();
    }
    std::string Base() const { return "https://127.0.0.1:" + std::to_string(_port); }
    int Port() const { return _port; }

private:
    // Stays at -1 until Start has bound a port, so Base and Port are useful just after that.
    int _port = -1;
    std::thread _thread;
};

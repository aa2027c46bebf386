/*
 * Checks that CurlURLSession refuses a server whose certificate no authority vouches for. A small
 * OpenSSL server with a self-signed certificate listens on loopback and runs a single handshake on
 * its own thread, while the test sends it a request through transfer() and blocks for the outcome.
 * Both ends are then checked: the client has to fail with a certificate or handshake error, and
 * the server must not have seen the handshake finish.
 */
#include "platform/CurlURLSession.h"

#include "architecture/runtime/BlockingWait.h"
#include "network/core/URLError.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "raw_listener.h"

#include <atomic>
#include <thread>

namespace {

using Architecture::Task;
using Vantrel::CurlURLSession;
using VantrelNetwork::TransportResponse;
using VantrelNetwork::URL;
using VantrelNetwork::URLError;
using VantrelNetwork::URLRequest;

/// A TLS server on the loopback interface with a fresh self-signed certificate for
/// 127.0.0.1; it completes at most one handshake.
class SelfSignedTLSServer {
public:
    SelfSignedTLSServer()
    {
        key_ = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        certificate_ = X509_new();
        X509_set_version(certificate_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate_), 0);
        X509_gmtime_adj(X509_getm_notAfter(certificate_), 3600);
        X509_set_pubkey(certificate_, key_);
        X509_NAME* name = X509_get_subject_name(certificate_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer and subject are the same name, which makes the certificate self-signed. The
        // signature covers the fields set above, so signing has to come last.
        X509_set_issuer_name(certificate_, name);
        X509_sign(certificate_, key_, EVP_sha256());
        context_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context_, certificate_);
        SSL_CTX_use_PrivateKey(context_, key_);

        fd_ = Vantrel::Testing::listenOnLoopback(1, port_);
        thread_ = std::thread([this] {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            SSL* ssl = SSL_new(context_);
            SSL_set_fd(ssl, client);
            // SSL_accept returns 1 once the client's closing handshake message is in, which a
            // client that rejects the certificate does not send.
            handshakeCompleted_ = SSL_accept(ssl) == 1;
            SSL_free(ssl);
            ::close(client);
        });
    }
    ~SelfSignedTLSServer()
    {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        // The shutdown wakes an accept() that is still waiting, so the join ends even if no client
        // came. The thread uses context_, so that is freed after the join.
        thread_.join();
        SSL_CTX_free(context_);
        X509_free(certificate_);
        EVP_PKEY_free(key_);
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }
    bool handshakeCompleted() const { return handshakeCompleted_; }

private:
    EVP_PKEY* key_ = nullptr;
    X509* certificate_ = nullptr;
    SSL_CTX* context_ = nullptr;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> handshakeCompleted_{false};
};

// Session and request are taken by value, so the coroutine frame keeps both alive until the
// transfer ends.
Task<TransportResponse> transfer(std::shared_ptr<CurlURLSession> session, URLRequest request)
{
    co_return co_await session->data(request);
}

TEST(CurlTLS, AnUntrustedCertificateIsRefused)
{
    SelfSignedTLSServer server;
    auto session = std::make_shared<CurlURLSession>();
    URLRequest request{URL(server.url())};
    try {
        Architecture::blockingWait(transfer(session, request));
        FAIL() << "the transfer succeeded";
    } catch (const URLError& error) {
        // Untrusted; a machine without any CA bundle fails the handshake earlier, which is a
        // refusal all the same.
        EXPECT_TRUE(error.errorCode() == URLError::Code::serverCertificateUntrusted ||
                    error.errorCode() == URLError::Code::secureConnectionFailed)
            << error.description();
    }
    // With verification off the handshake would have completed.
    EXPECT_FALSE(server.handshakeCompleted());
}

} // namespace

/*
 * Pairs a one-thread probe server with a throwaway certificate authority. The constructor listens
 * before it starts the thread, so port() and url() are usable at once; serve() then accepts
 * connections in turn, and handle() does any TLS handshake, reads and records the request and
 * replies. The records reach the test under a mutex, and waitForRequests() sleeps until enough of
 * them exist. ProbeCa makes the contexts that Options::tls can carry, and must exist before a
 * client loads its default verify paths.
 */
#pragma once

// A small HTTP/HTTPS server on 127.0.0.1 for the reachability tests, and a
// certificate authority made by the test. One connection at a time, each
// answered with fixed raw bytes (or not at all); every wait is bounded and
// the destructor stops the thread.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace lumora::test {

class ProbeServer {
public:
    struct Options {
        // Sent as they stand after the request header arrived.
        std::string reply = "HTTP/1.1 204 No Content\r\n\r\n";
        // Accepts and reads, never answers; holds the connection until the
        // client closes it.
        bool silent = false;
        // TLS when set; the server shares the context.
        std::shared_ptr<SSL_CTX> tls;
        // 0: one of the system's choice.
        unsigned short port = 0;
    };

    ProbeServer() : ProbeServer(Options()) {}

    explicit ProbeServer(Options options) : options_(std::move(options))
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(options_.port);
        // Lets a fixed port be bound again while closed connections of an earlier server linger in
        // TIME_WAIT.
        const int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, 16) != 0)
            throw std::runtime_error("can't listen on 127.0.0.1");
        // With port 0 the system picks the number during bind, so the real one is read back from
        // the socket.
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Started last, because serve() uses the listener at once and a throw above must not leave
        // a running thread behind.
        thread_ = std::thread([this] { serve(); });
    }

    static Options replying(std::string reply, std::shared_ptr<SSL_CTX> tls = nullptr)
    {
        Options options;
        options.reply = std::move(reply);
        options.tls = std::move(tls);
        return options;
    }

    static Options silent()
    {
        Options options;
        options.silent = true;
        return options;
    }

    ~ProbeServer()
    {
        stop_ = true;
        // The listener is closed only after the join, so the thread never polls a closed or reused
        // descriptor.
        thread_.join();
        ::close(listener_);
    }

    ProbeServer(const ProbeServer&) = delete;
    ProbeServer& operator=(const ProbeServer&) = delete;

    unsigned short port() const { return port_; }
    std::string url(const std::string& scheme = "http", const std::string& host = "127.0.0.1",
        const std::string& path = "") const
    {
        return scheme + "://" + host + ":" + std::to_string(port_) + path;
    }

    std::vector<std::string> requests() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A copy, as the server thread may append while the caller looks at the result.
        return requests_;
    }
    std::vector<std::string> serverNames() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return serverNames_;
    }
    // Counts accepted connections, including those whose handshake fails or that send no full
    // request, so it can exceed requests().size().
    std::size_t connections() const { return connections_; }

    bool waitForRequests(std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(5)) const
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Returns at once when enough requests are already recorded; after the bound it returns
        // whether the count has been reached.
        return changed_.wait_for(lock, bound, [&] { return requests_.size() >= count; });
    }

private:
    static constexpr int tick = 20; // ms between looks at the stop flag

    bool readable(int fd, int totalMs) const
    {
        // The wait is cut into ticks so that stop_ is noticed soon: 5000 ms becomes up to 250
        // polls of 20 ms. A closed or failed socket also counts as readable, and the read that
        // follows reports it.
        for (int waited = 0; waited < totalMs && !stop_; waited += tick) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, tick) > 0)
                return true;
        }
        return false;
    }

    void serve()
    {
        while (!stop_) {
            // Polling first keeps accept() from blocking for good when no client comes, which
            // would hang the destructor's join.
            if (!readable(listener_, tick))
                continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++connections_;
            // handle() may return at any step. It frees its SSL object on the way out, which
            // leaves the descriptor open, so the close below is the only one.
            handle(fd);
            ::close(fd);
        }
    }

    void handle(int fd)
    {
        std::unique_ptr<SSL, decltype(&SSL_free)> ssl(nullptr, &SSL_free);
        if (options_.tls) {
            // A poll on the socket can't see bytes that the SSL object has already buffered, so
            // TLS reads are bounded by this two-second receive timeout instead of readable(). They
            // don't look at stop_, so the destructor may have to wait one out.
            timeval timeout{2, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            ssl.reset(SSL_new(options_.tls.get()));
            SSL_set_fd(ssl.get(), fd);
            const bool accepted = SSL_accept(ssl.get()) == 1;
            // Recorded before the handshake result is checked, so a client that rejects the
            // certificate still leaves its entry; one that sent no name leaves an empty string.
            const char* name = SSL_get_servername(ssl.get(), TLSEXT_NAMETYPE_host_name);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                serverNames_.push_back(name ? name : "");
            }
            if (!accepted)
                return;
        }
        auto receive = [&](char* buffer, int size) -> int {
            if (ssl)
                return SSL_read(ssl.get(), buffer, size);
            if (!readable(fd, 5000))
                return 0;
            return static_cast<int>(::recv(fd, buffer, static_cast<std::size_t>(size), 0));
        };
        std::string request;
        char buffer[4096];
        // The whole text so far is searched each time, so a blank line split over two reads is
        // still found. Body bytes count only if they came along with the header; more are not
        // awaited.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const int n = receive(buffer, sizeof buffer);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(request);
        }
        changed_.notify_all();
        if (options_.silent) {
            // What arrives is read and dropped until the client closes (recv() gives 0), the
            // server stops, or 100 seconds pass without data.
            while (!stop_ && readable(fd, 100000) && ::recv(fd, buffer, sizeof buffer, 0) > 0) {
            }
            return;
        }
        if (ssl) {
            // On this blocking socket SSL_write() succeeds only once the whole reply is written,
            // so no loop is needed as for plain sockets below.
            SSL_write(ssl.get(), options_.reply.data(), static_cast<int>(options_.reply.size()));
            // Answer the client's close_notify.
            if (SSL_read(ssl.get(), buffer, sizeof buffer) <= 0)
                SSL_shutdown(ssl.get());
            return;
        }
        std::size_t sent = 0;
        while (sent < options_.reply.size()) {
            // send() may take only part of the reply, hence the offset. MSG_NOSIGNAL turns a
            // client that has gone into an error return; SIGPIPE would end the test program.
            const ssize_t n = ::send(fd, options_.reply.data() + sent, options_.reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += static_cast<std::size_t>(n);
        }
        // Let the client close first.
        readable(fd, 2000);
    }

    // options_, listener_ and port_ are fixed before the thread starts and are read without the
    // lock; both vectors need mutex_.
    Options options_;
    int listener_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> connections_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> requests_;
    std::vector<std::string> serverNames_;
    std::thread thread_;
};

// A certificate authority for one test: its certificate is written to a file
// that SSL_CERT_FILE names while the object lives, so the default verify
// paths trust it and nothing else.
class ProbeCa {
public:
    ProbeCa()
    {
        key_.reset(EVP_EC_gen("P-256"));
        // Without an issuer the certificate is signed with its own key, which makes it the root.
        cert_ = makeCertificate(key_.get(), "Probe Test CA", nullptr, nullptr, {});
        char path[] = "/tmp/probe-ca-XXXXXX";
        const int fd = ::mkstemp(path);
        if (fd < 0)
            throw std::runtime_error("mkstemp");
        // mkstemp() has replaced the X's in place, so the name is copied only after the call.
        file_ = path;
        FILE* out = ::fdopen(fd, "w");
        PEM_write_X509(out, cert_.get());
        // Flushes the PEM text and closes fd as well, so the file is complete before the variable
        // names it.
        std::fclose(out);
        const char* old = std::getenv("SSL_CERT_FILE");
        if (old)
            previous_ = old;
        // Kept apart from previous_ so that a variable set to an empty string is restored as
        // empty, not removed.
        hadPrevious_ = old != nullptr;
        ::setenv("SSL_CERT_FILE", file_.c_str(), 1);
    }

    ~ProbeCa()
    {
        if (hadPrevious_)
            ::setenv("SSL_CERT_FILE", previous_.c_str(), 1);
        else
            ::unsetenv("SSL_CERT_FILE");
        ::unlink(file_.c_str());
    }

    ProbeCa(const ProbeCa&) = delete;
    ProbeCa& operator=(const ProbeCa&) = delete;

    // A server context with a certificate for the names ("DNS:localhost", ...).
    std::shared_ptr<SSL_CTX> serverContext(const std::string& subjectAltNames, bool tls13Only = false) const
    {
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
        auto cert = makeCertificate(key.get(), "probe server", key_.get(), cert_.get(), subjectAltNames);
        std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
        SSL_CTX_set_min_proto_version(context.get(), tls13Only ? TLS1_3_VERSION : TLS1_2_VERSION);
        SSL_CTX_use_certificate(context.get(), cert.get());
        // The context takes its own references to key and certificate, so the local owners may
        // free theirs on return.
        SSL_CTX_use_PrivateKey(context.get(), key.get());
        return context;
    }

private:
    using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

    static Cert makeCertificate(
        EVP_PKEY* key, const char* commonName, EVP_PKEY* issuerKey, X509* issuer, const std::string& altNames)
    {
        // Shared by all authorities of the process: they bear the same name, so the serial is what
        // keeps their certificates distinct.
        static std::atomic<long> serial{1};
        Cert cert(X509_new(), &X509_free);
        // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
        X509_set_version(cert.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
        X509_set_pubkey(cert.get(), key);
        X509_NAME* name = X509_get_subject_name(cert.get());
        X509_NAME_add_entry_by_txt(
            name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
        X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
        auto add = [&](int nid, const std::string& value) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
            // X509_add_ext() stores a copy, so the extension made here is freed right after.
            X509_add_ext(cert.get(), ext, -1);
            X509_EXTENSION_free(ext);
        };
        // The root must be marked as a CA for verifiers to accept certificates signed by it;
        // server certificates are marked as not being one.
        add(NID_basic_constraints, issuer ? "critical,CA:FALSE" : "critical,CA:TRUE");
        if (!issuer)
            add(NID_key_usage, "critical,keyCertSign,cRLSign");
        if (!altNames.empty())
            add(NID_subject_alt_name, altNames);
        // Signed last, because the signature covers all the fields and extensions set above.
        X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256());
        return cert;
    }

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_{nullptr, &EVP_PKEY_free};
    Cert cert_{nullptr, &X509_free};
    std::string file_;
    std::string previous_;
    bool hadPrevious_ = false;
};

} // namespace lumora::test

#pragma once

#include "TempDir.h"

#include <boost/asio/ssl/context.hpp>

#include <openssl/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumora::test {

// A certificate authority made for one test run: its certificate goes into a
// file that SSL_CERT_FILE names while the object lives, so OpenSSL's default
// verify paths trust it and nothing else.
class TestCa {
public:
    TestCa();
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    enum class Validity { current, expired };

    // A server context with a certificate for the names ("DNS:localhost",
    // "IP:127.0.0.1", ...), signed by this authority; TLS 1.3 only when asked;
    // an expired certificate (valid until yesterday) when asked.
    std::shared_ptr<boost::asio::ssl::context> serverContext(
        const std::vector<std::string>& subjectAltNames, bool tls13Only = false,
        Validity validity = Validity::current);

    // The same kind of certificate and its key as PEM files, for servers
    // that are separate programs.
    void writeServerFiles(const std::vector<std::string>& subjectAltNames, const std::string& certificatePath,
        const std::string& keyPath);

    std::string certificateFile() const;

private:
    using KeyPtr = std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)>;
    using CertPtr = std::unique_ptr<X509, void (*)(X509*)>;
    std::pair<KeyPtr, CertPtr> issue(
        const std::vector<std::string>& subjectAltNames, Validity validity = Validity::current);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lumora::test

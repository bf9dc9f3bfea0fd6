/*
 * Builds a throwaway P-256 authority in memory, writes its certificate to a PEM file in a
 * temporary folder and points SSL_CERT_FILE at that file until destruction. For each request,
 * issue makes a fresh key and a certificate signed by the authority; serverContext loads the pair
 * into a TLS context, while writeServerFiles saves it as PEM. Certificates are filled in first and
 * signed last, because the signature covers their fields and extensions. Failures passed to check
 * surface as std::runtime_error.
 */
#include "TestCa.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace lumora::test {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test CA: ") + what);
}

Key makeKey()
{
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    return key;
}

// The context names issuer and subject because some values are computed from them: "hash" derives
// the identifier from cert's public key, so that key must already be set. The authority passes
// itself as both.
void addExtension(X509* cert, X509* issuer, int nid, const std::string& value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    // Appends a copy (-1 means at the end), so ext still has to be freed here.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert makeCert(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, long serial)
{
    Cert cert(X509_new());
    // The field counts from zero: 2 means X.509 version 3, the one that carries extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    // Starting an hour in the past leaves room for small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
        -1, 0);
    // With no issuer the certificate names itself as issuer, as a self-signed root does.
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    return cert;
}

void sign(X509* cert, EVP_PKEY* key)
{
    check(X509_sign(cert, key, EVP_sha256()) > 0, "sign");
}

} // namespace

struct TestCa::Impl {
    TempDir dir;
    Key key;
    Cert cert;
    // Next serial to issue; the authority's own certificate takes 1.
    long serial = 2;
    std::string file;
    std::string previous;
    // Tells a variable that was set but empty from one that was not set.
    bool hadPrevious = false;
};

TestCa::TestCa()
    : impl_(std::make_unique<Impl>())
{
    impl_->key = makeKey();
    // Each authority has a name of its own, so one is never taken for another.
    static std::atomic<int> made{0};
    const int number = made++;
    // The first authority in a process has no number, the second ends in " 1".
    const std::string name = number == 0 ? "lumora test CA" : "lumora test CA " + std::to_string(number);
    impl_->cert = makeCert(impl_->key.get(), name, nullptr, nullptr, 1);
    addExtension(impl_->cert.get(), impl_->cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(impl_->cert.get(), impl_->cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(impl_->cert.get(), impl_->cert.get(), NID_subject_key_identifier, "hash");
    sign(impl_->cert.get(), impl_->key.get());

    impl_->file = (impl_->dir / "ca.pem").string();
    FILE* out = std::fopen(impl_->file.c_str(), "w");
    check(out != nullptr, "ca file");
    PEM_write_X509(out, impl_->cert.get());
    std::fclose(out);
    // The value is copied before setenv runs, as that call may invalidate getenv's pointer.
    if (const char* previous = std::getenv("SSL_CERT_FILE")) {
        impl_->hadPrevious = true;
        impl_->previous = previous;
    }
    setenv("SSL_CERT_FILE", impl_->file.c_str(), 1);
}

TestCa::~TestCa()
{
    // Runs before impl_ is destroyed, so the variable stops naming the file before its folder
    // goes. With nested authorities, destroy the newest first, or an older value comes back too
    // early.
    if (impl_->hadPrevious)
        setenv("SSL_CERT_FILE", impl_->previous.c_str(), 1);
    else
        unsetenv("SSL_CERT_FILE");
}

std::string TestCa::certificateFile() const
{
    return impl_->file;
}

std::pair<TestCa::KeyPtr, TestCa::CertPtr> TestCa::issue(
    const std::vector<std::string>& subjectAltNames, Validity validity)
{
    auto key = makeKey();
    auto cert = makeCert(key.get(), "lumora test server", impl_->cert.get(), impl_->key.get(), impl_->serial++);
    // Moves the dates before signing: valid from two days ago until one day ago.
    if (validity == Validity::expired) {
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -2 * 24 * 3600);
        X509_gmtime_adj(X509_getm_notAfter(cert.get()), -24 * 3600);
    }
    std::string names;
    for (const auto& name : subjectAltNames)
        names += (names.empty() ? "" : ",") + name;
    addExtension(cert.get(), impl_->cert.get(), NID_subject_alt_name, names);
    addExtension(cert.get(), impl_->cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert.get(), impl_->cert.get(), NID_ext_key_usage, "serverAuth");
    sign(cert.get(), impl_->key.get());
    // Ownership moves to the header's pointer types, which carry the free function as a value.
    return {KeyPtr(key.release(), EVP_PKEY_free), CertPtr(cert.release(), X509_free)};
}

std::shared_ptr<boost::asio::ssl::context> TestCa::serverContext(
    const std::vector<std::string>& subjectAltNames, bool tls13Only, Validity validity)
{
    const auto [key, cert] = issue(subjectAltNames, validity);
    auto context = std::make_shared<boost::asio::ssl::context>(boost::asio::ssl::context::tls_server);
    // The context takes its own references, so the local key and cert may be freed on return. With
    // the certificate loaded first, loading the key also checks that the two match.
    check(SSL_CTX_use_certificate(context->native_handle(), cert.get()) == 1, "use certificate");
    check(SSL_CTX_use_PrivateKey(context->native_handle(), key.get()) == 1, "use key");
    if (tls13Only)
        check(SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_3_VERSION) == 1, "TLS 1.3 only");
    return context;
}

void TestCa::writeServerFiles(
    const std::vector<std::string>& subjectAltNames, const std::string& certificatePath, const std::string& keyPath)
{
    const auto [key, cert] = issue(subjectAltNames);
    FILE* out = std::fopen(certificatePath.c_str(), "w");
    check(out != nullptr, "certificate file");
    const bool certWritten = PEM_write_X509(out, cert.get()) == 1;
    // Closed before the check, so a throw does not leave the file open.
    std::fclose(out);
    check(certWritten, "write certificate");
    out = std::fopen(keyPath.c_str(), "w");
    check(out != nullptr, "key file");
    // No cipher is given, so the key is written unencrypted and a server can load it without a
    // passphrase.
    const bool keyWritten = PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(out);
    check(keyWritten, "write key");
}

} // namespace lumora::test

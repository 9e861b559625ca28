/*
 * Generates a P-256 key and a self-signed certificate with OpenSSL, returns both as PEM text, and
 * can write them into a folder. The certificate is valid from an hour before creation to a week
 * after, names localhost as both subject and issuer, and marks itself a CA, so a client that
 * trusts it accepts a server presenting it.
 */
#include "test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace veltrakin::testing {

namespace {
// Writes the object through the given PEM writer into a memory BIO and copies the text out before
// freeing the BIO, since the data pointer belongs to the BIO.
std::string pemOf(int (*write)(BIO*, void*), void* object) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio, object);
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return out;
}

void writeText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A short write also counts as failure; the file is closed before throwing.
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        if (f) {
            std::fclose(f);
        }
        throw std::runtime_error("cannot write " + path);
    }
    std::fclose(f);
}
}  // namespace

TestCertificatePem makeTestCertificatePem() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    // Value 2 means X.509 version 3, which the extensions below need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both subject and issuer in the extension context, as a self-signed
    // certificate needs.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    TestCertificatePem out;
    out.certPem =
        pemOf([](BIO* b, void* c) { return PEM_write_bio_X509(b, static_cast<X509*>(c)); }, cert);
    out.keyPem = pemOf(
        [](BIO* b, void* k) {
            return PEM_write_bio_PrivateKey(b, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0,
                                            nullptr, nullptr);
        },
        key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

TestCertificate makeTestCertificate(const std::string& dir) {
    const TestCertificatePem pem = makeTestCertificatePem();
    TestCertificate out{dir + "/cert.pem", dir + "/key.pem", pem.certPem};
    writeText(out.certFile, pem.certPem);
    writeText(out.keyFile, pem.keyPem);
    return out;
}

}  // namespace veltrakin::testing

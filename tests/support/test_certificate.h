#pragma once

#include <string>

namespace veltrakin::testing {

// A self-signed certificate for "localhost" and 127.0.0.1 and its key, as
// PEM text. The certificate is its own authority: a client that trusts it
// reaches a server that serves it.
struct TestCertificatePem {
    std::string certPem;
    std::string keyPem;
};
TestCertificatePem makeTestCertificatePem();

// The same, written into `dir` as cert.pem and key.pem: trust cert.pem to
// reach a back end started with it.
struct TestCertificate {
    std::string certFile;
    std::string keyFile;
    std::string certPem;
};
TestCertificate makeTestCertificate(const std::string& dir);

}  // namespace veltrakin::testing

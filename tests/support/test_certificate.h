#pragma once

#include <string>

namespace veltrakin::testing {

// Writes a self-signed certificate for "localhost" and 127.0.0.1 (and its key)
// into `dir` as cert.pem and key.pem. The certificate is its own authority:
// trust cert.pem to reach a back end started with it.
struct TestCertificate {
    std::string certFile;
    std::string keyFile;
    std::string certPem;
};
TestCertificate makeTestCertificate(const std::string& dir);

}  // namespace veltrakin::testing

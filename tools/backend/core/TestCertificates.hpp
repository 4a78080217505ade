#pragma once
// Certificates made at test time: a self-signed authority and a server certificate it signs for
// 127.0.0.1 and localhost. Private to the local back end.

#include <string>

namespace zova::backend {

struct TestCertificates {
    std::string authorityPEM;
    std::string serverCertificatePEM;
    std::string serverKeyPEM;

    // Throws std::runtime_error when OpenSSL fails.
    static TestCertificates make();
};

}  // namespace zova::backend

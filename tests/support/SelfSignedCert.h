#pragma once

#include <filesystem>

namespace TestSupport {

// A throw-away key and self-signed certificate for 127.0.0.1 (also named localhost), written as PEM
// files into folder, for tests that need an https server.
struct SelfSignedCert {
    std::filesystem::path certFile;
    std::filesystem::path keyFile;

    // Throws std::runtime_error when OpenSSL cannot make them.
    static SelfSignedCert Create(const std::filesystem::path& folder);
};

} // namespace TestSupport

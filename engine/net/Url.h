#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Net {

// The parts of an absolute http(s) URL that policy decisions need. Only what the checks below use
// is parsed; the URL itself is always passed on unchanged.
struct UrlParts {
    std::string scheme; // lower-case
    std::string host;   // lower-case, without brackets for IPv6
    int port = -1;      // -1 when the URL names none
};

class Url {
public:
    // nullopt for anything that is not scheme "://" authority with a non-empty host, or that holds
    // bytes below 0x21 or at 0x7F and above (spaces, controls, raw non-ASCII).
    static std::optional<UrlParts> Parse(std::string_view url);
    static bool IsLoopbackHost(std::string_view host);
    // https anywhere; http only towards 127.0.0.1, ::1 or localhost.
    static bool IsSecureOrLoopback(std::string_view url);
    // RFC 3986 percent-encoding of everything but the unreserved characters A-Z a-z 0-9 - . _ ~,
    // with upper-case hex digits.
    static std::string EncodeComponent(std::string_view text);
};

} // namespace Engine::Net

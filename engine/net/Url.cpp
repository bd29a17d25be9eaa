/*
 * Splits a URL into scheme, host and port for policy checks and percent-encodes text. Parse
 * refuses what does not fit instead of repairing it, and lower-cases scheme and host so that the
 * checks can compare plain strings.
 */
#include "engine/net/Url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Engine::Net {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

std::optional<UrlParts> Url::Parse(std::string_view url) {
    // Unsigned, so bytes from 0x80 up compare as large values and are refused, not taken for
    // negative ones.
    for (unsigned char c : url) {
        if (c < 0x21 || c >= 0x7F) {
            return std::nullopt;
        }
    }
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) {
        return std::nullopt;
    }
    UrlParts parts;
    parts.scheme = Lower(url.substr(0, schemeEnd));
    if (!std::all_of(parts.scheme.begin(), parts.scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; })) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Credentials in the authority are refused: nothing of ours sends them, and they hide the host.
    if (authority.find('@') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = authority;
    std::string_view port;
    // An IPv6 address has colons of its own, so brackets are handled before looking for a port:
    // "[::1]:80" gives host "::1" and port "80".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return std::nullopt;
            }
            port = after.substr(1);
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) {
        return std::nullopt;
    }
    parts.host = Lower(host);
    // A colon with nothing after it is accepted and leaves the port at -1.
    if (!port.empty()) {
        int value = 0;
        auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The end check refuses "80x", the error check a number too big for int, and the range
        // check 0, negatives and 65536.
        if (error != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535) {
            return std::nullopt;
        }
        parts.port = value;
    }
    return parts;
}

bool Url::IsLoopbackHost(std::string_view host) {
    // Compares exactly, so the host must come as Parse returns it: lower-case and without
    // brackets.
    return host == "127.0.0.1" || host == "::1" || host == "localhost";
}

bool Url::IsSecureOrLoopback(std::string_view url) {
    const std::optional<UrlParts> parts = Parse(url);
    if (!parts) {
        return false;
    }
    return parts->scheme == "https" || (parts->scheme == "http" && IsLoopbackHost(parts->host));
}

std::string Url::EncodeComponent(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // Works byte by byte: a space (0x20) becomes "%20", and a two-byte UTF-8 character
            // becomes two such groups.
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 0xF]);
        }
    }
    return out;
}

} // namespace Engine::Net

/*
 * Wraps text in quotes and escapes what JSON strings forbid; bytes from 0x80 up pass unchanged.
 */
#include "platform/JsonText.h"

#include <cstdio>

namespace Platform {

std::string JsonQuote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned char>(c));
            out += buffer;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace Platform

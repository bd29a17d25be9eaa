#pragma once

#include <string>

namespace Platform {

// The stand-ins answer the game in the plugins' JSON texts; this quotes one string value for them.
std::string JsonQuote(const std::string& text);

} // namespace Platform

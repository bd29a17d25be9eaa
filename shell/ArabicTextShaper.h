#pragma once

#include <string>
#include <string_view>

namespace Core::Localisation {

// Turns Arabic text into what a left-to-right renderer without shaping draws correctly: letters in
// their joined presentation forms (with the mandatory ligatures) and every line in visual order, read
// as a right-to-left paragraph, each vowel mark just before the letter it sits on. Lines (split at "\n") are
// handled one by one so that they stay in their order. Placeholders "{0}" to "{4}" come through unchanged.
class ArabicTextShaper {
public:
    static std::string Shape(std::string_view text);
};

} // namespace Core::Localisation

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Core::Utils {

// Small exact jobs on strings. Texts are UTF-8; "a character" is a Unicode code point.
class StringExtensions {
public:
    // MD5 of the text's 7-bit ASCII bytes (each other character hashed as "?"), as 32 upper-case hex digits.
    static std::string CalculateMD5Hash(std::string_view input);
    // Characters grouped in threes from the right with "," between: 1234567 gives 1,234,567. Every
    // character counts, a leading minus sign included (-100 gives -,100).
    static std::string AddCommas(std::string_view text);
    // "HH:MM" of whole hours and minutes, each at least two digits; the text is not used.
    static std::string MilisecondsToHoursAndMinutesString(std::string_view text, int64_t milliseconds);
    // Every character that is neither a word character nor white space removed, then every "_".
    static std::string RemoveSpecialCharacters(std::string_view text);
    // Every character that is neither a word character nor white space replaced (underscores stay).
    static std::string ReplaceSpecialCharacters(std::string_view text, std::string_view replacement);
    static bool ContainsAToZCharacter(std::string_view text);
    // Only a-z, A-Z and white space stay.
    static std::string RemoveNonAToZ(std::string_view text);
    // True when the text has a character outside the Basic Multilingual Plane (a UTF-16 surrogate pair).
    static bool ContainsSurrogatePair(std::string_view text);

    // Word characters: letters, non-spacing marks, decimal digits and connector punctuation. Characters
    // outside the Basic Multilingual Plane never count: the rule was made for UTF-16 units, where such a
    // character is two surrogates.
    static bool IsWordCharacter(char32_t c);
    // Separators (space, line, paragraph), tab to carriage return, and U+0085.
    static bool IsWhiteSpace(char32_t c);
};

} // namespace Core::Utils

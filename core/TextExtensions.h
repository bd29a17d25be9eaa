#pragma once

#include "core/TextLabel.h"

#include <functional>
#include <string>
#include <string_view>

namespace Core::Utils {

// Helpers for text labels.
class TextExtensions {
public:
    // Where the device language code comes from; the default asks a DeviceSettings.
    using LanguageCodeSource = std::function<std::string()>;
    static void SetLanguageCodeSource(LanguageCodeSource source);

    // Sets the label's text. Right-to-left texts arrive shaped and in display order for a left-to-right
    // renderer, so their end belongs on the first line: when the device language is Arabic (a code
    // starting with "ar") each paragraph (split at "\n") is re-broken into lines from its end, and the
    // paragraphs keep their order.
    static void ArabicLeftCarriageReturn(TextLabel& label, const std::string& text);
    static void ArabicLeftCarriageReturn(TextLabel& label, const std::string& text,
                                         std::string_view languageCode);

    // Alpha capped at 1; values below 0 are passed on as they are.
    static void SetTextAlpha(TextLabel& label, float alpha);
};

} // namespace Core::Utils

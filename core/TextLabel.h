#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Core::Utils {

// What the text utilities need of a text label of the UI toolkit. The toolkit's label implements it
// with its own layout; tests use a stub.
class TextLabel {
public:
    virtual ~TextLabel() = default;

    virtual void SetText(const std::string& text) = 0;
    // Where each line starts, as an index in characters (code points) of text, when text is laid out in
    // this label at its current rectangle size with its own text settings; the first line first.
    virtual std::vector<std::size_t> LineStarts(const std::string& text) const = 0;
    // Replaces the alpha of the label's colour; the colour itself stays.
    virtual void SetAlpha(float alpha) = 0;
};

} // namespace Core::Utils

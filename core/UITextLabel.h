#pragma once

#include "core/TextLabel.h"
#include "engine/Ref.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Engine {
class Text;
}

namespace Core::Utils {

// A UI text component seen as a text label, so the text utilities (the right-to-left re-break) work
// on the real layout: line starts come from the component's own line breaking at its current size and
// settings. A label whose component is gone does nothing and reports one line.
class UITextLabel final : public TextLabel {
public:
    explicit UITextLabel(Engine::Text* text);

    void SetText(const std::string& text) override;
    // Lays text out in the component and puts its own text back; indices count visible characters, so
    // a text with rich-text tags counts without them.
    std::vector<std::size_t> LineStarts(const std::string& text) const override;
    void SetAlpha(float alpha) override;

private:
    Engine::Ref<Engine::Text> m_text;
};

} // namespace Core::Utils

/*
 * Passes label calls on to a UI text component, held by a Ref that is tested before use because
 * the component may go first.
 */
#include "core/UITextLabel.h"

#include "engine/ui/Text.h"

namespace Core::Utils {

UITextLabel::UITextLabel(Engine::Text* text) : m_text(text) {}

void UITextLabel::SetText(const std::string& text) {
    if (m_text) {
        m_text->SetText(text);
    }
}

std::vector<std::size_t> UITextLabel::LineStarts(const std::string& text) const {
    std::vector<std::size_t> starts;
    Engine::Text* component = m_text.Get();
    if (component == nullptr) {
        return {0};
    }
    const std::string shown = component->GetText();
    // Measured as broken from the start, as the re-break counts a line; shown as the label is set.
    const bool rightToLeft = component->GetRightToLeft();
    // Measuring writes to the live component, so its text and direction are saved above and must
    // be put back before returning.
    component->SetRightToLeft(false);
    component->SetText(text);
    for (const Engine::TextLine& line : component->GetLines()) {
        starts.push_back(line.firstCharacter);
    }
    component->SetText(shown);
    component->SetRightToLeft(rightToLeft);
    // At least one start is returned, even if the layout reports no lines.
    if (starts.empty()) {
        starts.push_back(0);
    }
    return starts;
}

void UITextLabel::SetAlpha(float alpha) {
    if (m_text) {
        m_text->SetAlpha(alpha);
    }
}

} // namespace Core::Utils

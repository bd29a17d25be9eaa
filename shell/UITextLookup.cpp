#include "shell/UITextLookup.h"

#include "core/TextExtensions.h"
#include "core/TextLabel.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "shell/LocalisationManager.h"
#include "shell/TextManager.h"

#include <vector>

namespace {

// The label as the text utilities see it: line starts come from the label's own layout.
class TextComponentLabel final : public Core::Utils::TextLabel {
public:
    explicit TextComponentLabel(Engine::Text& text) : m_text(text) {}

    void SetText(const std::string& text) override { m_text.SetText(text); }
    std::vector<std::size_t> LineStarts(const std::string& text) const override {
        // Measured as broken from the start, as the re-break counts a line; shown as the label is set.
        const bool rightToLeft = m_text.GetRightToLeft();
        m_text.SetRightToLeft(false);
        m_text.SetText(text);
        std::vector<std::size_t> starts;
        for (const Engine::TextLine& line : m_text.GetLines()) {
            starts.push_back(line.firstCharacter);
        }
        m_text.SetRightToLeft(rightToLeft);
        return starts;
    }
    void SetAlpha(float alpha) override { m_text.SetAlpha(alpha); }

private:
    Engine::Text& m_text;
};

} // namespace

void UITextLookup::OnCreated() {
    RequestBaseBehaviour::OnCreated();
    m_textObject = GetComponent<Engine::Text>();
    LookupText();
}

void UITextLookup::SetText(const std::string& key) {
    m_stringKey = key;
    LookupText();
}

void UITextLookup::LookupText() {
    Engine::Text* text = m_textObject.Get();
    if (text == nullptr || m_stringKey == m_prevStringKey) {
        return;
    }
    Core::Localisation::TextManager::Initialize();
    const std::string localised = Core::Localisation::TextManager::Get(m_stringKey);
    // Shaped right-to-left text starts at the right edge.
    text->SetRightToLeft(
        Core::Localisation::LocalisationManager::Instance().GetCurrentLanguageID().starts_with("ar"));
    TextComponentLabel label(*text);
    Core::Utils::TextExtensions::ArabicLeftCarriageReturn(label, localised);
    if (m_delegate != nullptr) {
        m_delegate->OnTextLocalised();
    }
    m_prevStringKey = m_stringKey;
}

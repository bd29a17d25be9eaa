#pragma once

#include "engine/Ref.h"
#include "engine/ui/ColorF.h"
#include "monetisation/ConsentPopup.h"
#include "monetisation/GDPRData.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class Button;
class GameObject;
class Text;
} // namespace Engine

namespace UI::Popups {

// The classic consent popup: the content record's body texts and links, one tick box that unlocks
// OK, and (when the settings allow it) a refuse button. Agreeing turns it into a page that tells
// how to take the consent back; its close button hands the answer to the consent manager.
class PopUpGDPR : public ConsentPopup {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/Popups/PopUpGDPR";

    // Set in the template.
    Engine::Ref<Engine::Text> m_title;
    Engine::Ref<Engine::Text> m_body;
    Engine::Ref<Engine::Text> m_link;
    Engine::Ref<Engine::Text> m_footer;
    Engine::Ref<Engine::GameObject> m_textGroup;
    Engine::Ref<Engine::GameObject> m_tick;
    Engine::Ref<Engine::Button> m_ok;
    Engine::Ref<Engine::Text> m_textOk;
    Engine::Ref<Engine::GameObject> m_acceptGroup;
    Engine::Ref<Engine::GameObject> m_revokeGroup;
    Engine::Ref<Engine::GameObject> m_noThanks;
    // Makes a further body text (link false) or link text (link true) under the text group, as the
    // template's own.
    std::function<Engine::Text*(Engine::GameObject* group, bool link)> m_makeText;

    // The template calls it once its references are set.
    void Created();
    void Configure(const Core::GDPR::GDPRData& data);
    void OnTickPressed();
    void OnLinkPressed(const std::string& link);
    void OnAgreePressed(bool agreed);
    void OnOkPressed() { OnAgreePressed(true); }
    void OnNoThanksPressed() { OnAgreePressed(false); }
    void ClosePopup();
    // The system back key does nothing here: the player answers with the buttons.
    void OnBackPressed() override {}

    // The refuse button and the footer; the settings decide in Configure.
    void ShowRefuseOption(bool shown);
    bool IsTicked() const;
    const std::vector<Engine::Ref<Engine::Text>>& GetTexts() const { return m_text; }

private:
    void SetKey(Engine::Text* text, const std::string& key);
    void AddLinkButton(Engine::Text* text, const std::string& link);
    void LayOutTexts();

    Core::GDPR::GDPRData m_data;
    Engine::ColorF m_textOkStartColor;
    float m_okSideX = 0.0f;
    std::vector<Engine::Ref<Engine::Text>> m_text;
};

} // namespace UI::Popups

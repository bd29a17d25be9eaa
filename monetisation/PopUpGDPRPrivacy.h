#pragma once

#include "engine/Ref.h"
#include "monetisation/ConsentPopup.h"

#include <array>
#include <string>

namespace Engine {
class GameObject;
}
class GDPRToggleBox;

namespace UI::Popups {

// The privacy settings: one switch for personalised ads, and two are-you-sure pages before a
// refusal. The game stands still and is silent while it is open.
class PopUpGDPRPrivacy : public ConsentPopup {
public:
    enum class State : int { MAIN_PAGE = 0, ARE_YOU_SURE_STAGE_1 = 1, ARE_YOU_SURE_STAGE_2 = 2 };

    static constexpr const char* TEMPLATE_PATH = "Prefabs/Popups/PopUpGDPRPrivacy";
    static constexpr std::size_t PAGE_COUNT = 3;

    // Set in the template.
    Engine::Ref<GDPRToggleBox> m_toggle;
    std::array<Engine::Ref<Engine::GameObject>, PAGE_COUNT> m_pages;

    // The template calls it once its references are set.
    void Created();

    void OnTogglePressed(bool status);
    void OnConfrimPressed();
    void OnFixMySettingsPressed();
    void OnIUnderStandPressed();
    void OnConfrimPressed(bool agreed);
    void OnLinkPressed(const std::string& link);
    void OnPrivacyPolicyPressed();
    void Close() override;

    State GetState() const { return m_currentState; }
    bool IsAgreed() const { return m_agreed; }

protected:
    void OnDestroyed() override;

private:
    void ShowPages();
    void Restore();

    State m_currentState = State::MAIN_PAGE;
    bool m_agreed = false;
    bool m_statusChanged = false;
    float m_timeScaleWhenEntering = 1.0f;
    float m_volumeWhenEntering = 1.0f;
    bool m_entered = false;
};

} // namespace UI::Popups

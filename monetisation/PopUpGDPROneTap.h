#pragma once

#include "engine/Ref.h"
#include "monetisation/ConsentPopup.h"
#include "monetisation/GDPRData.h"

#include <array>
#include <string>

namespace Engine {
class Button;
class GameObject;
class Text;
} // namespace Engine
class GDPRToggleBox;

namespace UI::Popups {

// The one-tap consent popup: two switches (the privacy policy, personalised ads) and let's go; a
// learn-more page; two are-you-sure pages on the way to a refusal; and the information-sharing page
// over any of them.
class PopUpGDPROneTap : public ConsentPopup {
public:
    enum class State : int {
        OPENING_PAGE = 0,
        LEARN_MORE_PAGE = 1,
        ARE_YOU_SURE_STAGE_1 = 2,
        ARE_YOU_SURE_STAGE_2 = 3
    };

    static constexpr const char* TEMPLATE_PATH = "Prefabs/Popups/PopUpGDPROneTap";
    static constexpr const char* ANALYTIC_THANKS_FOR_DOWNLOADING = "thanks_downloading";
    static constexpr const char* ANALYTIC_AWESOME = "awesome";
    static constexpr const char* ANALYTIC_CONSENT = "consent";
    static constexpr const char* ANALYTIC_NO_GDPR = "no_gdpr";
    static constexpr std::size_t PAGE_COUNT = 4;

    // Set in the template.
    Core::GDPR::GDPRData m_dataLearnMore;
    Engine::Ref<Engine::Text> m_title;
    std::array<Engine::Ref<Engine::GameObject>, PAGE_COUNT> m_pages;
    Engine::Ref<GDPRToggleBox> m_policyToggle;
    Engine::Ref<GDPRToggleBox> m_gdprToggle;
    Engine::Ref<Engine::Button> m_letsGoButton;
    Engine::Ref<Engine::Button> m_learnMoreButton;
    Engine::Ref<Engine::GameObject> m_infoSharingPage;
    Engine::Ref<GDPRToggleBox> m_infoSettingsToggle;

    // The template calls it once its references are set.
    void Created();
    void Configure();

    void OnPolicyToggleChanged(bool status);
    void OnGDPRToggleChanged(bool status);
    void OnAgreeButtonPressed();
    void OnLearnMorePressed();
    void OnISupportThisPressed();
    void OnIUnderstandPressed();
    void OnPrivacySettingsPressed();
    void OnFixMySettingsPressed();
    void OnSavedPressed();
    void OnSettingsInfoBackPressed();
    void OnLinkPressed(const std::string& link);
    void OnPrivacyPolicyPressed();
    void OnConfirmPressed() {}
    void OnAgreePressed(bool answer);
    void ClosePopup();
    // The system back key does nothing here.
    void OnBackPressed() override {}

    State GetState() const { return m_currentState; }
    bool IsInfoPageShown() const;

private:
    void ShowPages(bool hideAll = false);
    void UpdateLetsGo();
    void SetTitle(const std::string& key);
    void ShowTitle(bool shown);
    void OpenInfoPage();

    State m_currentState = State::OPENING_PAGE;
    bool m_policyAgreed = false;
    bool m_gdprAgreed = false;
    bool m_statusChanged = false;
};

} // namespace UI::Popups

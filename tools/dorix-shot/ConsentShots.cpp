/*
 * Registers one scene per consent picture, each a popup or the reminder in one language over the
 * start screen. The scenes share a behaviour that sets up texts and templates when it starts,
 * pushes the start screen, and then opens what its kind asks for. Further states of a popup are
 * reached by calling its button handlers in the order a player would press them.
 */
#include "tools/dorix-shot/ConsentShots.h"

#include "core/AnimationClipLoader.h"
#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "monetisation/ConsentTemplates.h"
#include "monetisation/GDPRReminderWidget.h"
#include "monetisation/GDPRToggleBox.h"
#include "monetisation/PopUpGDPR.h"
#include "monetisation/PopUpGDPROneTap.h"
#include "monetisation/PopUpGDPRPrivacy.h"
#include "platform/DeviceLocation.h"
#include "shell/DorixBootstrap.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"
#include "tools/dorix-shot/ShotScene.h"

#include <string>

namespace {

// The four ONE_TAP kinds open the same popup and differ only in the buttons pressed afterwards.
enum class Kind {
    CLASSIC,
    ONE_TAP,
    ONE_TAP_LEARN_MORE,
    ONE_TAP_ARE_YOU_SURE,
    ONE_TAP_INFO,
    PRIVACY,
    REMINDER
};

// RegisterShot fills in the kind and the language through the configure function.
class ConsentShot final : public Core::Utils::BaseBehaviour {
public:
    Kind m_kind = Kind::CLASSIC;
    std::string m_languageTag;
    Engine::Ref<Engine::Canvas> m_canvas;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        // Set before the TextManager starts, so that it starts in the language of the shot.
        Platform::DeviceLocation::SetLanguageCode(m_languageTag);
        Core::Localisation::TextManager::Initialize();
        Core::Utils::AnimationClipLoader::Install();
        // Registered before the switch below, which opens popups by their template paths.
        ConsentTemplates::Register();
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        // Pushed first, so that it lies behind the popup.
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
        using Core::Utils::PopupBase;
        switch (m_kind) {
        case Kind::CLASSIC:
            // Without a popup the steps inside are skipped and the start screen stands alone.
            if (auto* popup =
                    PopupBase::ShowPopup<UI::Popups::PopUpGDPR>(UI::Popups::PopUpGDPR::TEMPLATE_PATH)) {
                popup->Configure(DorixBootstrap::DefaultGDPRData());
                // The picture shows the form that lets the player refuse.
                popup->ShowRefuseOption(true);
                popup->OnTickPressed();
            }
            break;
        case Kind::ONE_TAP:
        case Kind::ONE_TAP_LEARN_MORE:
        case Kind::ONE_TAP_ARE_YOU_SURE:
        case Kind::ONE_TAP_INFO:
            if (auto* popup = PopupBase::ShowPopup<UI::Popups::PopUpGDPROneTap>(
                    UI::Popups::PopUpGDPROneTap::TEMPLATE_PATH)) {
                popup->Configure();
                // Pressed for all four kinds, so each picture shows the policy toggle after one
                // press.
                popup->m_policyToggle.Get()->OnTogglePressed();
                // The learn-more page comes first for the two deeper kinds as well: ONE_TAP_INFO
                // presses the toggle, learn more, then privacy settings.
                if (m_kind != Kind::ONE_TAP) {
                    popup->OnLearnMorePressed();
                }
                if (m_kind == Kind::ONE_TAP_ARE_YOU_SURE) {
                    popup->OnISupportThisPressed();
                }
                if (m_kind == Kind::ONE_TAP_INFO) {
                    popup->OnPrivacySettingsPressed();
                }
            }
            break;
        case Kind::PRIVACY:
            // Needs no further steps, so the returned popup is not kept.
            PopupBase::ShowPopup<UI::Popups::PopUpGDPRPrivacy>(UI::Popups::PopUpGDPRPrivacy::TEMPLATE_PATH);
            break;
        case Kind::REMINDER:
            if (GDPRReminderWidget* widget = GDPRReminderWidget::Show()) {
                widget->Config(false, 0.0f);
            }
            break;
        }
    }
};

// The function keeps only the pointer to the language tag, so the tag must live as long as the
// registration. The literals below do; the text of a temporary string would not.
void RegisterShot(const char* scene, Kind kind, const char* languageTag) {
    RegisterShotScene<ConsentShot>(scene, [kind, languageTag](ConsentShot& shot) {
        shot.m_kind = kind;
        shot.m_languageTag = languageTag;
    });
}

} // namespace

// The suffix of a scene name is only a label; the language comes from the third argument, so the
// two must be kept in step. The are-you-sure, info and reminder scenes exist in English only.
void ConsentShots::Register() {
    RegisterShot("Shots/ConsentClassic.en", Kind::CLASSIC, "en-GB");
    RegisterShot("Shots/ConsentClassic.ar", Kind::CLASSIC, "ar-EG");
    RegisterShot("Shots/ConsentOneTap.en", Kind::ONE_TAP, "en-GB");
    RegisterShot("Shots/ConsentOneTap.ar", Kind::ONE_TAP, "ar-EG");
    RegisterShot("Shots/ConsentOneTapLearnMore.en", Kind::ONE_TAP_LEARN_MORE, "en-GB");
    RegisterShot("Shots/ConsentOneTapLearnMore.ar", Kind::ONE_TAP_LEARN_MORE, "ar-EG");
    RegisterShot("Shots/ConsentOneTapAreYouSure.en", Kind::ONE_TAP_ARE_YOU_SURE, "en-GB");
    RegisterShot("Shots/ConsentOneTapInfo.en", Kind::ONE_TAP_INFO, "en-GB");
    RegisterShot("Shots/PrivacyPopup.en", Kind::PRIVACY, "en-GB");
    RegisterShot("Shots/PrivacyPopup.ar", Kind::PRIVACY, "ar-EG");
    RegisterShot("Shots/ConsentReminder.en", Kind::REMINDER, "en-GB");
}

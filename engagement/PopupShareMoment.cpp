/*
 * Shows the share panel and carries a press of its share button through to the native share call.
 * The first press starts a routine that snapshots the share area at the end of the frame. The
 * picture is kept in m_texture, so later presses share it straight away without capturing again.
 * The popup shown last is tracked in s_current, and m_closing makes further presses do nothing
 * while the outro plays.
 */
#include "engagement/PopupShareMoment.h"

#include "core/NativeShare.h"
#include "engagement/SnapShot.h"
#include "engine/EndOfFrame.h"
#include "engine/Resources.h"
#include "settings/GameSettingsManager.h"
#include "shell/AudioChannels.h"
#include "shell/AudioClips.h"
#include "shell/AudioManager.h"
#include "shell/UIAnimator.h"

namespace Dorix {

void PopupShareMoment::SetAnalyticsHook(AnalyticsHook hook) {
    s_analytics = std::move(hook);
}

// Returns null when the template gives no object or the object lacks the component; in the second
// case the stray object is destroyed, so nothing is left under the parent.
PopupShareMoment* PopupShareMoment::ShowPopup(std::shared_ptr<Engine::Sprite> gridImage, int score,
                                              Engine::GameObject* parent, const std::string& model) {
    Engine::GameObject* object = Engine::Resources::Instantiate(model, parent);
    PopupShareMoment* popup = object != nullptr ? object->GetComponent<PopupShareMoment>() : nullptr;
    if (popup == nullptr) {
        if (object != nullptr) {
            Engine::Object::Destroy(object);
        }
        return nullptr;
    }
    object->SetAsLastSibling();
    s_current = popup;
    popup->Initialize(std::move(gridImage), score);
    return popup;
}

void PopupShareMoment::HidePopup() {
    if (PopupShareMoment* popup = s_current.Get()) {
        Engine::Object::Destroy(popup->GetGameObject());
    }
    s_current = nullptr;
}

void PopupShareMoment::Initialize(std::shared_ptr<Engine::Sprite> gridImage, int score) {
    m_score = score;
    if (Engine::Image* image = m_gridImage.Get()) {
        image->SetSprite(std::move(gridImage));
    }
    if (Engine::Text* text = m_scoreText.Get()) {
        text->SetText(std::to_string(score));
    }
    // An animator set in the template wins, and the popup's own object is searched only as a
    // fallback. If neither has one, the panel appears without an intro.
    if (!m_uiAnimator) {
        m_uiAnimator = GetGameObject()->GetComponent<UI::UIAnimator>();
    }
    if (UI::UIAnimator* animator = m_uiAnimator.Get()) {
        animator->PlayAnimation(ANIM_INTRO, nullptr, 0.0f, false);
    }
}

std::string PopupShareMoment::ShareLink() {
    if (Tarvo::GameSettingsManager::IsInitialized()) {
        if (Tarvo::GameSettingsManager* manager = Tarvo::GameSettingsManager::Instance()) {
            const auto& settings = manager->GetGameSettings();
            // Each level of the settings may be absent, and an empty link counts as absent too.
            if (settings && settings->links && settings->links->shareLink &&
                !settings->links->shareLink->empty()) {
                return *settings->links->shareLink;
            }
        }
    }
    return STORE_REDIRECT_URL;
}

void PopupShareMoment::PressedShare() {
    if (m_closing) {
        return;
    }
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(AudioClips::ButtonPositive(), AudioChannels::CHANNEL_SFX, 1.0f);
        }
    }
    if (m_texture) {
        Share();
    } else if (!m_capturing) {
        // One capture even when the button is pressed again before the frame ends.
        m_capturing = true;
        StartRoutine(CaptureAndShare());
    }
}

Engine::Routine PopupShareMoment::CaptureAndShare() {
    co_await Engine::EndOfFrame{};
    UI::SnapShot::TakeCanvasSnapshot(m_shareObject.Get(), [this](Engine::PixelBuffer picture) {
        if (!picture.IsEmpty()) {
            m_texture = std::move(picture);
        }
    });
    // Cleared whatever the outcome, so that after an empty picture, which leaves m_texture unset,
    // the next press can try again.
    m_capturing = false;
    if (m_texture) {
        Share();
    }
}

// Needs m_texture to be set, as it is dereferenced here without a test; both callers check it
// first.
void PopupShareMoment::Share() {
    Core::Utils::NativeShare::PostImage(ShareLink(), *m_texture);
    if (s_analytics) {
        JsonTable parameters;
        parameters.Set("score", JsonValue(m_score));
        s_analytics(ANALYTICS_MOMENT_SHARED, parameters);
    }
}

void PopupShareMoment::PressedOutSide() {
    if (m_closing) {
        return;
    }
    m_closing = true;
    // The outro callback takes a copy of this reference, so it need not go through the popup's
    // members when the animation ends.
    Engine::Ref<Engine::GameObject> doomed(GetGameObject());
    UI::UIAnimator* animator = m_uiAnimator.Get();
    if (animator == nullptr) {
        Engine::Object::Destroy(GetGameObject());
        return;
    }
    animator->PlayAnimation(
        ANIM_OUTRO, [doomed] { Engine::Object::Destroy(doomed.Get()); }, 0.0f, false);
}

} // namespace Dorix

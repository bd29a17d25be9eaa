/*
 * A pill that opens the customisation screen and carries a one-time hint. Create builds both and
 * leaves the hint inactive. OnStarted hides the whole button when the XP system is off, and
 * otherwise decides whether the hint is due and shows it after a short delay. A press puts the
 * hint away and pushes the screen.
 */
#include "economy/CustomiseButton.h"

#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/CustomiseScreen.h"
#include "economy/XPBar.h"
#include "economy/XPManager.h"
#include "monetisation/Dispatcher.h"
#include "shell/AudioChannels.h"
#include "shell/AudioManager.h"
#include "shell/ScreenManager.h"

namespace {
using namespace WidgetKit;
}

CustomiseButton* CustomiseButton::Create(Engine::GameObject* parent, const Place& place) {
    Pill pill = PillButton("CustomiseButton", parent, place, QUIET, "Customise.Button", 40);
    auto* button = pill.Object()->AddComponent<CustomiseButton>();
    OnClick(pill.button, button, &CustomiseButton::OnCustomisePressed);
    // The hint hangs below the button: a bubble whose pointer reaches up to it.
    RectTransform* hint = Rect("Hint", pill.Object(), {{420.0f, 100.0f}, {0.0f, -160.0f}});
    Label(Rect("Pointer", hint->GetGameObject(), {{80.0f, 60.0f}, {0.0f, 62.0f}}), Caption::Plain("\u25B2"),
          {56, GOLD, Engine::FontFace::Bold});
    Paint(Fill("Bubble", hint->GetGameObject()), GOLD, 50.0f)->SetShadow(SHADOW, {0.0f, -6.0f});
    Label(Fill("Text", hint->GetGameObject(), 10.0f), "Customise.Hint", {36, INK, Engine::FontFace::Bold});
    hint->GetGameObject()->SetActive(false);
    button->m_ftue = hint->GetGameObject();
    return button;
}

void CustomiseButton::OnStarted() {
    BaseBehaviour::OnStarted();
    const auto settings = XPBar::CurrentSettings();
    if (settings && !settings->xpSystemOn) {
        GetGameObject()->SetActive(false);
        return;
    }
    Core::XP::XPManager* xp = Core::XP::XPManager::Instance();
    // Without settings the button stays and the needed level is 0; without an XP manager the level
    // counts as 0, so the hint can still be due.
    const int level = xp != nullptr ? xp->GetLevel() : 0;
    const int needed = settings ? settings->forceFTUEAfterXLevels : 0;
    if (m_ftue && !Core::Utils::SaveDataManager::GetBool(SaveKeys::XP::HAS_SEEN_FTUE, false) &&
        level >= needed && ProjectCriteria()) {
        // Saved before the hint appears, so it is not scheduled again even if the button goes away
        // during the delay. CustomiseScreen sets the same flag when it starts.
        Core::Utils::SaveDataManager::SetBool(SaveKeys::XP::HAS_SEEN_FTUE, true);
        CallLater(&CustomiseButton::ShowHint, HINT_DELAY);
    }
}

void CustomiseButton::ShowHint() {
    if (Engine::GameObject* hint = m_ftue.Get()) {
        hint->SetActive(true);
    }
}

// Still false during the delay, as the hint is inactive until ShowHint runs.
bool CustomiseButton::FTUEIsPlaying() const {
    const Engine::GameObject* hint = m_ftue.Get();
    return hint != nullptr && hint->IsActiveSelf();
}

void CustomiseButton::OnCustomisePressed() {
    if (Core::Audio::AudioManager::IsInitialized()) {
        if (Core::Audio::AudioManager* audio = Core::Audio::AudioManager::Instance()) {
            audio->PlayOneShot(AUDIO_MENU_SELECT, AudioChannels::CHANNEL_SFX, 1.0f);
        }
    }
    Core::Analytics::Dispatcher::SendEvent("cosmetics_pressed");
    if (Engine::GameObject* hint = m_ftue.Get()) {
        hint->SetActive(false);
    }
    // Without a screen manager the press is still reported and the hint hidden, but no screen
    // opens.
    if (UI::ScreenManager* screens = UI::ScreenManager::Instance()) {
        screens->PushScreen(m_customiseScreenName, false);
    }
}

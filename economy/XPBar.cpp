/*
 * Builds the XP bar widget and runs its fill. XPBar::OnStarted subscribes to the XP events: an XP
 * update sets a target, OnFrame moves the shown value towards it, and XPManager is asked at each
 * step whether the level is complete. A level-up freezes the fill; after a delay the gift screen
 * opens and ResetBar takes the finished level off the target. Filling resumes through
 * HandleRewardClosed and ReturnToScreen, called by the event and callback of the gift screen, or
 * directly when there is no screen. m_target, m_barValue and m_barMax carry the state between
 * these steps, and m_hasLeveledUp and m_isAllowedToLerp hold the fill back.
 */
#include "economy/XPBar.h"

#include "economy/XPManager.h"
#include "economy/XPRewardScreen.h"
#include "economy/XPSystemEvents.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "settings/GameSettingsManager.h"
#include "shell/AudioManager.h"
#include "shell/GameSoundLibrary.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"
#include "shell/UIEvents.h"
#include "shell/WidgetKit.h"

#include <algorithm>
#include <cmath>

namespace {

using Core::XP::XPManager;
using XPEvents = Core::Events::XPSystemEvents;

// May be null, so the callers check it and fall back to level 1, zero XP or an empty bar.
Core::XP::XPManager* Manager() {
    return XPManager::Instance();
}

// The fill's width inside the track, which puts the sparks at its edge.
constexpr float FILL_WIDTH = 604.0f;

// Null until the audio manager is initialised. The bar then counts as audible but finds no clip or
// mixer group for itself.
Core::Audio::AudioManager* Audio() {
    return Core::Audio::AudioManager::IsInitialized() ? Core::Audio::AudioManager::Instance() : nullptr;
}

// Cuts the fraction off instead of rounding, as the level check in OnFrame does: 99.7 reads "99"
// and is also checked as 99, so the text does not announce a level before it is reached.
std::string Whole(float value) {
    return std::to_string(static_cast<int>(std::trunc(value)));
}

// The gift that waits at the end of the bar: a box with its ribbon and bow.
void GiftIcon(Engine::GameObject* parent, const WidgetKit::Place& place) {
    using namespace WidgetKit;
    constexpr ColorF BOX = ColorF::FromRgba(0xE5484DFF);
    constexpr ColorF LID = ColorF::FromRgba(0xF06A6EFF);
    RectTransform* gift = Rect("Gift", parent, place);
    Engine::GameObject* object = gift->GetGameObject();
    // The parts are sized and placed as fractions of the width, so the icon scales with it: at 104
    // the box is about 81 wide and 58 high.
    const float w = place.size.x;
    Paint(Rect("Box", object, {{w * 0.78f, w * 0.56f}, {0.0f, -w * 0.16f}}), BOX, w * 0.08f)
        ->SetShadow(SHADOW, {0.0f, -w * 0.05f});
    Paint(Rect("Lid", object, {{w * 0.92f, w * 0.24f}, {0.0f, w * 0.14f}}), LID, w * 0.07f);
    Paint(Rect("RibbonV", object, {{w * 0.16f, w * 0.8f}, {0.0f, -w * 0.04f}}), GOLD, 0.0f);
    Paint(Rect("BowL", object, {{w * 0.28f, w * 0.2f}, {-w * 0.14f, w * 0.33f}}), GOLD, w * 0.1f);
    Paint(Rect("BowR", object, {{w * 0.28f, w * 0.2f}, {w * 0.14f, w * 0.33f}}), GOLD, w * 0.1f);
}

// The factory behind TEMPLATE_PATH. It fills in the widget references that XPBar's methods use;
// those methods still test each one before use.
Engine::GameObject* BuildXPBar() {
    using namespace WidgetKit;
    constexpr ColorF TRACK = ColorF::FromRgba(0x161942FF);
    constexpr ColorF FILL = ColorF::FromRgba(0x5BD17FFF);
    RectTransform* root = Rect("XPBar", nullptr, {{820.0f, 150.0f}});
    Engine::GameObject* object = root->GetGameObject();
    auto* bar = object->AddComponent<XPBar>();

    // The glow sits behind the track and shows while a double-XP level-up is on.
    RectTransform* glow = Rect("Glow", object, {{648.0f, 92.0f}, {10.0f, 0.0f}});
    Paint(glow, ColorF::FromRgba(0xFFD866DD), 46.0f);
    glow->GetGameObject()->SetActive(false);
    bar->m_glow = glow->GetGameObject();

    RectTransform* track = Rect("Track", object, {{620.0f, 64.0f}, {10.0f, 0.0f}});
    Paint(track, TRACK, 32.0f)->SetOutline(4.0f, TABLE_GLOW);
    // The width here must stay equal to FILL_WIDTH, or the sparks drift away from the visible
    // edge. Inside the 620 by 64 track it leaves a margin of 8 on each side.
    RectTransform* fill = Rect("Fill", track->GetGameObject(), {{604.0f, 48.0f}});
    bar->m_fill = Paint(fill, FILL, 24.0f);
    bar->m_fill->SetFillAmount(0.0f);
    // Gold sparks thrown up from the fill's edge while it fills.
    RectTransform* sparks =
        Rect("RewardBalls", track->GetGameObject(), {{24.0f, 24.0f}, {-FILL_WIDTH / 2, 0.0f}});
    auto* emitter = sparks->GetGameObject()->AddComponent<Engine::ParticleEmitter>();
    emitter->SetRaycastTarget(false);
    emitter->SetMaxParticles(90);
    emitter->SetEmissionRate(60.0f);
    emitter->SetLifetime(0.5f, 0.9f);
    emitter->SetSpeed(220.0f, 420.0f);
    emitter->SetDirection(100.0f, 110.0f);
    emitter->SetGravity({0.0f, -700.0f});
    emitter->SetSize(26.0f, 2.0f);
    emitter->SetColorOverLife(ColorF::FromRgba(0xFFE27AFF), ColorF::FromRgba(0xFFF6C8B0));
    emitter->Stop();
    // Hidden as well as stopped: PlayParticles activates the object again when a fill begins.
    sparks->GetGameObject()->SetActive(false);
    bar->m_rewardBalls = emitter;
    // The fill sound loops on the effects channel while the bar fills.
    auto* sound = object->AddComponent<Engine::AudioSource>();
    sound->SetLoop(true);
    bar->m_audioSource = sound;
    // A lighter band on the upper half makes the fill read as glossy.
    bar->m_XPText = Label(Fill("XPText", track->GetGameObject()), Caption::Plain("0/0"),
                          {34, WHITE, Engine::FontFace::Bold});
    bar->m_XPText->SetShadow(TEXT_SHADOW, {0.0f, -3.0f});

    // The level: a gold star-like badge on the left end of the track.
    RectTransform* badge = Rect("Level", object, {{132.0f, 132.0f}, {-330.0f, 0.0f}});
    // A corner radius of half the size makes a circle: 66 for 132 here, 52 for 104 in the inner
    // disc.
    Paint(badge, GOLD, 66.0f)->SetShadow(SHADOW, {0.0f, -6.0f});
    Paint(Rect("Inner", badge->GetGameObject(), {{104.0f, 104.0f}}), ACTION, 52.0f);
    Label(Rect("Caption", badge->GetGameObject(), {{100.0f, 30.0f}, {0.0f, 26.0f}}), "XPBar.Level",
          {22, WHITE, Engine::FontFace::Bold});
    bar->m_levelText = Label(Rect("Number", badge->GetGameObject(), {{100.0f, 60.0f}, {0.0f, -10.0f}}),
                             Caption::Plain("1"), {50, WHITE, Engine::FontFace::Bold});
    bar->m_levelText->SetShadow(TEXT_SHADOW, {0.0f, -3.0f});

    GiftIcon(object, {{104.0f, 104.0f}, {350.0f, 4.0f}});

    // The tooltip above the bar: how much is left to the next gift.
    RectTransform* tip = Rect("ToolTip", object, {{560.0f, 84.0f}, {10.0f, 112.0f}});
    Paint(tip, CARD, 42.0f)->SetShadow(SHADOW, {0.0f, -6.0f});
    bar->m_xpBarText = Label(Fill("Text", tip->GetGameObject(), 8.0f), Caption::Plain(""), {34, INK});
    tip->GetGameObject()->SetActive(false);
    bar->m_toolTip = tip->GetGameObject();
    return object;
}

} // namespace

// Has to run before Place, which instantiates by the same path.
void XPBar::RegisterTemplate() {
    Engine::Resources::RegisterTemplate(TEMPLATE_PATH, BuildXPBar);
}

XPBar* XPBar::Place(Engine::GameObject* parent, Engine::Vector2 position) {
    Engine::GameObject* object = Engine::Resources::Instantiate(TEMPLATE_PATH, parent);
    if (object == nullptr) {
        return nullptr;
    }
    if (auto* rect = object->GetComponent<Engine::RectTransform>()) {
        rect->SetAnchoredPosition(position);
    }
    return object->GetComponent<XPBar>();
}

// Null when the manager, the game settings or their XP part is absent. Callers then use their own
// defaults: the bar stays visible, the longest wait is 3 seconds and leftover XP is carried over.
std::shared_ptr<XPBar::Settings> XPBar::CurrentSettings() {
    Tarvo::GameSettingsManager* manager =
        Tarvo::GameSettingsManager::IsInitialized() ? Tarvo::GameSettingsManager::Instance() : nullptr;
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    return settings ? settings->xpSystemSettings : nullptr;
}

void XPBar::OnStarted() {
    Screen::OnStarted();
    // With the experience system off there is nothing to show.
    if (const auto settings = CurrentSettings(); settings && !settings->xpSystemOn) {
        // There is no return here: the hidden bar still subscribes, and a level-up that arrives
        // meanwhile is kept as pending.
        GetGameObject()->SetActive(false);
    }
    // These delegates are bound to this object, so each one needs its matching Unsubscribe in
    // OnDestroyed.
    XPEvents::XPUpdated.Subscribe(Core::Events::Delegate<int>::Bind<&XPBar::HandleXPUpdated>(this));
    XPEvents::LevelUp.Subscribe(Core::Events::Delegate<>::Bind<&XPBar::LevelUpEvent>(this));
    XPEvents::DoubleXPLevelUp.Subscribe(Core::Events::Delegate<bool>::Bind<&XPBar::SetBarFlash>(this));
    UIEvents::XPRewardClosed.Subscribe(Core::Events::Delegate<>::Bind<&XPBar::HandleRewardClosed>(this));
    if (Engine::AudioSource* sound = m_audioSource.Get()) {
        // The volume is read once: the bar itself turns it down while sounds are off.
        m_xpBarSFXVolume = sound->GetVolume();
        Core::Audio::AudioManager* audio = Audio();
        if (!sound->GetClip() && audio != nullptr && audio->GetAudioClips()) {
            sound->SetClip(audio->GetAudioClips()
                               ->GetClipFromName(Core::Audio::GameSoundLibrary::XP_BAR_FILL_LOOP)
                               .audioClip);
        }
        if (Engine::AudioSource* effects =
                audio != nullptr ? audio->GetAudioSourceForChannel(Core::Audio::AudioManager::CHANNEL_SFX)
                                 : nullptr) {
            // Sharing the mixer group of the effects channel puts the loop under the same mixing
            // as the other effects.
            sound->SetOutputAudioMixerGroup(effects->GetOutputAudioMixerGroup());
        }
    }
    // Comes before the level-up check below, so that m_barMax and the subscriptions are in place
    // if that check raises a level-up.
    SetValues();
    if (XPManager* xp = Manager()) {
        xp->CheckLevelUpSinceReturning();
    }
}

void XPBar::OnDestroyed() {
    // Mirrors the subscriptions in OnStarted. One left out would let an event call into a
    // destroyed bar.
    XPEvents::XPUpdated.Unsubscribe(Core::Events::Delegate<int>::Bind<&XPBar::HandleXPUpdated>(this));
    XPEvents::LevelUp.Unsubscribe(Core::Events::Delegate<>::Bind<&XPBar::LevelUpEvent>(this));
    XPEvents::DoubleXPLevelUp.Unsubscribe(Core::Events::Delegate<bool>::Bind<&XPBar::SetBarFlash>(this));
    UIEvents::XPRewardClosed.Unsubscribe(Core::Events::Delegate<>::Bind<&XPBar::HandleRewardClosed>(this));
    Screen::OnDestroyed();
}

void XPBar::OnReEnable() {
    Screen::OnReEnable();
    // A fill still to run (XP given while hidden, or carried over from a level-up) plays on from
    // where the bar stood; otherwise the bar shows the stored XP afresh.
    if (!m_hasLeveledUp && !(m_target > m_barValue)) {
        SetValues();
    }
    if (m_levelUpPending) {
        m_levelUpPending = false;
        // The delay counts from the moment the bar is shown again, not from the level-up.
        // m_hasLeveledUp is still set, so the fill stays frozen until then.
        CallLater(&XPBar::ShowPendingLevelUp, REWARD_SCREEN_DELAY);
    } else if (!m_hasLeveledUp && m_target > m_barValue) {
        StartLoopingXPSound();
    }
}

void XPBar::OnDisabled() {
    // A hidden bar does not fill, so it is silent until it is shown again.
    StopLoopingXPSound();
    Screen::OnDisabled();
}

void XPBar::SetValues() {
    XPManager* xp = Manager();
    const int current = xp != nullptr ? xp->GetXP() : 0;
    if (Engine::Image* fill = m_fill.Get()) {
        // With no XP the fill is hidden altogether; HandleXPUpdated shows it again.
        fill->GetGameObject()->SetActive(current != 0);
    }
    SetInitBar();
    m_barMax = xp != nullptr ? xp->GetNextLevelXPForLevel() : 0;
    // With a maximum of 100, 40 XP starts the bar at 40. XP at or above the maximum, or a maximum
    // of 0 without a level table, starts it at 0.
    m_barValue = current < m_barMax ? static_cast<float>(current) : 0.0f;
    m_floatTempBarValue = m_barValue;
    // Raised if needed but not lowered, so the remaining distance cannot come out negative here.
    m_target = std::max(m_target, m_barValue);
    SetText(static_cast<float>(current));
    StopParticles(false);
}

void XPBar::SetInitBar() {
    XPManager* xp = Manager();
    if (Engine::Text* level = m_levelText.Get()) {
        level->SetText(std::to_string(xp != nullptr ? xp->GetLevel() : 1));
    }
    const int need = xp != nullptr ? xp->GetNextLevelXPForLevel() : 0;
    // The test on need avoids a division by zero and draws an empty bar instead. 30 XP of 120
    // draws a quarter.
    DrawFill(need > 0 && xp != nullptr ? static_cast<float>(xp->GetXP()) / static_cast<float>(need) : 0.0f);
}

void XPBar::SetText(float value) {
    XPManager* xp = Manager();
    if (Engine::Text* text = m_XPText.Get()) {
        const int need = xp != nullptr ? xp->GetNextLevelXPForLevel() : 0;
        // Without a level table there is nothing to reach, only the XP gathered.
        text->SetText(need > 0 ? Whole(value) + "/" + std::to_string(need) : Whole(value));
    }
}

void XPBar::HandleXPUpdated(int xp) {
    if (Engine::Image* fill = m_fill.Get()) {
        fill->GetGameObject()->SetActive(true);
    }
    // The value is a new total that replaces the target, not an amount to add. A target above
    // m_barMax is allowed: the surplus is dealt with in ResetBar.
    m_target = static_cast<float>(xp);
    const auto settings = CurrentSettings();
    const float perFrame = settings ? settings->xpBarValueToGivePerFrame : 0.0f;
    m_numPerFrame = perFrame;
    m_maxTime = settings ? settings->xpBarMaxWaitTime : 3.0f;
    const float t = (m_target - m_barValue) * perFrame * Engine::Time::FixedDeltaTime();
    if (t > m_maxTime && m_maxTime > 0.0f) {
        m_numPerFrame = t / m_maxTime;
    }
    // Without a usable step the bar would never get there: it takes about a second.
    if (m_numPerFrame <= 0.0f) {
        // With 300 XP to go the step is 5, which takes 60 frames. With 30 to go the minimum of 1
        // applies, so the fill ends after 30 frames.
        m_numPerFrame = std::max(1.0f, (m_target - m_barValue) / 60.0f);
    }
    // Restarts the running value from what is shown, so an update in the middle of a fill
    // continues without a jump.
    m_floatTempBarValue = m_barValue;
    // Sparks and sound for a fill that will run (not for XP zeroed by a level-up).
    if (m_rewardBalls && !AreParticlesPlaying() && m_target > m_barValue) {
        const float frames = (m_target - m_barValue) / m_numPerFrame;
        // t is 0 when the settings give no step. The time then comes from the frame count: 300 XP
        // at 5 a step is 60 frames of the fixed time step.
        PlayParticles(t > 0.0f ? t : frames * Engine::Time::FixedDeltaTime());
        StartLoopingXPSound();
    }
}

void XPBar::OnFrame() {
    Screen::OnFrame();
    // Done before the early returns below, so that switching sounds off also takes effect while
    // the fill is frozen.
    UpdateFillSoundVolume();
    if (m_particleTimeLeft > 0.0f) {
        m_particleTimeLeft -= Engine::Time::DeltaTime();
        if (m_particleTimeLeft <= 0.0f) {
            StopParticles(false);
        }
    }
    if (!(m_target > m_barValue)) {
        StopLoopingXPSound();
        // The sparks' time is the settings' estimate, which can outlast the fill; they end with it.
        if (m_particleTimeLeft > 0.0f) {
            StopParticles(false);
        }
        return;
    }
    // The check on m_barMax also protects the division below.
    if (!m_isAllowedToLerp || m_hasLeveledUp || m_barMax <= 0) {
        return;
    }
    // Never past the XP given: a step that overshot would show, and level up on, XP not earned.
    m_floatTempBarValue = std::min(m_floatTempBarValue + m_numPerFrame, m_target);
    // The running value may pass the level's maximum, the shown one may not. With 90 shown, a step
    // of 15, a target of 130 and a maximum of 100, the running value becomes 105 and the bar shows
    // 100.
    m_barValue = std::clamp(m_floatTempBarValue, 0.0f, static_cast<float>(m_barMax));
    DrawFill(m_barValue / static_cast<float>(m_barMax));
    SetText(m_barValue);
    bool levelledUp = false;
    if (XPManager* xp = Manager()) {
        // Checked with the value shown, not the target, so the level-up waits until the bar has
        // visibly reached it.
        levelledUp = xp->CheckLevelUp(static_cast<int>(std::trunc(m_barValue)));
    }
    // Sent when the whole target has been shown. With a target of 130 and 100 shown, 30 remain and
    // nothing is sent yet; the fill after the level-up has to finish first.
    if (m_target - m_barValue <= 0.0f) {
        XPEvents::SendXPBarFinishedFilling(levelledUp);
    }
}

void XPBar::LevelUpEvent() {
    // Set before the delay, so that OnFrame takes no further steps while the gift screen is
    // awaited.
    m_hasLeveledUp = true;
    if (GetGameObject() != nullptr && GetGameObject()->IsActiveInHierarchy()) {
        CallLater(&XPBar::ShowPendingLevelUp, REWARD_SCREEN_DELAY);
    } else {
        m_levelUpPending = true;
    }
}

void XPBar::ShowPendingLevelUp() {
    // Must come first, because it sets m_rewardScreenShown, which decides below whether the bar
    // has to resume by itself.
    ShowLevelUpDisplay();
    ResetBar();
    if (!m_rewardScreenShown) {
        // As the gift screen's close would have: the bar resets and fills on.
        HandleRewardClosed();
        ReturnToScreen();
    }
}

void XPBar::ShowLevelUpDisplay() {
    XPManager* xp = Manager();
    const std::optional<std::string> gift =
        xp != nullptr ? xp->CalculateItemToUnlock("", false) : std::nullopt;
    UI::ScreenManager* screens = UI::ScreenManager::Instance();
    // No gift, no gift screen: its equip would record an item that does not exist. The bar carries on
    // as if the screen had closed.
    XPRewardScreen* reward = nullptr;
    if (gift && screens != nullptr) {
        reward = dynamic_cast<XPRewardScreen*>(screens->PushScreen(m_rewardScreen, false));
    }
    if (reward == nullptr) {
        // Keeps ReturnToScreen from popping a screen that this bar did not open.
        m_rewardScreenShown = false;
        return;
    }
    m_rewardScreenShown = true;
    reward->SetBoxColour(XPRewardScreen::BoxColours::YELLOW);
    // The gift screen's callback holds a Ref instead of a plain pointer, and does nothing if the
    // bar is no longer there when it runs.
    Engine::Ref<XPBar> self(this);
    reward->Config(
        [self] {
            if (XPBar* bar = self.Get()) {
                bar->ReturnToScreen();
            }
        },
        *gift, false, true);
}

void XPBar::ResetBar() {
    m_isAllowedToLerp = false;
    m_floatTempBarValue = 0.0f;
    // Uses the maximum of the finished level, so it must come before m_barMax is read again below.
    // A target of 130 with a maximum of 100 leaves 30.
    m_target -= static_cast<float>(m_barMax);
    const auto settings = CurrentSettings();
    if (m_target < 0.0f) {
        m_target = 0.0f;
    } else if (!settings || settings->giveRemainingXpAfterLevelUp) {
        if (XPManager* xp = Manager()) {
            // The leftover, 30 in that example, is handed to the manager. When the settings switch
            // carrying over off, the other branch drops it.
            xp->LeftOverXP(static_cast<int>(std::trunc(m_target)));
        }
    } else {
        m_target = 0.0f;
        m_isAllowedToLerp = true;
    }
    XPManager* xp = Manager();
    m_barMax = xp != nullptr ? xp->GetNextLevelXPForLevel() : 0;
    SetText(m_barValue);
    SetInitBar();
    m_barValue = 0.0f;
}

// Runs on the XPRewardClosed event, or straight from ShowPendingLevelUp when no gift screen
// opened. It empties the bar and lifts the freeze but leaves m_target alone, so the carried-over
// XP can still fill.
void XPBar::HandleRewardClosed() {
    SetBarFlash(false);
    m_barValue = 0.0f;
    SetText(0.0f);
    m_isAllowedToLerp = true;
    DrawFill(0.0f);
    m_hasLeveledUp = false;
}

void XPBar::ReturnToScreen() {
    m_hasLeveledUp = false;
    XPManager* xp = Manager();
    if (xp != nullptr && xp->HasUserHitLevelCap()) {
        // At the level cap the manager adjusts the XP first; text, level and fill are then drawn
        // from its new state.
        xp->SetXPToLevelCap();
        SetText(static_cast<float>(xp->GetXP()));
        SetInitBar();
    }
    if (m_target > m_barValue) {
        // The carried-over XP fills on.
        m_isAllowedToLerp = true;
        StartLoopingXPSound();
    } else {
        // Nothing is left to fill, so the sparks are cleared and hidden at once.
        StopParticles(true);
    }
    // Remembered before the flag is cleared. Clearing it ahead of PopScreen means that a repeated
    // call does not pop a second screen.
    const bool popped = m_rewardScreenShown;
    m_rewardScreenShown = false;
    // An ordinary level-up pops its gift screen. After InterruptBar the screen is popped only if
    // the caller asked for it; otherwise the waiting callback takes over with the screen still
    // open.
    if (popped && (m_popBackAfterDismiss || !m_barInterruptCallback)) {
        if (UI::ScreenManager* screens = UI::ScreenManager::Instance()) {
            screens->PopScreen();
        }
    }
    if (m_barInterruptCallback) {
        // Moved out and cleared before the call, so the callback may itself start a new
        // InterruptBar, which refuses while one is stored.
        auto callback = std::move(m_barInterruptCallback);
        m_barInterruptCallback = nullptr;
        callback();
    }
}

void XPBar::SetBarFlash(bool flash) {
    if (Engine::GameObject* glow = m_glow.Get()) {
        glow->SetActive(flash);
    }
}

bool XPBar::IsGlowing() const {
    const Engine::GameObject* glow = m_glow.Get();
    // Looks at the glow's own flag, so a glow that is switched on under a hidden parent still
    // counts.
    return glow != nullptr && glow->IsActiveSelf();
}

// Cuts the running fill short. If the full target completes the level, callBack waits until
// ReturnToScreen; if not, it runs at once. While another callback is waiting or a level-up is
// being shown, the call is ignored and callBack does not run.
void XPBar::InterruptBar(std::function<void()> callBack, bool popBackAfterDismiss) {
    if (m_barInterruptCallback || m_hasLeveledUp) {
        return;
    }
    SetBarFlash(false);
    m_isAllowedToLerp = false;
    m_popBackAfterDismiss = popBackAfterDismiss;
    XPManager* xp = Manager();
    if (xp != nullptr && xp->CheckLevelUp(static_cast<int>(std::trunc(m_target)))) {
        m_barInterruptCallback = std::move(callBack);
    } else if (callBack) {
        callBack();
    }
    // m_barValue is left as it was, so the next OnFrame still finds a distance and covers it in
    // one step. With 20 shown and a target of 80 it goes straight to 80 and sends the finished
    // event.
    m_floatTempBarValue = std::clamp(m_target, 0.0f, static_cast<float>(std::max(m_barMax, 0)));
    DrawFill(m_barMax > 0 ? m_target / static_cast<float>(m_barMax) : 0.0f);
    SetText(m_target);
    m_isAllowedToLerp = true;
}

void XPBar::UpdateToolTip() {
    if (Engine::Text* text = m_xpBarText.Get()) {
        std::string format = Core::Localisation::TextManager::Get(TOOLTIP_TEXT);
        // With a maximum of 100 and 37.8 shown, the tip says 63.
        const std::string left = std::to_string(m_barMax - static_cast<int>(std::trunc(m_barValue)));
        // Replaces the first placeholder; a text without one is shown unchanged.
        if (const auto at = format.find("{0}"); at != std::string::npos) {
            format.replace(at, 3, left);
        }
        text->SetText(format);
    }
}

void XPBar::ShowToolTip(float duration) {
    ShowToolTip();
    // Drops the hide still due from an earlier call, so the time starts again: shown for 3 seconds
    // and again after 2, the tip goes at 5.
    CancelCalls(&XPBar::HideToolTip);
    CallLater(&XPBar::HideToolTip, duration);
}

// Plans no hide of its own, so the tip stays up unless an earlier timed call still has one due.
void XPBar::ShowToolTip() {
    UpdateToolTip();
    if (Engine::GameObject* tip = m_toolTip.Get()) {
        tip->SetActive(true);
    }
}

void XPBar::HideToolTip() {
    if (Engine::GameObject* tip = m_toolTip.Get()) {
        tip->SetActive(false);
    }
}

void XPBar::DrawFill(float fraction) {
    if (Engine::Image* fill = m_fill.Get()) {
        fill->SetFillAmount(fraction);
    }
    if (Engine::ParticleEmitter* sparks = m_rewardBalls.Get()) {
        if (auto* rect = sparks->GetGameObject()->GetComponent<Engine::RectTransform>()) {
            // The track's centre is zero, so an empty bar puts the sparks at -302, a half-full one
            // at 0 and a full one at 302. The clamp keeps them on the track when the fraction
            // exceeds 1.
            rect->SetAnchoredPosition({FILL_WIDTH * (std::clamp(fraction, 0.0f, 1.0f) - 0.5f), 0.0f});
        }
    }
}

void XPBar::StartLoopingXPSound() {
    Engine::AudioSource* sound = m_audioSource.Get();
    // A hidden bar does not fill; it starts its sound when it is shown again.
    if (sound != nullptr && sound->GetClip() && !sound->IsPlaying() &&
        GetGameObject()->IsActiveInHierarchy()) {
        // Set before Play, so the loop does not start with an audible burst while sounds are off.
        UpdateFillSoundVolume();
        sound->Play();
    }
}

void XPBar::StopLoopingXPSound() {
    if (Engine::AudioSource* sound = m_audioSource.Get(); sound != nullptr && sound->IsPlaying()) {
        sound->Stop();
    }
}

void XPBar::UpdateFillSoundVolume() {
    Engine::AudioSource* sound = m_audioSource.Get();
    if (sound == nullptr) {
        return;
    }
    Core::Audio::AudioManager* audio = Audio();
    // A time scale of zero, as in a paused game, also silences the loop.
    const bool audible = (audio == nullptr || (audio->AudioEnabled() && audio->SFXEnabled())) &&
                         Engine::Time::TimeScale() != 0.0f;
    // Muting changes the volume and leaves the loop running, so the sound returns mid-fill when
    // sounds are switched on again.
    sound->SetVolume(audible ? m_xpBarSFXVolume : 0.0f);
}

void XPBar::PlayParticles(float duration) {
    if (Engine::ParticleEmitter* sparks = m_rewardBalls.Get()) {
        // OnFrame counts this down and stops the sparks at zero.
        m_particleTimeLeft = duration;
        sparks->GetGameObject()->SetActive(true);
        sparks->Play();
    }
}

// Without hide the emitter is stopped but its object stays active; with hide the particles are
// removed too and the object is switched off.
void XPBar::StopParticles(bool hide) {
    m_particleTimeLeft = 0.0f;
    if (Engine::ParticleEmitter* sparks = m_rewardBalls.Get()) {
        sparks->Stop();
        if (hide) {
            sparks->Clear();
            sparks->GetGameObject()->SetActive(false);
        }
    }
}

bool XPBar::IsFillSoundPlaying() const {
    const Engine::AudioSource* sound = m_audioSource.Get();
    return sound != nullptr && sound->IsPlaying();
}

bool XPBar::AreParticlesPlaying() const {
    const Engine::ParticleEmitter* sparks = m_rewardBalls.Get();
    // The hierarchy check makes sparks under a hidden parent count as not playing, so
    // HandleXPUpdated can start them again.
    return sparks != nullptr && sparks->IsPlaying() && sparks->GetGameObject()->IsActiveInHierarchy();
}

float XPBar::GetFill() const {
    const Engine::Image* fill = m_fill.Get();
    // A hidden fill reports 0, whatever amount was last drawn into it.
    return fill != nullptr && fill->GetGameObject()->IsActiveSelf() ? fill->GetFillAmount() : 0.0f;
}

#pragma once

#include "engine/Ref.h"
#include "engine/ui/Vector2.h"
#include "settings/GameSettings.h"
#include "shell/Screen.h"

#include <functional>
#include <memory>
#include <string>

namespace Engine {
class AudioSource;
class Image;
class ParticleEmitter;
class Text;
} // namespace Engine

// The experience gathered towards the next level, with the level and the gift it leads to. Given XP
// fills it over a few frames; the level-up is made when the value shown completes the level, and
// the gift screen opens half a second later. It freezes while a level-up is shown and fills on with
// the carried-over XP once the gift screen has closed.
//
// A level-up that reaches the bar while its screen is hidden is kept and shown as soon as the bar is
// shown again (otherwise that bar would stop filling for good).
class XPBar : public UI::Screen {
public:
    using Settings = TarvoObjects::GameSettings::XPSystemSettings;

    static constexpr const char* TEMPLATE_PATH = "Widgets/XPBar";
    static constexpr float REWARD_SCREEN_DELAY = 0.5f;
    static constexpr const char* BAR_ANIM = "XPBar0to100Percent";
    static constexpr const char* GLOW_ANIM = "XPBarGlow";
    static constexpr const char* NOT_GLOW_ANIM = "XPBarNotGlow";
    static constexpr const char* TOOLTIP_REVEAL = "XPToolTipReveal";
    static constexpr const char* TOOLTIP_HIDE = "XPToolTipHide";
    static constexpr const char* TOOLTIP_TEXT = "XPBar.ToolTipText";

    static void RegisterTemplate();
    // A bar from the template under parent, its centre at position; null without the template.
    static XPBar* Place(Engine::GameObject* parent, Engine::Vector2 position);
    // The experience settings now in force; null without settings.
    static std::shared_ptr<Settings> CurrentSettings();

    // From the template.
    Engine::Ref<Engine::Text> m_XPText;
    Engine::Ref<Engine::Text> m_xpBarText;
    Engine::Ref<Engine::Text> m_levelText;
    // The fill, drawn by hand at the value shown (the fill state's normalised time).
    Engine::Ref<Engine::Image> m_fill;
    Engine::Ref<Engine::GameObject> m_glow;
    Engine::Ref<Engine::GameObject> m_toolTip;
    std::string m_rewardScreen = "Screens/XPRewardScreen";
    // Sparks thrown from the fill's edge while it fills, and the looping fill sound.
    Engine::Ref<Engine::ParticleEmitter> m_rewardBalls;
    Engine::Ref<Engine::AudioSource> m_audioSource;

    virtual void SetValues();
    virtual void SetText(float value);
    virtual void HandleXPUpdated(int xp);
    virtual void StopLoopingXPSound();
    virtual void ShowLevelUpDisplay();
    virtual void ResetBar();
    virtual void LevelUpEvent();
    virtual void UpdateToolTip();
    virtual const char* GetBarAnim() const { return BAR_ANIM; }

    void SetInitBar();
    void SetBarFlash(bool flash);
    void InterruptBar(std::function<void()> callBack, bool popBackAfterDismiss);
    void ShowToolTip(float duration);
    void ShowToolTip();
    void ReturnToScreen();

    float GetRemaining() const { return m_target - m_barValue; }
    bool HasBarFinishedIncreasing() const { return GetRemaining() <= 0.0f; }
    bool GetHasLeveledUp() const { return m_hasLeveledUp; }
    float GetBarValue() const { return m_barValue; }
    int GetBarMax() const { return m_barMax; }
    float GetTarget() const { return m_target; }
    float GetNumPerFrame() const { return m_numPerFrame; }
    // The fill shown, 0..1.
    float GetFill() const;
    bool IsGlowing() const;
    bool IsFillSoundPlaying() const;
    bool AreParticlesPlaying() const;

protected:
    void OnStarted() override;
    void OnReEnable() override;
    void OnFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void HandleRewardClosed();
    void ShowPendingLevelUp();
    void HideToolTip();
    void DrawFill(float fraction);
    void StartLoopingXPSound();
    void PlayParticles(float duration);
    void StopParticles(bool hide);
    void UpdateFillSoundVolume();

    int m_barMax = 0;
    float m_barValue = 0.0f;
    float m_floatTempBarValue = 0.0f;
    float m_target = 0.0f;
    float m_numPerFrame = 0.0f;
    float m_maxTime = 3.0f;
    float m_xpBarSFXVolume = 1.0f;
    // Seconds the sparks still fly for.
    float m_particleTimeLeft = 0.0f;
    bool m_isAllowedToLerp = true;
    bool m_hasLeveledUp = false;
    // A level-up that came while the bar was hidden, shown once it is shown again.
    bool m_levelUpPending = false;
    // The gift screen this bar pushed and will pop.
    bool m_rewardScreenShown = false;
    std::function<void()> m_barInterruptCallback;
    bool m_popBackAfterDismiss = false;
};

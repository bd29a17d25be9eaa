#pragma once

#include "engine/Ref.h"
#include "engine/Routine.h"
#include "shell/Screen.h"

namespace Engine {
class GameObject;
class Image;
class Text;
} // namespace Engine
class RatingWidget;
class StartScreenSeasonalExtra;
class StartScreenFtueWidget;

// The home screen after the first-time tutorial. With the adventure button prominent (the default)
// the main play button opens the adventure map and the second one starts the endless or expert game
// on a gameplay screen pushed over this one; with it off, the reverse. On becoming active it offers
// the daily roll when due. Quit asks before closing the game.
class StartScreen : public UI::Screen {
public:
    static constexpr const char* SAVE_VERSION = "1.11.0.5042";
    static constexpr const char* SETTINGS_POPUP = "Prefabs/PopUps/PopUpSettings";
    static constexpr const char* VALENTINES_POPUP = "Prefabs/PopUps/ValentinesPopUp";
    static constexpr float RATE_US_DELAY = 0.3f;

    // Outlives the screen: each return re-applies the expert mode.
    static inline bool s_expertMode = false;

    // Set in the template.
    Engine::Ref<Engine::Text> m_highScoreText;
    Engine::Ref<Engine::GameObject> m_secondaryPlayButtonText;
    Engine::Ref<Engine::GameObject> m_AdventureNewBadgeObject;
    Engine::Ref<Engine::Image> m_normal;
    Engine::Ref<Engine::Image> m_expert;
    Engine::Ref<StartScreenFtueWidget> m_startScreenFtueWidget;
    // Made under the screen when it is created, hidden until the rating manager asks.
    Engine::Ref<RatingWidget> m_ratingWidget;
    // The seasonal competition's buttons and popups, made under the screen when it is created.
    Engine::Ref<StartScreenSeasonalExtra> m_seasonalExtra;
    Engine::Ref<Engine::GameObject> m_coinsForAdsButton;
    Engine::Ref<Engine::Text> m_coinsForAdsText;

    // One play, adventure or shop press per visit: cleared once the screen has come back in.
    bool m_buttonPressed = false;

    bool IsButtonPressed() const { return m_buttonPressed; }
    static bool IsAdventureButtonProminent();

    // The main play button and the second one.
    void OnPlayPressed();
    void OnSecondaryPlayPressed();
    void OnAdventurePressed();
    void OnEndlessPressed();
    void OnExpertModePressed();
    void OnNormalModePressed();
    void OnSettingsPressed();
    void OnShop();
    void OnRateUsPressed();
    void OnQuitPressed();
    void WatchVideoForCoins();
    void OnSystemBackButtonPressed();
    void HandleScoreUpdated(int score);
    void HandleShowRateApp();

    void TransitionedIn() override;

protected:
    void OnCreated() override;
    // Lets cross-promotion show its once-a-run boot interstitial when it is due.
    void OnStarted() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    void ShowHighScore(int levelNumber);
    void ShowSelectedMode(bool expert);
    Engine::Routine OpenRatingPage();
    // Shows the video-coins button once a video is there, checking a few times as the ads load.
    Engine::Routine CheckVideoForCoins();
    void HandleVideoForCoinsResult(int result);
    int FreeCoinsForVideo() const;
    void ShowVideoForCoins(bool show);
    bool m_videoForCoinsShowing = false;
};

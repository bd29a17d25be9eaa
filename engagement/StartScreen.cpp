/*
 * Runs the home screen: choosing a mode, starting a game, the side buttons, and the offers that
 * appear by themselves. OnCreated makes the widgets and takes the score and rating subscriptions,
 * while OnEnabled repeats the offers, the back-key subscription and the mode display on every
 * activation. The mode lives in the static s_expertMode, which picks the level number for the
 * score shown and the game started. Endless, adventure and shop share m_buttonPressed to keep a
 * second press from starting another transition, and the video offer has a flag of its own.
 */
#include "engagement/StartScreen.h"

#include "backend/Server.h"
#include "core/BucketKeyTable.h"
#include "core/DorixSaveManager.h"
#include "core/SaveDataManager.h"
#include "economy/CoinAccount.h"
#include "economy/CoinWidget.h"
#include "economy/RewardedVideos.h"
#include "economy/ThemeManager.h"
#include "engagement/DorixRateAppManager.h"
#include "engagement/DorixRateAppManagerEvents.h"
#include "engagement/PopupDailyBonus.h"
#include "engagement/PopupWhatsNewValentine.h"
#include "engagement/RatingWidget.h"
#include "engagement/StartScreenFtueWidget.h"
#include "engagement/StartScreenSeasonalExtra.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/WaitSeconds.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelManager.h"
#include "monetisation/CrossPromotionInterstitialPopup.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/GDPRManager.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/GeneralEvents.h"
#include "shell/PopupBase.h"
#include "shell/PopupNoConnection.h"
#include "shell/PopupYesNo.h"
#include "shell/TextManager.h"
#include "shell/UITextLookup.h"
#include "shell/WidgetKit.h"

#include <string>

namespace {

// Null both when there is no manager and when the manager has no settings, so callers must test
// the result before reading a field.
std::shared_ptr<DorixServerObjects::DorixGameSettings> Settings() {
    const DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    return manager != nullptr ? manager->GetGameSettings() : nullptr;
}

} // namespace

bool StartScreen::IsAdventureButtonProminent() {
    const auto settings = Settings();
    // Missing settings count as prominent. This default decides what both play buttons do, and the
    // label and badge set in OnCreated follow it too.
    return settings == nullptr || settings->startScreenSettings == nullptr ||
           settings->startScreenSettings->adventureButtonProminent;
}

void StartScreen::OnCreated() {
    UI::Screen::OnCreated();
    DorixSaveManager::HighScoreUpdated.Subscribe<&StartScreen::HandleScoreUpdated>(this);
    DorixRateAppManagerEvents::ShowRateApp.Subscribe<&StartScreen::HandleShowRateApp>(this);
    // If no widget comes back, m_ratingWidget stays empty and HandleShowRateApp does nothing.
    if (Engine::GameObject* widget =
            Engine::Resources::Instantiate(RatingWidget::TEMPLATE_PATH, GetGameObject())) {
        m_ratingWidget = widget->GetComponent<RatingWidget>();
    }
    Core::Utils::SaveDataManager::SetString(SaveKeys::BootStrap::SAVE_VERSION, SAVE_VERSION);
    if (Engine::GameObject* seasonal =
            Engine::Resources::Instantiate(StartScreenSeasonalExtra::TEMPLATE_PATH, GetGameObject())) {
        m_seasonalExtra = seasonal->GetComponent<StartScreenSeasonalExtra>();
        // Comes before the Valentine check below, which gives way to any popup that is open by
        // then.
        if (StartScreenSeasonalExtra* extra = m_seasonalExtra.Get()) {
            extra->CheckForSeasonalPopup(nullptr);
        }
    }

    const auto settings = Settings();
    // The introduction needs loaded settings that ask for it, no other popup, and a flag not yet
    // saved. The flag is written in the popup's callback and not here, so until that callback runs
    // the introduction stays due; the answer itself does not matter.
    if (!Core::Utils::SaveDataManager::GetBool(SaveKeys::NewFeatures::VALENTINE_INTRODUCTION) &&
        !Core::Utils::PopupBase::IsTherePopupActive() && settings != nullptr &&
        settings->showValentinesPopup) {
        if (auto* popup =
                Core::Utils::PopupBase::ShowPopup<PopupWhatsNewValentine>(VALENTINES_POPUP, [](int) {
                    Core::Utils::SaveDataManager::SetBool(SaveKeys::NewFeatures::VALENTINE_INTRODUCTION,
                                                          true);
                })) {
            popup->Init();
        }
    }

    const bool prominent = IsAdventureButtonProminent();
    // The badge is only ever hidden here; when adventure is not prominent it keeps the state it
    // has in the template.
    if (Engine::GameObject* badge = m_AdventureNewBadgeObject.Get(); badge != nullptr && prominent) {
        badge->SetActive(false);
    }
    // The second button is named after the mode the main button does not start, so this choice
    // must agree with OnSecondaryPlayPressed.
    if (Engine::GameObject* label = m_secondaryPlayButtonText.Get()) {
        if (auto* lookup = label->GetComponent<UITextLookup>()) {
            lookup->SetText(prominent ? "StartScreen.Endless" : "StartScreen.Adventure");
        }
    }
}

void StartScreen::OnStarted() {
    UI::Screen::OnStarted();
    CrossPromotionInterstitialPopup::TryShowBootPromotionInterstitial(nullptr);
}

void StartScreen::OnEnabled() {
    UI::Screen::OnEnabled();
    // Asked before the skins below, so a daily popup that opens here holds them back until a later
    // activation.
    PopupDailyBonus::CheckForDailyBonusPopup(PopupDailyBonus::Locations::START_SCREEN);
    if (Core::GDPR::GDPRManager::IsInitialized()) {
        Core::GDPR::GDPRManager::Instance()->OfferReminder();
    }
    // Skins unlocked since the last visit (rewards, gifts), once nothing else is showing.
    if (ThemeManager* themes = ThemeManager::Instance();
        themes && !Core::Utils::PopupBase::IsTherePopupActive()) {
        themes->PlayUnlockedNewDiceForRecentlyUnlocked();
    }
    Core::Events::GeneralEvents::SystemBackPressed.Subscribe<&StartScreen::OnSystemBackButtonPressed>(this);
    // The button starts hidden on each activation, and the routine brings it back only when a
    // video can be shown.
    ShowVideoForCoins(false);
    StartRoutine(CheckVideoForCoins());
    if (s_expertMode) {
        // OnExpertModePressed returns at once while the flag is set, so it is cleared first. The
        // call then sets it again and goes through the whole press: theme, score, colours, sound
        // and event.
        s_expertMode = false;
        OnExpertModePressed();
    } else {
        ShowHighScore(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
        ShowSelectedMode(false);
    }
}

void StartScreen::OnDisabled() {
    // Subscribed in OnEnabled, so the back key reaches this screen only while it is enabled.
    Core::Events::GeneralEvents::SystemBackPressed.Unsubscribe<&StartScreen::OnSystemBackButtonPressed>(this);
    UI::Screen::OnDisabled();
}

void StartScreen::OnDestroyed() {
    DorixSaveManager::HighScoreUpdated.Unsubscribe<&StartScreen::HandleScoreUpdated>(this);
    DorixRateAppManagerEvents::ShowRateApp.Unsubscribe<&StartScreen::HandleShowRateApp>(this);
    Core::Events::GeneralEvents::SystemBackPressed.Unsubscribe<&StartScreen::OnSystemBackButtonPressed>(this);
    UI::Screen::OnDestroyed();
}

void StartScreen::ShowHighScore(int levelNumber) {
    // The level number, as text, selects which high score is read, so endless and expert keep
    // separate ones; 0 is the default. The event handler doubles as the setter for the text.
    HandleScoreUpdated(
        Core::Utils::SaveDataManager::GetInt(SaveKeys::ScoreBar::HIGHSCORE, std::to_string(levelNumber), 0));
}

void StartScreen::HandleScoreUpdated(int score) {
    if (Engine::Text* text = m_highScoreText.Get()) {
        text->SetText(std::to_string(score));
    }
}

void StartScreen::HandleShowRateApp() {
    // Shown on the desktop too: the prompt is ours, not the platform's.
    if (RatingWidget* widget = m_ratingWidget.Get(); widget != nullptr && IsActiveAndEnabled()) {
        widget->Show();
    }
}

// Colours only: the chosen mode gets the positive colour and the other the table glow. The flag
// itself is changed by the callers.
void StartScreen::ShowSelectedMode(bool expert) {
    if (Engine::Image* normal = m_normal.Get()) {
        normal->SetColor(expert ? WidgetKit::TABLE_GLOW : WidgetKit::POSITIVE);
    }
    if (Engine::Image* expertButton = m_expert.Get()) {
        expertButton->SetColor(expert ? WidgetKit::POSITIVE : WidgetKit::TABLE_GLOW);
    }
}

void StartScreen::OnExpertModePressed() {
    // Pressing the mode already chosen does nothing, so no sound or event is repeated.
    if (s_expertMode) {
        return;
    }
    s_expertMode = true;
    if (ThemeManager* themes = ThemeManager::Instance()) {
        themes->SetExpertMode(true);
    }
    ShowHighScore(LevelManager::EXPERT_MODE_LEVEL_NUMBER);
    ShowSelectedMode(true);
    PlayAudioClip("ButtonPositive");
    Core::Analytics::Dispatcher::SendEvent("expert_mode_pressed");
}

void StartScreen::OnNormalModePressed() {
    if (!s_expertMode) {
        return;
    }
    s_expertMode = false;
    ShowHighScore(LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    if (ThemeManager* themes = ThemeManager::Instance()) {
        themes->SetExpertMode(false);
    }
    ShowSelectedMode(false);
    PlayAudioClip("ButtonPositive");
}

void StartScreen::OnPlayPressed() {
    // Read at each press; this and OnSecondaryPlayPressed must stay opposites so that both modes
    // remain reachable.
    if (IsAdventureButtonProminent()) {
        OnAdventurePressed();
    } else {
        OnEndlessPressed();
    }
}

void StartScreen::OnSecondaryPlayPressed() {
    if (IsAdventureButtonProminent()) {
        OnEndlessPressed();
    } else {
        OnAdventurePressed();
    }
}

void StartScreen::OnEndlessPressed() {
    if (m_buttonPressed) {
        return;
    }
    m_buttonPressed = true;
    PlayAudioClip("ButtonPositive");
    // Chosen before the push, so the level is already set when the gameplay screen is brought up.
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->SetCurrentLevel(s_expertMode ? LevelManager::EXPERT_MODE_LEVEL_NUMBER
                                             : LevelManager::ENDLESS_MODE_LEVEL_NUMBER);
    }
    // Behind this screen while it slides away; this screen stays on the stack below the game.
    if (DorixScreenManager::PushScreen(DorixScreenManager::GAMEPLAY_SCREEN, true) == nullptr) {
        // No transition will come back to clear the guard.
        m_buttonPressed = false;
        return;
    }
    Core::Analytics::Dispatcher::SendEvent(
        "play_pressed", {{"level_number", s_expertMode ? LevelManager::EXPERT_MODE_LEVEL_NUMBER
                                                       : LevelManager::ENDLESS_MODE_LEVEL_NUMBER}});
}

void StartScreen::OnAdventurePressed() {
    if (m_buttonPressed) {
        return;
    }
    m_buttonPressed = true;
    PlayAudioClip("ButtonPositive");
    if (StartScreenFtueWidget* hint = m_startScreenFtueWidget.Get()) {
        hint->RemoveWidget();
    }
    using Core::Utils::SaveDataManager;
    // Read before the flag is saved below, so the event can go out only on the first adventure
    // press, and only if the mode had been explained by then. A first press without the
    // explanation saves the flag too, and the event is then never sent.
    if (SaveDataManager::GetBool(SaveKeys::Ftue::FTUE_CHALLENGE_MODE_EXPLAINED) &&
        !SaveDataManager::GetBool(SaveKeys::Ftue::FTUE_HAS_CLICKED_ADVENTURE_MODE)) {
        Core::Analytics::Dispatcher::SendEvent(
            "force_adventure_clicked",
            {{"sessions", SaveDataManager::GetInt(SaveKeys::Stats::SESSIONS_PLAYED_THIS_VERSION, 0)}});
    }
    SaveDataManager::SetBool(SaveKeys::Ftue::FTUE_HAS_CLICKED_ADVENTURE_MODE, true);
    Core::Analytics::Dispatcher::SendEvent("adventure_pressed");
    // Unlike the endless game, the map takes this screen's place on the stack. Null means no
    // transition began, so the guard is released for another try.
    if (DorixScreenManager::ReplaceScreen(DorixScreenManager::CHALLENGER_SCREEN) == nullptr) {
        m_buttonPressed = false;
    }
}

void StartScreen::OnShop() {
    if (m_buttonPressed) {
        return;
    }
    PlayAudioClip("ButtonPositive");
    m_buttonPressed = true;
    DorixScreenManager::PushScreen(DorixScreenManager::SHOP_SCREEN, true);
    Core::Analytics::Dispatcher::SendEvent("shop_pressed");
}

void StartScreen::OnSettingsPressed() {
    Core::Utils::PopupBase::ShowPopup<Core::Utils::PopupBase>(SETTINGS_POPUP);
}

void StartScreen::OnRateUsPressed() {
    PlayAudioClip("ButtonPositive");
    // The delay runs in a routine, so the press itself returns at once and the event is sent
    // without waiting.
    StartRoutine(OpenRatingPage());
    Core::Analytics::Dispatcher::SendEvent("rate_us_home_pressed");
}

Engine::Routine StartScreen::OpenRatingPage() {
    co_await Engine::WaitSeconds{RATE_US_DELAY};
    // Fetched after the wait and not before it, so no pointer is held across the delay.
    if (RateAppManager* rating = DorixRateAppManager::Instance()) {
        rating->GoToRateUsPage();
    }
}

void StartScreen::OnQuitPressed() {
    using Core::Localisation::TextManager;
    PlayAudioClip("ButtonNegative");
    // The game closes only from the callback and only on YES; every other answer leaves it
    // running.
    if (auto* popup =
            Core::Utils::PopupBase::ShowPopup<PopupYesNo>(PopupYesNo::TEMPLATE_PATH, [](int answer) {
                if (answer == PopupYesNo::YES) {
                    Engine::Application::Quit();
                }
            })) {
        popup->Init(TextManager::Get("StartScreen.QuitTitle"), TextManager::Get("StartScreen.QuitBody"));
    }
}

void StartScreen::OnSystemBackButtonPressed() {
    // A desktop window has no task to move to the back: the back key asks to quit, as the quit
    // button does, unless a popup is open.
    if (Core::Utils::PopupBase::IsTherePopupActive() || !IsActiveAndEnabled()) {
        return;
    }
    OnQuitPressed();
}

void StartScreen::TransitionedIn() {
    UI::Screen::TransitionedIn();
    // The transition is over, so the play, adventure and shop buttons may be used again.
    m_buttonPressed = false;
}

namespace {
constexpr const char* VIDEO_FOR_COINS_DESCRIPTION = "Free coins for video";
// The first check has no wait before it, so five checks fall at 0, 0.4, 0.8, 1.2 and 1.6 seconds.
constexpr int VIDEO_FOR_COINS_CHECKS = 5;
constexpr float VIDEO_FOR_COINS_CHECK_SECONDS = 0.4f;

// A server that is not initialised counts as no connection, the same as a reported network loss.
bool HasInternet() {
    return Tarvo::Server::IsInitialized() && Tarvo::Server::Instance() != nullptr &&
           !Tarvo::Server::Instance()->NetworkLoss();
}
} // namespace

int StartScreen::FreeCoinsForVideo() const {
    const auto settings = Settings();
    // Without settings the amount is 0, which the label, the event and the payment would all use,
    // since each asks here.
    return settings && settings->softCurrencySettings ? settings->softCurrencySettings->freeCoinsForVideo : 0;
}

void StartScreen::ShowVideoForCoins(bool show) {
    if (Engine::GameObject* button = m_coinsForAdsButton.Get()) {
        button->SetActive(show);
    }
    if (show) {
        if (Engine::Text* text = m_coinsForAdsText.Get()) {
            std::string label = Core::Localisation::TextManager::Get("StartScreen.FreeCoins");
            // The placeholder is three characters long, hence the 3. A text without it is shown
            // unchanged, as replacing at npos would throw.
            if (const std::size_t at = label.find("{0}"); at != std::string::npos) {
                label.replace(at, 3, CoinWidget::FormatNumber(FreeCoinsForVideo(), 4));
            }
            text->SetText(label);
        }
    }
}

Engine::Routine StartScreen::CheckVideoForCoins() {
    for (int check = 0; check < VIDEO_FOR_COINS_CHECKS; ++check) {
        if (check > 0) {
            co_await Engine::WaitSeconds{VIDEO_FOR_COINS_CHECK_SECONDS};
        }
        if (RewardedVideos::CanShow(RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS)) {
            ShowVideoForCoins(true);
            // One success ends the checks. If all five fail, the routine runs out and the button
            // stays hidden until the next activation.
            co_return;
        }
    }
}

void StartScreen::WatchVideoForCoins() {
    if (m_videoForCoinsShowing) {
        return;
    }
    // Tested before the video itself, so that a player without a connection gets the popup and
    // does not just see the button vanish.
    if (!HasInternet()) {
        Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
        return;
    }
    const auto settings = Settings();
    // The video may have gone since the button was shown, and without currency settings there is
    // no amount to pay; either way the offer is withdrawn.
    if (!RewardedVideos::CanShow(RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS) || !settings ||
        !settings->softCurrencySettings) {
        ShowVideoForCoins(false);
        return;
    }
    // Set before Show, so that a result delivered during the call still clears it afterwards and
    // the button is not left blocked.
    m_videoForCoinsShowing = true;
    // The result can come after the screen is gone, so the callback holds a Ref and checks it
    // instead of keeping a bare pointer.
    Engine::Ref<StartScreen> self(this);
    RewardedVideos::Show(
        [self](RewardedVideos::VideoResult result) {
            if (StartScreen* screen = self.Get()) {
                screen->HandleVideoForCoinsResult(static_cast<int>(result));
            }
        },
        RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS);
    Core::Analytics::Dispatcher::SendEvent(
        "watch_video_for_coins", {{"location", JsonValue("home")},
                                  {"amount", JsonValue(static_cast<std::int64_t>(FreeCoinsForVideo()))}});
}

void StartScreen::HandleVideoForCoinsResult(int result) {
    // Cleared for every result, including failures, or later presses would be ignored.
    m_videoForCoinsShowing = false;
    if (result == static_cast<int>(RewardedVideos::VideoResult::FailedNoInternet)) {
        Core::Utils::PopupBase::ShowPopup<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH);
    } else if (result == static_cast<int>(RewardedVideos::VideoResult::Finished)) {
        // Only a finished video pays.
        CoinAccount::Record(FreeCoinsForVideo(), VIDEO_FOR_COINS_DESCRIPTION);
    }
    // Asks again after each result, so the button stays only if another video can be shown.
    ShowVideoForCoins(RewardedVideos::CanShow(RewardedVideos::LOCATION_WATCH_VIDEO_FOR_COINS));
}

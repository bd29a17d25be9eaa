/*
 * Lists the pictures reached from the start screen, each as a scene name with steps tied to frame
 * numbers. HomeStage puts up the start screen and runs a step when its frame comes, so a scene
 * here only says what to press or open and, where needed, what to prepare beforehand. The steps
 * look up the live screen or popup at the moment they run, because none of it exists at
 * registration. Where a lookup is checked and finds nothing, the step does nothing and the picture
 * shows whatever is already up.
 */
#include "tools/dorix-shot/HomeShots.h"

#include "economy/PopupSpendCoins.h"
#include "engagement/PopupDailyBonus.h"
#include "engagement/PopupWhatsNewShuffle.h"
#include "engagement/PopupWhatsNewValentine.h"
#include "engagement/RatingWidget.h"
#include "engagement/StartScreen.h"
#include "engine/SceneManager.h"
#include "gameplay/ChallengeScreen.h"
#include "gameplay/LevelManager.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/DorixServer.h"
#include "shell/DorixScreenManager.h"
#include "shell/FullScreenLoading.h"
#include "shell/GodMessagePopup.h"
#include "shell/PopupBase.h"
#include "shell/PopupNoConnection.h"
#include "shell/PopupPausedAfterSoftReset.h"
#include "shell/PopupYesNo.h"
#include "shell/TextManager.h"
#include "tests/support/DailyRollOffer.h"
#include "tools/dorix-shot/HomeStage.h"

#include <memory>
#include <vector>

namespace {

using Core::Utils::PopupBase;

// Thirteen adventure levels beaten with one to three stars each.
void BeatThirteenLevels() {
    LevelManager* levels = LevelManager::Instance();
    // Levels 0 to 12. The stars go round in threes: level 0 gets 1, level 1 gets 2, level 2 gets
    // 3, level 3 gets 1 again, and level 12 ends on 1.
    for (int level = 0; level < 13; ++level) {
        // Completing takes stars but no level number, so the level has to be made current first.
        // Level 12 is the last one selected here.
        levels->SetCurrentLevel(level);
        levels->SetCurrentLevelComplete(1 + level % 3);
    }
}

// Used as a step at frame 0, when HomeStage has just pushed the start screen, so the map comes on
// top of it.
void OpenMap() {
    DorixScreenManager::PushScreen(DorixScreenManager::CHALLENGER_SCREEN, false);
}

// The type and the path are given separately, so a caller must pair a popup with its own
// TEMPLATE_PATH. Callers that go on to fill the popup check the result for null first.
template <class Popup>
Popup* Show(const char* path) {
    return PopupBase::ShowPopup<Popup>(path);
}

} // namespace

void HomeShots::Register() {
    // No steps at all: the start screen itself is the picture.
    HomeStage::Register("Shots/StartScreen", {});
    // The prepare argument has to be spelled out as null here to reach the language behind it.
    HomeStage::Register("Shots/StartScreen.ar", {}, nullptr, "ar-EG");
    // The levels are beaten in the prepare step, ahead of the start screen and the map, so the map
    // opens with the progress already there.
    HomeStage::Register("Shots/AdventureMap", {{0, OpenMap}}, BeatThirteenLevels);
    // The prompt on the map after a level, four stars picked.
    HomeStage::Register("Shots/RatingPrompt",
                        {{0, OpenMap},
                         {60,
                          [] {
                              // The map was opened at frame 0 and is looked up again here. Both
                              // the map and its reference to the widget may be empty, so each is
                              // checked.
                              if (auto* map = Engine::SceneManager::FindFirstActive<ChallengeScreen>()) {
                                  if (RatingWidget* rating = map->m_ratingWidget.Get()) {
                                      rating->Show();
                                  }
                              }
                          }},
                         {100,
                          [] {
                              // This searches for the widget itself among the active objects, so
                              // it relies on the step at frame 60 having shown it. The 40 frames
                              // between leave the prompt time to come in before the star is
                              // pressed.
                              if (auto* rating = Engine::SceneManager::FindFirstActive<RatingWidget>()) {
                                  rating->OnStarPressed(4);
                              }
                          }}},
                        BeatThirteenLevels);
    HomeStage::Register("Shots/PopupSettings",
                        {{0, [] {
                              // Goes through the start screen's own button handler instead of
                              // opening the popup by its path.
                              if (auto* start = Engine::SceneManager::FindFirstActive<StartScreen>()) {
                                  start->OnSettingsPressed();
                              }
                          }}});
    // The dice rolled, the coins not yet collected.
    HomeStage::Register(
        "Shots/PopupDailyBonus",
        {{0, [] { PopupDailyBonus::CheckForDailyBonusPopup(PopupDailyBonus::Locations::START_SCREEN); }},
         {40,
          [] {
              // The roll is pressed 40 frames after the popup was asked for. If the check at frame
              // 0 opened none, there is nothing to press; the prepare step below sets up the offer
              // before that check runs.
              if (auto* daily = Engine::SceneManager::FindFirstActive<PopupDailyBonus>()) {
                  daily->OnRollPressed();
              }
          }}},
        TestSupport::OfferDailyRoll);
    HomeStage::Register("Shots/WhatsNewValentine", {{0, [] {
                                                         if (auto* popup = Show<PopupWhatsNewValentine>(
                                                                 PopupWhatsNewValentine::TEMPLATE_PATH)) {
                                                             // Showing the popup does not fill it, so Init
                                                             // follows once it exists.
                                                             popup->Init();
                                                         }
                                                     }}});
    HomeStage::Register("Shots/WhatsNewShuffle", {{0, [] {
                                                       if (auto* popup = Show<PopupWhatsNewShuffle>(
                                                               PopupWhatsNewShuffle::TEMPLATE_PATH)) {
                                                           popup->Init();
                                                       }
                                                   }}});
    // Enough coins for a skin, the first time.
    HomeStage::Register("Shots/PopupSpendCoins",
                        {{0, [] { Show<PopupSpendCoins>(PopupSpendCoins::TEMPLATE_PATH); }}});
    HomeStage::Register("Shots/PopupNoConnection",
                        {{0, [] {
                              if (auto* popup = Show<PopupNoConnection>(PopupNoConnection::TEMPLATE_PATH)) {
                                  popup->Init("");
                              }
                          }}});
    // Opened through the popup's own entry point and not through Show, so whatever that checks
    // first applies here too.
    HomeStage::Register("Shots/PopupPausedAfterSoftReset",
                        {{0, [] { PopupPausedAfterSoftReset::TryToShow(); }}});
    // A message the back end sends to every player.
    HomeStage::Register("Shots/GodMessage",
                        {{0, [] {
                              using UI::Popups::GodMessagePopup;
                              if (auto* popup = Show<GodMessagePopup>(GodMessagePopup::TEMPLATE_PATH)) {
                                  // The message is given as finished text and not as text keys, so
                                  // it does not follow the language of the scene.
                                  popup->Init("Servers resting", "We are tidying up the leaderboards tonight "
                                                                 "from 2 to 3. Your game is safe.");
                              }
                          }}});
    // The forced update, as the back end's answer opens it: the yes/no popup with one button.
    HomeStage::Register("Shots/ForceUpdate",
                        {{0, [] {
                              using Core::Localisation::TextManager;
                              // The texts are looked up inside the step. At registration the text
                              // manager is not yet set up; HomeStage initialises it before the
                              // steps of frame 0.
                              if (auto* popup = Show<PopupYesNo>(PopupYesNo::TEMPLATE_PATH)) {
                                  // Each call returns the popup, which lets the setup be chained.
                                  // Init gets a title, a body and the text of the one button that
                                  // stays.
                                  popup
                                      ->Init(TextManager::Get(DorixServer::UPDATE_TITLE_KEY),
                                             TextManager::Get(DorixServer::UPDATE_BODY_KEY),
                                             TextManager::Get(DorixServer::UPDATE_BUTTON_KEY))
                                      ->HideNoButton()
                                      ->NotAutoClose();
                              }
                          }}});
    // A request the player waits for, its spinner over everything.
    HomeStage::Register("Shots/FullScreenLoading",
                        {{0, [] { UI::FullScreenLoading::Instance()->RequestSent(); }}});
}

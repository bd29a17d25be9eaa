/*
 * Turns the score of a finished game into XP through one game-over subscription, which s_installed
 * keeps from being added twice.
 */
#include "economy/XPGameRewards.h"

#include "economy/XPBar.h"
#include "economy/XPManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"

#include <cmath>

namespace {

// The owner of the game-over handler.
const int s_owner = 0;
bool s_installed = false;

using GameOverHandler = Core::Events::Delegate<bool, ScoreBar::GameoverLocation>;

void OnGameOver(bool, ScoreBar::GameoverLocation) {
    const GameplayScreen* screen = GameplayScreen::GetCurrent();
    const ScoreBar* score = screen != nullptr ? screen->GetScoreBar() : nullptr;
    Core::XP::XPManager* xp = Core::XP::XPManager::Instance();
    if (score == nullptr || xp == nullptr) {
        return;
    }
    const auto settings = XPBar::CurrentSettings();
    if (settings && !settings->xpSystemOn) {
        return;
    }
    if (const int amount = XPGameRewards::XPForScore(score->Score(), settings ? settings->xpModifier : 0.0f);
        amount > 0) {
        xp->GiveXP(amount);
    }
}

} // namespace

int XPGameRewards::XPForScore(int score, float xpModifier) {
    // A modifier of 0 or less counts as 1: score 120 gives 120 with 0 and 180 with 1.5.
    const float scaled = static_cast<float>(score) * (xpModifier > 0.0f ? xpModifier : 1.0f);
    // Halves round away from zero: 3 at 0.5 scales to 1.5 and gives 2. 1 at 0.25 gives 0, and the
    // handler then awards nothing.
    return scaled > 0.0f ? static_cast<int>(std::lround(scaled)) : 0;
}

void XPGameRewards::Install() {
    if (s_installed) {
        return;
    }
    s_installed = true;
    GameplayEvents::GameOver.Subscribe(GameOverHandler::FromFunction(&s_owner, &OnGameOver));
}

void XPGameRewards::Uninstall() {
    if (!s_installed) {
        return;
    }
    s_installed = false;
    // Carries the owner address used in Install but no function, so the owner is what ties the two
    // calls together.
    GameplayEvents::GameOver.Unsubscribe(GameOverHandler::FromFunction(&s_owner, nullptr));
}

/*
 * Stages the end of a game for four scenes that share one stage class and differ in the moment
 * they picture and in language. Each registration hands over a function that fills the stage's
 * fields, among them a prepare step that puts the offers into the settings. Stage then drives the
 * game by frame number: a stuck board and a score first, then either an undo press or the
 * out-of-moves event, and for the widgets scene the two steps that lead on to the panel.
 */
#include "tools/dorix-shot/GameOverShots.h"

#include "economy/RewardedVideos.h"
#include "engagement/PopupShareMoment.h"
#include "gameplay/GameOverHalloweenDoubleDorixWidget.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "tools/dorix-shot/BoardStage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using SoftCurrency = DorixServerObjects::DorixGameSettings::SoftCurrencySettings;

// Every video ready (none is ever shown here), coins per points, and the double-coins offer always
// drawn on the game-over panel; with videoUndo the undo is paid with a video.
void OfferEverything(bool videoUndo) {
    RewardedVideos::CanShowUserRequestedAd = [](const std::string&) { return true; };
    GameplayScreen::s_hasInternet = [] { return true; };
    auto& settings = *DorixGameSettingsManager::Instance()->GetGameSettings();
    settings.coinShop->pointsPerCoin = 10.0f;
    // Only a missing block is created. One that is already there keeps its other values, and just
    // its game-over probabilities are replaced below.
    if (!settings.softCurrencySettings) {
        settings.softCurrencySettings = std::make_shared<SoftCurrency>();
    }
    auto step = std::make_shared<SoftCurrency::CoinThreshold>();
    step->appearanceProb = 100;
    step->prob2x = 1;
    auto probabilities = std::make_shared<SoftCurrency::GameOverProbabilities>();
    probabilities->coinThresholds = std::vector<Tarvo::ServerRecord<SoftCurrency::CoinThreshold>>{step};
    settings.softCurrencySettings->gameOverProb = probabilities;
    // For the other moments the undo setting stays as it was loaded.
    if (videoUndo) {
        settings.undoUsesCoins = false;
    }
}

class GameOverStage final : public BoardStage {
public:
    enum class Moment { OUT_OF_MOVES, GAME_OVER_WIDGETS, UNDO_CONFIRMATION };
    Moment m_moment = Moment::OUT_OF_MOVES;

protected:
    void Stage(GameplayScreen& screen, GridCreator& grid, int frame) override {
        if (frame == 2) {
            // No line makes ten and nothing else fits the tray.
            Lay(grid, {"46..2", "13353", "642.3", ".5.3.", "66.54"});
            GameplayEvents::SendAddToScoreEvent(137);
        } else if (frame == 4 && m_moment == Moment::UNDO_CONFIRMATION) {
            // This case has to stand before the plain frame 4 case, which would otherwise end the
            // game instead of pressing undo.
            screen.OnUndoPressed();
        } else if (frame == 4) {
            GameplayEvents::SendNoMovesLeftEvent();
        } else if (frame == 8 && m_moment == Moment::GAME_OVER_WIDGETS) {
            screen.OnNoThanksPressed();
        } else if (frame == 12 && m_moment == Moment::GAME_OVER_WIDGETS) {
            // The share moment closed, as a tap beside it does; the team's score has arrived.
            Dorix::PopupShareMoment::HidePopup();
            // The widget is filled before it is made active, so it does not appear without its
            // value. With no widget on the screen the step does nothing.
            if (GameOverHalloweenDoubleDorixWidget* seasonal = screen.m_gameOverDoubleDorixHalloween.Get()) {
                seasonal->Configure(9);
                seasonal->GetGameObject()->SetActive(true);
            }
        }
    }
};

void RegisterShot(const char* scene, GameOverStage::Moment moment, const char* languageTag = "en-GB") {
    // The language tag is captured as a pointer, not as text, so it must outlive the registration.
    // The string literals passed here do.
    BoardStage::Register<GameOverStage>(scene, [moment, languageTag](GameOverStage& stage) {
        stage.m_moment = moment;
        stage.m_languageTag = languageTag;
        stage.m_highScore = 212;
        stage.m_prepare = [moment] { OfferEverything(moment == GameOverStage::Moment::UNDO_CONFIRMATION); };
    });
}

} // namespace

void GameOverShots::Register() {
    RegisterShot(OUT_OF_MOVES, GameOverStage::Moment::OUT_OF_MOVES);
    RegisterShot(GAME_OVER_WIDGETS, GameOverStage::Moment::GAME_OVER_WIDGETS);
    RegisterShot(UNDO_CONFIRMATION, GameOverStage::Moment::UNDO_CONFIRMATION);
    RegisterShot(UNDO_CONFIRMATION_AR, GameOverStage::Moment::UNDO_CONFIRMATION, "ar-EG");
}

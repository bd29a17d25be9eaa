#pragma once

namespace Engine {
class GameObject;
}
class GameplayScreen;

// The parts of the gameplay screen's game-over panel around its score: the try-again choice (the
// continue and no-thanks buttons, or the countdown button) and the offers shown under the card.
namespace GameOverTemplate {

// Inside the panel's card; sets the screen's try-again fields.
void BuildTryAgainChoice(GameplayScreen* screen, Engine::GameObject* card);
// Under the panel's card, over its backdrop; sets the screen's widget fields.
void BuildOffers(GameplayScreen* screen, Engine::GameObject* panelRoot);
// Over the whole screen, built last: the adventure target banner and the cover of the way home.
void BuildScreenCovers(GameplayScreen* screen, Engine::GameObject* screenRoot);

} // namespace GameOverTemplate

#pragma once

namespace Engine {
class GameObject;
}
class GameplayScreen;

// The first-time tutorial's views, the special-cell explainer, the update message and the undo button
// of the gameplay screen.
class TutorialTemplate {
public:
    // Adds them to the screen's root (above the board, below the screen's own panels).
    static void Build(GameplayScreen* screen, Engine::GameObject* root);

    TutorialTemplate() = delete;
};

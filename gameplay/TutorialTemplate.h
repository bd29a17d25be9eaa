#pragma once

#include <vector>

namespace Engine {
class GameObject;
class RectTransform;
} // namespace Engine
class DiceGroupTray;
class GameplayScreen;

// The first-time tutorial's views, the special-cell explainer, the update message, the rotate tutorial
// and the undo button of the gameplay screen, and the tray's paid-rotation widgets.
class TutorialTemplate {
public:
    // Adds them to the screen's root (above the board, below the screen's own panels).
    static void Build(GameplayScreen* screen, Engine::GameObject* root);
    // A paid-rotation widget in parent over each tray slot (at the slot's place), handed to the tray.
    static void BuildRotationWidgets(DiceGroupTray* tray, const std::vector<Engine::RectTransform*>& slots,
                                     Engine::GameObject* parent);

    TutorialTemplate() = delete;
};

#pragma once

#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "gameplay/LevelManager.h"

#include <functional>
#include <initializer_list>
#include <string>

class GameplayScreen;
class GridCreator;

// The gameplay screen staged for a picture, shared by every board scene: the managers set up as the
// boot would (singletons only come to life outside a scene build), the screen opened under a canvas
// of its own, then the scene's script played frame by frame once the board exists.
class BoardStage : public Core::Utils::BaseBehaviour {
public:
    int m_level = LevelManager::ENDLESS_MODE_LEVEL_NUMBER;
    std::string m_languageTag = "en-GB";
    int m_seed = 11;
    // Only a first game teaches.
    bool m_tutorialDone = true;
    // The endless best score the player has behind them; 0 for none.
    int m_highScore = 0;
    // Runs once the managers exist, before the screen is built (a skin to wear, a setting to change).
    std::function<void()> m_prepare;

    // Rows top first: '.' an empty cell, a digit a die of that number. Cells that already hold a die
    // or a special cell keep it.
    static void Lay(GridCreator& grid, std::initializer_list<const char*> rows);

    // The scene's stage under that name: configure sets its fields before it starts.
    template <class Stage>
    static void Register(const std::string& scene, std::function<void(Stage&)> configure = nullptr) {
        Engine::SceneManager::RegisterScene(scene, [configure] {
            auto* stage = Engine::GameObject::Create("BoardStage")->AddComponent<Stage>();
            if (configure) {
                configure(*stage);
            }
        });
    }

protected:
    void OnStarted() override;
    void OnFrame() override;
    // Frame 1 is the first with a board.
    virtual void Stage(GameplayScreen& screen, GridCreator& grid, int frame) = 0;

private:
    Engine::Ref<Engine::GameObject> m_screen;
    int m_frame = 0;
};

#pragma once

#include "core/BaseBehaviour.h"
#include "core/BucketKeyTable.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "shell/DorixScreenManager.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {
class Animator;
class Canvas;
} // namespace Engine
class DiceGroup;
class DiceGroupTray;
class GridCreator;
class GridPiece;
class UndoButton;

// The first-time tutorial on the endless board, and the explainers of the special cells.
//
// On the first endless game the tray holds three preset pieces and seven steps teach placing a piece,
// a line of ten and an undo. The tutorial's steps, by trigger (step before -> after):
//   0 -> 1 GridHasChanged: the piece of slot 1 is on the board.
//   1 -> 2 a press: the single die of slot 0 is offered, on one free cell.
//   2 -> 3 GridHasChanged: the die is down; the line of ten waits.
//   3 -> 4 a press: the freeze lifts and the line clears.
//   4 -> 5 TurnComplete: the board is saved as undo slot 0, slot 2's piece is offered.
//   5 -> 6 TurnStarted: the piece is down (and frozen); the undo button lights up.
//   6 -> 7 Undo: the freeze lifts; the piece is back in the tray.
//   7 -> 8 a press: the tutorial is done. Every TurnComplete at 7 turns the undo button off again.
class FTUE : public Core::Utils::BaseBehaviour {
public:
    static constexpr int NUM_TRAY_GROUPS = 3;
    static constexpr const char* SEEN_KEY = SaveKeys::Unregistered::SEEN;
    static constexpr const char* ANIM_EMPTY = "Empty";
    static constexpr std::array<const char*, 7> ANIM_STEPS = {"Step1-1", "Step2-1", "Step3-1", "Step4-1",
                                                              "Step5-1", "Step6-1", "Step7-1"};
    static constexpr int LAST_STEP = 8;
    // Seconds between a special cell's first build and its explainer.
    static constexpr float EXPLAINER_DELAY = 0.2f;
    static constexpr const char* SFX_BUTTON_POSITIVE = "ButtonPositive";

    // The preset tray, per slot, in the piece state format.
    static constexpr std::array<const char*, NUM_TRAY_GROUPS> PRESET_TRAY = {
        R"({"shape":0,"diceNumbers":[3],"rotation":0})",
        R"({"shape":2,"diceNumbers":[4,3,4],"rotation":3})",
        R"({"shape":1,"diceNumbers":[2,6],"rotation":1})",
    };

    // The special-cell kinds that have an explainer, in the order of the panels.
    enum class Panel { NUMBER_BLOCKER, BLOCKER, RE_ROLL, SHIFTER, DEATH, WARP, COUNT };
    struct PanelInfo {
        const char* effectName;
        const char* analyticsEvent;
    };
    static constexpr std::array<PanelInfo, static_cast<std::size_t>(Panel::COUNT)> PANELS = {{
        {"number_blocker", "number_blocker_tutorial_played"},
        {"blocker", "blocker_tutorial_played"},
        {"re_roll", "reroll_tutorial_played"},
        {"shifter", "shifter_tutorial_played"},
        {"death", "burn_tutorial_played"},
        {"warp", "warp_tutorial_played"},
    }};

    // While set, the board holds turn processing and ten detection.
    static bool FreezeGameplay() { return s_freezeGameplay; }
    // The tutorial would run on a board of this level now.
    static bool IsDue(int levelNumber);

    // The gameplay screen's first frame.
    void TryBeginFTUE();
    // The board built a special cell.
    void CheckSeenBlockType(GridPiece* cell);
    // The board met a special cell it cannot build: the game needs an update.
    void ShowUpgradeMessage();
    // The update message's button: the store page, then the adventure map.
    void UpgradeOkay();
    // The explainer's button.
    void OnButtonPress();

    int GetCurrentStep() const { return m_currentTutorial; }
    bool IsStarted() const { return m_started; }
    bool IsExplainerShowing() const;
    // The effect name whose panel shows, or "" (also while the explainer is hidden).
    std::string GetShownPanel() const;

    // Scene references, set by the template.
    void SetUpgradePopup(Engine::GameObject* popup) { m_upgradePopup = popup; }
    void SetChallengeScreenPrefab(DorixScreenManager::Screen screen) { m_challengeScreenPrefab = screen; }
    void SetGrid(GridCreator* grid);
    void SetUndoButton(UndoButton* undo);
    void SetExplainer(Engine::GameObject* popup, std::array<Engine::GameObject*, PANELS.size()> panels);
    void SetTutorialView(Engine::GameObject* view) { m_tutorialView = view; }
    void SetAnimator(Engine::Animator* animator);
    // The view shown for a step state (and hidden for every other).
    void SetStepView(std::string state, Engine::GameObject* view);

    static inline bool s_freezeGameplay = false;

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    void HandleGridHasChanged();
    void HandleTurnComplete();
    void HandleTurnStarted();
    void HandleUndo(int undoLevel);
    void HandleEffectPressed(std::string effectName);
    void HandlePointerPressed();
    Engine::Routine EnableUndoAfterTurnStart();
    Engine::Routine DisableUndoAfterTurnComplete();
    void WritePresetTray();
    void PutPresetInTray();
    void ShowExplainer(const std::string& effectName);
    void ShowPendingExplainer();
    void Play(std::string_view state);
    // A highlight over the object: it draws above the tutorial's dark overlay.
    Engine::Canvas* Highlight(Engine::GameObject* object);
    void RemoveHighlights();
    DiceGroup* PieceInSlot(int slot) const;
    void SetSlotDisabled(int slot, bool disabled);
    void FreeCells(std::initializer_list<std::pair<int, int>> cells);
    void DisableBoard(bool disabled);
    void SetUndoEnabled(bool enabled);

    DorixScreenManager::Screen m_challengeScreenPrefab = DorixScreenManager::CHALLENGER_SCREEN;
    Engine::Ref<Engine::GameObject> m_upgradePopup;
    Engine::Ref<GridCreator> m_grid;
    Engine::Ref<UndoButton> m_undo;
    Engine::Ref<Engine::GameObject> m_newGridEffectPopUp;
    std::array<Engine::Ref<Engine::GameObject>, PANELS.size()> m_panels;
    Engine::Ref<Engine::GameObject> m_tutorialView;
    Engine::Ref<DiceGroupTray> m_tray;
    Engine::Ref<Engine::Canvas> m_killMe;
    std::vector<Engine::Ref<Engine::Canvas>> m_highlights;
    Engine::Ref<Engine::Animator> m_animator;
    std::vector<std::pair<std::string, Engine::Ref<Engine::GameObject>>> m_stepViews;
    // The explainers queued by the board's build, shown one at a time after the delay.
    std::vector<std::string> m_pendingExplainers;
    int m_currentTutorial = 0;
    // The frame the current step began.
    int64_t m_stepFrame = -1;
    bool m_completed = true;
    bool m_started = false;
    // The four tutorial handlers are subscribed.
    bool m_listening = false;
};

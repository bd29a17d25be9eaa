#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Vector2.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DorixServerObjects {
class DorixGameSettings;
class LevelSettings;
} // namespace DorixServerObjects
namespace UI {
class UIAnimator;
}
class Dice;
class DiceGroupTray;
class GridCreator;
class GridPiece;

// One piece in a tray slot: a single die, a pair or an L-shaped trio.
class DiceGroup : public Core::Utils::BaseBehaviour {
public:
    enum class Shape { SINGLE = 0, DOUBLE = 1, L_SHAPE = 2, NUM = 3 };

    static constexpr float TWEEN_TO_TRAY_TIME = 0.2f;
    // Screen pixels a press may move before it becomes a drag.
    static constexpr float GRAB_THRESHOLD = 0.1f;
    static constexpr float ROTATION_TIME = 0.25f;
    static constexpr const char* ANIM_DICESCALEUP = "DiceScaleUp";
    static constexpr const char* ANIM_DICESCALEDDOWN = "DiceScaledDown";
    static constexpr const char* ANIM_DICESCALEDUP = "DiceScaledUp";
    static constexpr const char* ANIM_DICESCALEDOWN = "DiceScaleDown";
    static constexpr const char* ANIM_DEFAULT = "Default";
    // How far above the pointer a dragged piece rides, in cell heights, so the finger does not hide it.
    static constexpr float DRAG_LIFT = 0.75f;

    // The neighbours of the anchor cell that a piece also covers.
    struct PopulatedSpaces {
        bool left = false;
        bool right = false;
        bool up = false;
        bool down = false;

        // One byte each: bits 0-7 left, 8-15 right, 16-23 up, 24-31 down.
        std::uint32_t Pack() const;
        static PopulatedSpaces Unpack(std::uint32_t packed);
        bool operator==(const PopulatedSpaces&) const = default;
    };

    // What the tray save and the tutorial presets keep of a piece.
    struct State {
        int shape = static_cast<int>(Shape::NUM);
        // One number per die in die order; absent until the numbers are known.
        std::optional<std::vector<int>> diceNumbers;
        int rotation = -1;
        int coloringRotation = -1;
        bool rotateEnabled = false;

        // The keys in member order; absent numbers are left out.
        std::string ToJson() const;
        // Absent keys keep their defaults. None for a text that is not such an object, or that holds a
        // shape without dice, a rotation or number out of range, or a number count that does not match
        // the shape.
        static std::optional<State> FromJson(std::string_view json);

        bool operator==(const State&) const = default;
    };

    using ShapeWeights = std::array<float, 3>;

    static int DiceCount(int shape);
    // The cells besides the anchor that a shape covers in a rotation; nothing for a single, a piece
    // without shape and a rotation outside 0-3.
    static PopulatedSpaces GetPopulatedSpacesFor(int shape, int rotation);

    // The shape weights of a level after the lives and the dynamic difficulty. A missing level weighs
    // nothing.
    static ShapeWeights GetShapeWeights(const DorixServerObjects::LevelSettings* level, int levelNumber,
                                        const DorixServerObjects::DorixGameSettings& settings,
                                        float livesDifficulty, int score);
    // The shape that the uniform value v in [0, 1] picks; only positive weights can be picked, and with
    // none the piece is a single die. Never NUM.
    static Shape PickShape(const ShapeWeights& weights, float v);
    // A new state with a shape drawn for the current level at the given score, from the shared random
    // source.
    static State GenerateState(int score);

    // Builds the piece in its slot from the state, or from a fresh draw without one.
    void CreateShape(GridCreator* grid, DiceGroupTray* tray, int traySlotId, std::optional<State> state);
    // The state with the dice's current numbers: the piece's own record.
    State& GetState();
    PopulatedSpaces GetPopulatedSpaces() const { return GetRotatedPopulatedSpaces(m_state.rotation); }
    PopulatedSpaces GetRotatedPopulatedSpaces(int rotation) const {
        return GetPopulatedSpacesFor(m_state.shape, rotation);
    }

    // A quarter turn when no piece is dragged, rotation is allowed and none runs.
    bool TryRotate();
    void Rotate();
    bool IsRotating() const { return m_rotationTimer > 0.0f; }
    // The settings offer rotation for pieces of more than one die once the tutorial is done.
    bool CanRotate() const;
    bool IsRotateAllowed() const { return m_state.rotateEnabled; }
    void AllowRotate() { m_state.rotateEnabled = true; }
    void DisableRotate() { m_state.rotateEnabled = false; }

    void MoveBackToTray();
    // Pieces sit scaled down in the tray and grow when picked up.
    void SetShuffleScaleEnabled(bool enabled);
    void SetAnimator(UI::UIAnimator* animator);
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    bool IsDisabled() const { return m_disabled; }
    int GetTraySlotId() const { return m_traySlotId; }
    std::string GetDicePrefab() const;
    void DeleteDice();
    // The pointer is inside the piece's rectangle.
    bool IsInBounds() const;
    const std::vector<Engine::Ref<Dice>>& GetDice() const { return m_dice; }
    bool IsHome() const { return m_home; }
    bool IsSelected() const { return m_selected; }
    static bool IsSelectionInProgress() { return s_selectionInProgress; }

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    // Appends a die; forced dice draw no blank while the blank-dice rule holds.
    Dice* CreateDice(bool force);
    bool ForceNumbers() const;
    // The die positions of a rotation, in the piece's own units.
    std::vector<Engine::Vector2> LayoutFor(int rotation) const;
    void PlaceDice(bool animate);
    void UpdateSize();
    void HandleRelease();
    void PlayState(const char* name);
    Engine::Routine TweenToTray();
    // The shape of the return move over 0..1.
    static float TweenToTrayCurve(float t);

    Engine::Ref<UI::UIAnimator> m_animator;
    std::vector<Engine::Ref<Dice>> m_dice;
    Engine::Ref<GridCreator> m_grid;
    Engine::Ref<DiceGroupTray> m_tray;
    float m_spacing = 0.0f;
    Engine::Vector2 m_cellSize{100.0f, 100.0f};
    bool m_selected = false;
    bool m_tweeningBack = false;
    bool m_home = true;
    bool m_disabled = false;
    bool m_shuffleScaleEnabled = false;
    State m_state;
    int m_traySlotId = 0;
    bool m_dragging = false;
    Engine::Vector2 m_initDragPos;
    float m_rotationTimer = 0.0f;
    std::vector<Engine::Vector2> m_targetPositions;

    static inline bool s_selectionInProgress = false;
};

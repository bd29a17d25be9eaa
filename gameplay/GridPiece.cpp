/*
 * One cell of the board, which holds at most one die and may carry an effect that blocks, shifts
 * or adds to the line value. Cells are linked to their neighbours, and totals, shifts and sweeps
 * all walk those links. SetDice takes a die in and OnFrame then moves it to the centre when it is
 * animated, while a shift hands the same die from cell to cell. A sweep passes along a line one
 * cell at a time and calls its callback at the last one. All cells share one count of the dice on
 * the board, so each path that adds or removes a die has to keep it in step.
 */
#include "gameplay/GridPiece.h"

#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/NextFrame.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/WaitSeconds.h"
#include "engine/WaitUntil.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/BlockerEffect.h"
#include "gameplay/Dice.h"
#include "gameplay/Effect.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/LevelBlockTemplateExtensions.h"
#include "shell/UIAnimator.h"

#include <algorithm>
#include <vector>

namespace {

// A die of the current skin under that parent; a plain die when the skin has no template.
Dice* CreateSkinDie(Engine::GameObject* parent) {
    ThemeManager* themes = ThemeManager::Instance();
    const auto skin = themes != nullptr ? themes->GetCurrentDiceSkinOrDefault() : nullptr;
    if (skin && Engine::Resources::HasTemplate(skin->dicePrefab)) {
        if (Engine::GameObject* object = Engine::Resources::Instantiate(skin->dicePrefab, parent)) {
            if (Dice* die = object->GetComponent<Dice>()) {
                return die;
            }
            // A template without a Dice component is of no use here; its instance goes at once so
            // that the parent keeps no stray child beside the plain die made below.
            Engine::Object::DestroyImmediate(object);
        }
    }
    return Engine::RectTransform::Create("Dice", parent)->GetGameObject()->AddComponent<Dice>();
}

} // namespace

GridPiece::GridPiece() = default;
GridPiece::~GridPiece() = default;

// Gives the cell its board, index and effect, replacing any earlier effect after its Cleanup.
// False means that the cell has no effect, either because there is no template or because none was
// created for it; the board and index are set even then.
bool GridPiece::Initialize(GridCreator* board,
                           std::shared_ptr<const DorixServerObjects::LevelBlockTemplate> blockTemplate,
                           int index) {
    if (m_effect) {
        m_effect->Cleanup();
    }
    m_effect = blockTemplate ? LevelBlockTemplateExtensions::CreateEffect(*blockTemplate) : nullptr;
    m_gridCreator = board;
    m_gridIndex = index;
    if (!m_effect) {
        return false;
    }
    m_effect->Initialize(this, std::move(blockTemplate));
    // Runs after the effect's own Initialize, so the view callback is handed an effect that is
    // already set up.
    if (m_effectView) {
        m_effectView(*this, *m_effect);
    }
    return true;
}

void GridPiece::SetNeighbour(Direction direction, GridPiece* cell) {
    if (direction != Direction::NONE) {
        m_neighbourGridPieces[static_cast<std::size_t>(direction)] = cell;
    }
}

GridPiece* GridPiece::GetNeighbour(Direction direction) const {
    return direction == Direction::NONE ? nullptr
                                        : m_neighbourGridPieces[static_cast<std::size_t>(direction)].Get();
}

// A blocker is never empty, even though it holds no die, so testing for a die alone is not enough
// to know that a cell is free.
bool GridPiece::IsEmpty() const {
    return !m_dice && !IsBlocker();
}

bool GridPiece::IsBlocker() const {
    // The cast of a null pointer gives null, so a cell without an effect is simply not a blocker.
    return dynamic_cast<const BlockerEffect*>(m_effect.get()) != nullptr;
}

Engine::RectTransform* GridPiece::GetDiceContainer() const {
    if (Engine::RectTransform* container = m_diceContainer.Get()) {
        return container;
    }
    return Engine::RectTransform::Of(GetGameObject());
}

// Takes over an existing die, moving it under this cell's container. Null only drops the
// reference: the die object is not destroyed and the shared count does not change, which is why
// DestroyDice does both itself.
void GridPiece::SetDice(Dice* die, bool setByEffect, bool animate) {
    m_dice = die;
    if (die == nullptr) {
        return;
    }
    die->SetGridPiece(this);
    Engine::RectTransform* rect = Engine::RectTransform::Of(die->GetGameObject());
    // The screen position is read before the new parent and anchors are set and put back
    // afterwards, so the die does not jump and a slide starts from where the player last saw it.
    const Engine::Vector2 onScreen = rect->GetPosition();
    die->GetGameObject()->SetParent(GetDiceContainer()->GetGameObject());
    rect->SetAnchors(Engine::Vector2::Half(), Engine::Vector2::Half());
    rect->SetPosition(onScreen);
    m_diceSetThisTurn = true;
    m_setByEffect = setByEffect;
    // A die moved by an effect was counted when it was first placed, so counting it again here
    // would make the total drift upwards with every shift.
    if (!setByEffect) {
        ++s_diceOnGrid;
    }
    if (animate) {
        // Drawn above the board while it slides in.
        Engine::Canvas* layer = die->GetGameObject()->GetComponent<Engine::Canvas>();
        if (layer == nullptr) {
            layer = die->GetGameObject()->AddComponent<Engine::Canvas>();
        }
        layer->SetOverrideSorting(true);
        layer->SetSortingOrder(CANVAS_SORTING_ORDER_MOVING_DICE);
        m_sliding = true;
        m_slideTimer = 0.0f;
        // Measured under the new parent, so the slide is a plain move from this offset to zero.
        m_slideStart = rect->GetLocalPosition();
    } else {
        m_sliding = false;
        rect->SetAnchoredPosition(Engine::Vector2::Zero());
    }
}

// Puts the die at the centre of the cell and leaves the removal of its sorting layer to OnFrame.
// The flag is cleared even when the die has gone, so nothing goes on waiting for this slide.
void GridPiece::EndSlide() {
    m_sliding = false;
    if (Dice* die = m_dice.Get()) {
        Engine::RectTransform::Of(die->GetGameObject())->SetAnchoredPosition(Engine::Vector2::Zero());
    }
    m_removeMoveCanvas = true;
}

void GridPiece::StopTweening() {
    if (m_dice) {
        EndSlide();
    }
}

void GridPiece::OnFrame() {
    BaseBehaviour::OnFrame();
    if (m_sliding) {
        Dice* die = m_dice.Get();
        if (die == nullptr) {
            EndSlide();
        } else {
            // The timer is held at LERP_TIME, so a long frame gives a factor of exactly 1 and the
            // die never overshoots the centre.
            m_slideTimer = std::min(m_slideTimer + Engine::Time::DeltaTime(), LERP_TIME);
            Engine::RectTransform::Of(die->GetGameObject())
                ->SetLocalPosition(
                    Engine::Vector2::Lerp(m_slideStart, Engine::Vector2::Zero(), m_slideTimer / LERP_TIME));
            if (m_slideTimer >= LERP_TIME) {
                EndSlide();
            }
        }
    }
    // Comes after the slide step, so a slide that ends in this frame loses its layer in the same
    // frame; one ended by StopTweening loses it on the next OnFrame.
    if (m_removeMoveCanvas) {
        m_removeMoveCanvas = false;
        if (Dice* die = m_dice.Get()) {
            if (Engine::Canvas* layer = die->GetGameObject()->GetComponent<Engine::Canvas>()) {
                Engine::Object::Destroy(layer);
            }
        }
    }
}

// Places a die from a saved state, without a slide, and counts it as newly on the board. Call it
// on a cell without a die, since SetDice replaces the reference without destroying what it held.
Dice* GridPiece::LoadDice(const DiceState& diceState) {
    Dice* die = CreateSkinDie(GetDiceContainer()->GetGameObject());
    die->Generate(diceState);
    SetDice(die, false, false);
    return die;
}

// Makes a die for show only. It is kept apart from m_dice, so it does not affect IsEmpty, the line
// totals or the shared count. A cell has one at a time; the previous one is destroyed first.
Dice* GridPiece::GenerateFakeDice(Engine::RectTransform* container,
                                  const std::optional<DiceState>& diceState) {
    DestroyFakeDice();
    Dice* die = CreateSkinDie((container != nullptr ? container : GetDiceContainer())->GetGameObject());
    Engine::RectTransform* rect = Engine::RectTransform::Of(die->GetGameObject());
    rect->SetAnchors(Engine::Vector2::Half(), Engine::Vector2::Half());
    rect->SetAnchoredPosition(Engine::Vector2::Zero());
    if (diceState) {
        die->Generate(*diceState);
    } else {
        die->GenerateNew(0, 0, 0, false);
    }
    m_fakeDice = die;
    return die;
}

void GridPiece::DestroyFakeDice() {
    if (Dice* die = m_fakeDice.Get()) {
        Engine::Object::Destroy(die->GetGameObject());
    }
    m_fakeDice.Reset();
}

Engine::RectTransform* GridPiece::GetRerollDiceContainer() const {
    Engine::RectTransform* container = m_fakeDiceContainer.Get();
    return container != nullptr ? container : GetDiceContainer();
}

Engine::RectTransform* GridPiece::GetWarpInDiceContainer() const {
    Engine::RectTransform* container = m_warpInContainer.Get();
    return container != nullptr ? container : GetDiceContainer();
}

Engine::RectTransform* GridPiece::GetWarpOutDiceContainer() const {
    Engine::RectTransform* container = m_warpOutContainer.Get();
    return container != nullptr ? container : GetDiceContainer();
}

void GridPiece::SetEffectContainers(Engine::RectTransform* reroll, Engine::RectTransform* warpOut,
                                    Engine::RectTransform* warpIn) {
    m_fakeDiceContainer = reroll;
    m_warpOutContainer = warpOut;
    m_warpInContainer = warpIn;
}

void GridPiece::AnimEventApplyEffect() {
    if (m_effect) {
        m_effect->Apply();
    }
}

// The callbacks are timed by the given seconds and not by the animator, so they arrive even when
// there is no animator to play the state. A cell that cannot run a routine calls both at once, in
// order, so that a caller waiting for onEnd is not left hanging.
void GridPiece::PlayTimed(const std::string& state, float impactSeconds, float lengthSeconds,
                          std::function<void()> onImpact, std::function<void()> onEnd) {
    if (UI::UIAnimator* animator = m_animator.Get();
        animator != nullptr && GetGameObject()->IsActiveInHierarchy()) {
        animator->PlayAnimation(state, nullptr);
    }
    if (IsActiveAndEnabled()) {
        StartRoutine(Timed(std::move(onImpact), std::move(onEnd), impactSeconds, lengthSeconds));
        return;
    }
    if (onImpact) {
        onImpact();
    }
    if (onEnd) {
        onEnd();
    }
}

// Both times count from the start: an impact of 0.2 and a length of 0.5 wait 0.2, call onImpact,
// wait 0.3 more and call onEnd. When the length is not greater than the impact, onEnd follows
// onImpact directly. The callbacks are taken by value because they must outlive the waits.
Engine::Routine GridPiece::Timed(std::function<void()> onImpact, std::function<void()> onEnd, float impact,
                                 float length) {
    if (impact > 0.0f) {
        co_await Engine::WaitSeconds{impact};
    }
    if (onImpact) {
        onImpact();
    }
    if (length > impact) {
        co_await Engine::WaitSeconds{length - impact};
    }
    if (onEnd) {
        onEnd();
    }
}

bool GridPiece::CanShiftDice(Direction direction) const {
    if (!m_dice) {
        return false;
    }
    // The cell's own direction wins over the one the die came with, the same rule that
    // ShiftDiceCoroutine applies when it picks the next cell.
    if (m_effect && m_effect->GetDirection() != Direction::NONE) {
        direction = m_effect->GetDirection();
    }
    const GridPiece* next = GetNeighbour(direction);
    return next != nullptr && !next->IsBlocker() && !next->GetDice();
}

void GridPiece::ShiftDice(Direction direction, std::function<void()> onDone) {
    if (IsActiveAndEnabled()) {
        StartRoutine(ShiftDiceCoroutine(direction, std::move(onDone)));
    } else if (onDone) {
        onDone();
    }
}

// Moves the die on until an edge, a blocker, another die or a cell already visited stops it. The
// routine belongs to the starting cell while current follows the die, and current is read again
// after each wait because that cell may have been destroyed meanwhile.
Engine::Routine GridPiece::ShiftDiceCoroutine(Direction direction, std::function<void()> onDone) {
    Engine::Ref<GridPiece> current = this;
    // Two shifters that face each other would pass a die back and forth for ever: a die enters each
    // cell at most once per slide.
    std::vector<const GridPiece*> visited{this};
    while (GridPiece* cell = current.Get()) {
        // A die still sliding into this cell is let finish first; moving it on now would cut that
        // slide short.
        while (cell->m_sliding && cell->m_dice) {
            co_await Engine::NextFrame{};
            cell = current.Get();
            if (cell == nullptr) {
                break;
            }
        }
        Dice* die = cell != nullptr ? cell->m_dice.Get() : nullptr;
        if (die == nullptr) {
            break;
        }
        // The new direction stays in force for the cells that follow until another effect changes
        // it. With a cell pointing RIGHT beside one pointing LEFT, the die goes right once, turns
        // left, finds the first cell in visited and stops.
        if (cell->m_effect && cell->m_effect->GetDirection() != Direction::NONE) {
            direction = cell->m_effect->GetDirection();
        }
        GridPiece* next = cell->GetNeighbour(direction);
        if (next == nullptr || next->IsBlocker() || next->GetDice() != nullptr ||
            std::find(visited.begin(), visited.end(), next) != visited.end()) {
            break;
        }
        visited.push_back(next);
        // The next cell takes the die before this one lets go, with no wait between, so no other
        // frame sees the die in two cells or in none. Only the reference is reset here, as the die
        // itself lives on.
        next->SetDice(die, true, true);
        cell->m_dice.Reset();
        current = next;
        // Also ends when the die is destroyed or replaced during the slide; CanShiftDice or the
        // top of the loop then deals with what is left.
        while (next->m_sliding && next->m_dice.Get() == die) {
            co_await Engine::NextFrame{};
            next = current.Get();
            if (next == nullptr) {
                break;
            }
        }
        if (next == nullptr || !next->CanShiftDice(direction)) {
            break;
        }
    }
    // Every way out of the loop leads here, including a start without a die, so the caller hears
    // back even when nothing moved.
    if (onDone) {
        onDone();
    }
}

// Highlights the cell until the next turn or restart. The two flags keep a second bomb activated
// before then from subscribing the same handlers twice.
void GridPiece::HandleActivateBomb() {
    if (!m_bombTurnSubscribed) {
        m_bombTurnSubscribed = true;
        GameplayEvents::TurnStarted.Subscribe<&GridPiece::HandleBombTurnStarted>(this);
    }
    if (!m_bombRestartSubscribed) {
        m_bombRestartSubscribed = true;
        GameplayEvents::Restart.Subscribe<&GridPiece::HandleBombRestart>(this);
    }
    if (UI::UIAnimator* animator = m_animator.Get()) {
        animator->PlayAnimation(ANIM_GRIDPIECEHIGHLIGHT, nullptr);
    }
}

// Drops only its own subscription. The one to Restart stays, and its flag stops the next
// activation from adding another.
void GridPiece::HandleBombTurnStarted() {
    m_bombTurnSubscribed = false;
    GameplayEvents::TurnStarted.Unsubscribe<&GridPiece::HandleBombTurnStarted>(this);
    ClearBombHighlight();
}

void GridPiece::HandleBombRestart() {
    m_bombRestartSubscribed = false;
    GameplayEvents::Restart.Unsubscribe<&GridPiece::HandleBombRestart>(this);
    ClearBombHighlight();
}

void GridPiece::ClearBombHighlight() {
    if (UI::UIAnimator* animator = m_animator.Get()) {
        animator->PlayAnimation(ANIM_EMPTY, nullptr);
    }
    if (m_effect) {
        m_effect->PlayEntryAnimation(nullptr);
    }
}

void GridPiece::OnPress() {
    if (m_effect) {
        GameplayEvents::SendEffectPressedEvent(m_effect->GetEffectName());
    }
}

void GridPiece::OnPointerEvent(Engine::PointerEventType type, Engine::PointerEventData& data) {
    (void)data;
    if (type == Engine::PointerEventType::CLICK) {
        OnPress();
    }
}

// Starts this cell's part of a sweep. Control goes through Sweep to ClearNextDice or straight to
// ClearNextGridPiece, which calls PlayAnimations on the neighbour; onFinished travels along and is
// called by the last cell, the one without a neighbour in that direction.
void GridPiece::PlayAnimations(Direction direction, std::function<void()> onFinished, bool destroy) {
    if (IsActiveAndEnabled()) {
        StartRoutine(Sweep(direction, std::move(onFinished), destroy));
    } else {
        // A cell that cannot run its part passes the sweep on rather than stalling it.
        ClearNextDice(direction, std::move(onFinished), destroy);
    }
}

Engine::Routine GridPiece::Sweep(Direction direction, std::function<void()> onFinished, bool destroy) {
    // A row and a column that clear together cross in one cell. The second sweep waits here until
    // the first has left through ClearNextGridPiece, which resets the flag.
    while (m_busy) {
        co_await Engine::NextFrame{};
    }
    m_busy = true;
    if (Dice* die = m_dice.Get()) {
        Engine::Ref<GridPiece> self = this;
        // The animation may outlast the cell, so the callback holds a Ref. If the cell has gone,
        // its neighbours can no longer be reached and onFinished is called directly, ending the
        // sweep early rather than never.
        die->PlayAnim(direction, destroy, [self, direction, onFinished, destroy] {
            if (GridPiece* cell = self.Get()) {
                cell->ClearNextDice(direction, onFinished, destroy);
            } else if (onFinished) {
                onFinished();
            }
        });
    } else if (destroy || IsBlocker() || !m_animator || !GetGameObject()->IsActiveInHierarchy()) {
        ClearNextGridPiece(direction, std::move(onFinished), destroy);
    } else {
        Engine::Ref<GridPiece> self = this;
        const bool alongRow = direction == Direction::LEFT || direction == Direction::RIGHT;
        m_animator->PlayAnimation(alongRow ? ANIM_GRIDPIECEROWCOMPLETED : ANIM_GRIDPIECECOLCOMPLETED,
                                  [self, direction, onFinished, destroy] {
                                      if (GridPiece* cell = self.Get()) {
                                          cell->ClearNextGridPiece(direction, onFinished, destroy);
                                      } else if (onFinished) {
                                          onFinished();
                                      }
                                  });
    }
}

void GridPiece::ClearNextDice(Direction direction, std::function<void()> onFinished, bool destroy) {
    // Only the reference and the count are dealt with here; the die object was given the destroy
    // flag through PlayAnim. The count falls only if a die was held, so empty cells in the line
    // leave it alone.
    if (destroy && m_dice) {
        m_dice.Reset();
        --s_diceOnGrid;
    }
    ClearNextGridPiece(direction, std::move(onFinished), destroy);
}

void GridPiece::ClearNextGridPiece(Direction direction, std::function<void()> onFinished, bool destroy) {
    // Released before the sweep moves on, so another sweep waiting for this cell can go ahead
    // without waiting for the rest of the line.
    m_busy = false;
    if (GridPiece* next = GetNeighbour(direction)) {
        next->PlayAnimations(direction, std::move(onFinished), destroy);
    } else if (onFinished) {
        onFinished();
    }
    if (m_effect) {
        m_effect->PlayEntryAnimation(nullptr);
    }
}

void GridPiece::OnCreated() {
    BaseBehaviour::OnCreated();
    GameplayEvents::GridHasChanged.Subscribe<&GridPiece::HandleGridHasChanged>(this);
    GameplayEvents::ActivateBomb.Subscribe<&GridPiece::HandleActivateBomb>(this);
}

// The reference is reset at once, so the cell reads as empty in this same frame, and a second call
// finds no die and does not lower the count again.
void GridPiece::DestroyDice() {
    if (Dice* die = m_dice.Get()) {
        Engine::Object::Destroy(die->GetGameObject());
        m_dice.Reset();
        --s_diceOnGrid;
    }
}

std::optional<DiceState> GridPiece::GetDiceState() const {
    const Dice* die = m_dice.Get();
    return die != nullptr ? std::optional(die->GetState()) : std::nullopt;
}

// The die and the effect each add their value, and a missing one adds 0: a die worth 4 on an
// effect worth 2 gives 6.
int GridPiece::GetDiceNumber() const {
    const Dice* die = m_dice.Get();
    return (die != nullptr ? die->GetLineValue() : 0) + (m_effect ? m_effect->GetValue() : 0);
}

// Sums from this cell, itself included, towards one side only, so a full line needs a start at its
// end. With values 3, 0 and 7, the first cell gives 10 and the middle one 7 in the same direction.
int GridPiece::GetTotal(Direction direction) const {
    int total = 0;
    for (const GridPiece* cell = this; cell != nullptr; cell = cell->GetNeighbour(direction)) {
        total += cell->GetDiceNumber();
    }
    return total;
}

// The cell itself when it has no neighbour on that side, so the result is never null.
GridPiece* GridPiece::GetLastPiece(Direction direction) {
    GridPiece* cell = this;
    while (GridPiece* next = cell->GetNeighbour(direction)) {
        cell = next;
    }
    return cell;
}

void GridPiece::OnDestroyed() {
    GameplayEvents::GridHasChanged.Unsubscribe<&GridPiece::HandleGridHasChanged>(this);
    GameplayEvents::ActivateBomb.Unsubscribe<&GridPiece::HandleActivateBomb>(this);
    // The bomb handlers are dropped whatever their flags say, so a cell destroyed while
    // highlighted is not called by a later turn or restart.
    GameplayEvents::TurnStarted.Unsubscribe<&GridPiece::HandleBombTurnStarted>(this);
    GameplayEvents::Restart.Unsubscribe<&GridPiece::HandleBombRestart>(this);
    if (m_effect) {
        m_effect->Cleanup();
    }
    BaseBehaviour::OnDestroyed();
}

void GridPiece::SetGridCreator(GridCreator* board) {
    m_gridCreator = board;
}

void GridPiece::SetDiceContainer(Engine::RectTransform* container) {
    m_diceContainer = container;
}

void GridPiece::SetAnimator(UI::UIAnimator* animator) {
    m_animator = animator;
}

UI::UIAnimator* GridPiece::GetAnimator() const {
    return m_animator.Get();
}

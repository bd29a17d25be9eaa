#include "gameplay/GridPiece.h"

#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/NextFrame.h"
#include "engine/Resources.h"
#include "engine/Time.h"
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

GridPiece::GridPiece() = default;
GridPiece::~GridPiece() = default;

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

bool GridPiece::IsEmpty() const {
    return !m_dice && !IsBlocker();
}

bool GridPiece::IsBlocker() const {
    return dynamic_cast<const BlockerEffect*>(m_effect.get()) != nullptr;
}

Engine::RectTransform* GridPiece::GetDiceContainer() const {
    if (Engine::RectTransform* container = m_diceContainer.Get()) {
        return container;
    }
    return Engine::RectTransform::Of(GetGameObject());
}

void GridPiece::SetDice(Dice* die, bool setByEffect, bool animate) {
    m_dice = die;
    if (die == nullptr) {
        return;
    }
    die->SetGridPiece(this);
    Engine::RectTransform* rect = Engine::RectTransform::Of(die->GetGameObject());
    const Engine::Vector2 onScreen = rect->GetPosition();
    die->GetGameObject()->SetParent(GetDiceContainer()->GetGameObject());
    rect->SetAnchors(Engine::Vector2::Half(), Engine::Vector2::Half());
    rect->SetPosition(onScreen);
    m_diceSetThisTurn = true;
    m_setByEffect = setByEffect;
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
        m_slideStart = rect->GetLocalPosition();
    } else {
        m_sliding = false;
        rect->SetAnchoredPosition(Engine::Vector2::Zero());
    }
}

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
            m_slideTimer = std::min(m_slideTimer + Engine::Time::DeltaTime(), LERP_TIME);
            Engine::RectTransform::Of(die->GetGameObject())
                ->SetLocalPosition(
                    Engine::Vector2::Lerp(m_slideStart, Engine::Vector2::Zero(), m_slideTimer / LERP_TIME));
            if (m_slideTimer >= LERP_TIME) {
                EndSlide();
            }
        }
    }
    if (m_removeMoveCanvas) {
        m_removeMoveCanvas = false;
        if (Dice* die = m_dice.Get()) {
            if (Engine::Canvas* layer = die->GetGameObject()->GetComponent<Engine::Canvas>()) {
                Engine::Object::Destroy(layer);
            }
        }
    }
}

Dice* GridPiece::LoadDice(const DiceState& diceState) {
    ThemeManager* themes = ThemeManager::Instance();
    const auto skin = themes != nullptr ? themes->GetCurrentDiceSkinOrDefault() : nullptr;
    Dice* die = nullptr;
    if (skin && Engine::Resources::HasTemplate(skin->dicePrefab)) {
        if (Engine::GameObject* object =
                Engine::Resources::Instantiate(skin->dicePrefab, GetDiceContainer()->GetGameObject())) {
            die = object->GetComponent<Dice>();
        }
    }
    if (die == nullptr) {
        die = Engine::RectTransform::Create("Dice", GetDiceContainer()->GetGameObject())
                  ->GetGameObject()
                  ->AddComponent<Dice>();
    }
    die->Generate(diceState);
    SetDice(die, false, false);
    return die;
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

void GridPiece::PlayAnimations(Direction direction, std::function<void()> onFinished, bool destroy) {
    if (IsActiveAndEnabled()) {
        StartRoutine(Sweep(direction, std::move(onFinished), destroy));
    } else {
        // A cell that cannot run its part passes the sweep on rather than stalling it.
        ClearNextDice(direction, std::move(onFinished), destroy);
    }
}

Engine::Routine GridPiece::Sweep(Direction direction, std::function<void()> onFinished, bool destroy) {
    while (m_busy) {
        co_await Engine::NextFrame{};
    }
    m_busy = true;
    if (Dice* die = m_dice.Get()) {
        Engine::Ref<GridPiece> self = this;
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
    if (destroy && m_dice) {
        m_dice.Reset();
        --s_diceOnGrid;
    }
    ClearNextGridPiece(direction, std::move(onFinished), destroy);
}

void GridPiece::ClearNextGridPiece(Direction direction, std::function<void()> onFinished, bool destroy) {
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
}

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

int GridPiece::GetDiceNumber() const {
    const Dice* die = m_dice.Get();
    return (die != nullptr ? die->GetLineValue() : 0) + (m_effect ? m_effect->GetValue() : 0);
}

int GridPiece::GetTotal(Direction direction) const {
    int total = 0;
    for (const GridPiece* cell = this; cell != nullptr; cell = cell->GetNeighbour(direction)) {
        total += cell->GetDiceNumber();
    }
    return total;
}

GridPiece* GridPiece::GetLastPiece(Direction direction) {
    GridPiece* cell = this;
    while (GridPiece* next = cell->GetNeighbour(direction)) {
        cell = next;
    }
    return cell;
}

void GridPiece::OnDestroyed() {
    GameplayEvents::GridHasChanged.Unsubscribe<&GridPiece::HandleGridHasChanged>(this);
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

#include "gameplay/DiceGroupTray.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/FTUE.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"

#include <algorithm>

void DiceGroupTray::SetSpawnPoints(std::vector<Engine::RectTransform*> slots) {
    m_spawnPoints.assign(slots.begin(), slots.end());
}

void DiceGroupTray::OnCreated() {
    BaseBehaviour::OnCreated();
    GameplayEvents::Restart.Subscribe<&DiceGroupTray::Restart>(this);
}

void DiceGroupTray::OnStarted() {
    BaseBehaviour::OnStarted();
    if (m_diceGroups.empty()) {
        SpawnDiceGroups(true);
    }
}

void DiceGroupTray::OnDestroyed() {
    GameplayEvents::Restart.Unsubscribe<&DiceGroupTray::Restart>(this);
    BaseBehaviour::OnDestroyed();
}

void DiceGroupTray::Restart() {
    ClearTray();
    GridPiece::ResetDiceOnGrid();
    SpawnDiceGroups(true);
}

Engine::RectTransform* DiceGroupTray::GetSpawnPoint(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_spawnPoints.size()) {
        return nullptr;
    }
    return m_spawnPoints[static_cast<std::size_t>(slot)].Get();
}

DiceGroup* DiceGroupTray::CreateDiceGroup(int slot, const std::optional<DiceGroup::State>& state) {
    Engine::RectTransform* spawnPoint = GetSpawnPoint(slot);
    if (spawnPoint == nullptr) {
        return nullptr;
    }
    DiceGroup* piece = nullptr;
    if (Engine::Resources::HasTemplate(m_diceGroupPrefab)) {
        if (Engine::GameObject* object =
                Engine::Resources::Instantiate(m_diceGroupPrefab, spawnPoint->GetGameObject())) {
            piece = object->GetComponent<DiceGroup>();
        }
    }
    if (piece == nullptr) {
        piece = Engine::RectTransform::Create("DiceGroup", spawnPoint->GetGameObject())
                    ->GetGameObject()
                    ->AddComponent<DiceGroup>();
    }
    piece->SetShuffleScaleEnabled(m_shuffleScaleEnabled);
    piece->CreateShape(m_gridCreator.Get(), this, slot, state);
    m_diceGroups.emplace_back(piece);
    return piece;
}

void DiceGroupTray::SpawnDiceGroups(bool forceSpawn) {
    if (!forceSpawn && !m_waitingForDiceToSpawn) {
        return;
    }
    for (int slot = 0; slot < static_cast<int>(m_spawnPoints.size()); ++slot) {
        CreateDiceGroup(slot, std::nullopt);
    }
    m_waitingForDiceToSpawn = false;
}

void DiceGroupTray::GroupPlaced(DiceGroup* piece) {
    std::erase_if(m_diceGroups,
                  [piece](const Engine::Ref<DiceGroup>& ref) { return !ref || ref.Get() == piece; });
    ++m_diceGroupsPlaced;
    if (m_diceGroups.empty() && !FTUE::FreezeGameplay()) {
        SpawnDiceGroups(true);
    }
}

void DiceGroupTray::ClearTray() {
    for (const Engine::Ref<DiceGroup>& ref : m_diceGroups) {
        if (DiceGroup* piece = ref.Get()) {
            Engine::Object::DestroyImmediate(piece->GetGameObject());
        }
    }
    m_diceGroups.clear();
}

void DiceGroupTray::SetGroupDisabled(bool disabled, int slot) {
    for (const Engine::Ref<DiceGroup>& ref : m_diceGroups) {
        if (DiceGroup* piece = ref.Get(); piece != nullptr && piece->GetTraySlotId() == slot) {
            piece->SetDisabled(disabled);
        }
    }
}

void DiceGroupTray::DisableAllGroups(bool disabled) {
    for (const Engine::Ref<DiceGroup>& ref : m_diceGroups) {
        if (DiceGroup* piece = ref.Get()) {
            piece->SetDisabled(disabled);
        }
    }
}

std::vector<DiceGroup*> DiceGroupTray::GetDiceGroups() const {
    std::vector<DiceGroup*> pieces;
    for (const Engine::Ref<DiceGroup>& ref : m_diceGroups) {
        if (DiceGroup* piece = ref.Get()) {
            pieces.push_back(piece);
        }
    }
    return pieces;
}

void DiceGroupTray::SetGridCreator(GridCreator* board) {
    m_gridCreator = board;
}

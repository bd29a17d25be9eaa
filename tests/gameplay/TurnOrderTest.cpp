#include "core/Event.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GamePlaySaveManager.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridCreator.h"
#include "gameplay/LevelManager.h"
#include "tests/gameplay/BoardFixture.h"
#include "tests/gameplay/PlayFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GameplayTest::BoardFixture;
using GameplayTest::PlayFixture;

// The bus events of a turn in the order they were sent; a run of GridHasChanged counts once.
class EventLog {
public:
    EventLog() {
        Listen(GameplayEvents::TurnStarted, "TurnStarted");
        Listen(GameplayEvents::GridHasChanged, "GridHasChanged");
        Listen(GameplayEvents::TenMade, "TenMade");
        Listen(GameplayEvents::StartProcessCombos, "StartProcessCombos");
        Listen(GameplayEvents::TurnComplete, "TurnComplete");
        Listen(GameplayEvents::NoMovesLeft, "NoMovesLeft");
        GameplayEvents::Save.Subscribe(Core::Events::Delegate<int>::FromFunction(
            this, [this](int slot) { Add("Save " + std::to_string(slot)); }));
    }
    ~EventLog() {
        for (Core::Events::Event<>* event : m_events) {
            event->Unsubscribe(Core::Events::Delegate<>::FromFunction(this, nullptr));
        }
        GameplayEvents::Save.Unsubscribe(Core::Events::Delegate<int>::FromFunction(this, nullptr));
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    const std::vector<std::string>& Names() const { return m_names; }
    int Count(const std::string& name) const {
        return static_cast<int>(std::count(m_names.begin(), m_names.end(), name));
    }

private:
    void Listen(Core::Events::Event<>& event, std::string name) {
        m_events.push_back(&event);
        event.Subscribe(Core::Events::Delegate<>::FromFunction(this, [this, name] { Add(name); }));
    }
    void Add(const std::string& name) {
        if (name == "GridHasChanged" && !m_names.empty() && m_names.back() == name) {
            return;
        }
        m_names.push_back(name);
    }

    std::vector<Core::Events::Event<>*> m_events;
    std::vector<std::string> m_names;
};

using TurnOrder = PlayFixture;

// The order written at the top of GridCreator: the lines clear and score before the combos, the
// combos before the save, and the save (every part of it, and the slot) before the turn is announced.
TEST_F(TurnOrder, ATurnClearsScoresSavesThenAnnouncesItself) {
    Layout({"123..", ".....", ".....", ".....", "....1"});
    DiceGroup* piece = Offer({Single(4), Single(1)})[0];
    EventLog log;
    std::string storedAtTurnComplete;
    GameplayEvents::TurnComplete.Subscribe(Core::Events::Delegate<>::FromFunction(&storedAtTurnComplete, [&] {
        const std::string slot = GamePlaySaveManager::SubKey(-1, 1);
        storedAtTurnComplete = std::to_string(StoredInt(GamePlaySaveManager::CURRENT_UNDO, "-1", -7)) + " " +
                               std::to_string(StoredInt(GamePlaySaveManager::TEMP_SCORE, slot, -7)) + " " +
                               (Stored(GamePlaySaveManager::GRID_STATE, slot).empty() ? "no board" : "board");
    }));
    Drop(*piece, 0, 3);
    GameplayEvents::TurnComplete.Unsubscribe(
        Core::Events::Delegate<>::FromFunction(&storedAtTurnComplete, nullptr));

    // The counters raise TenMade while they hear GridHasChanged, before the log hears that broadcast.
    EXPECT_EQ(log.Names(), (std::vector<std::string>{"TurnStarted", "TenMade", "GridHasChanged",
                                                     "StartProcessCombos", "Save 1", "TurnComplete"}));
    EXPECT_EQ(storedAtTurnComplete, "1 " + std::to_string(Score().Score()) + " board");
}

using DealOrder = BoardFixture;

// Whichever of the board and the tray hears Restart first, a deal that fits nowhere ends the game, once
// per deal: the check waits for the end of the frame, when both have reset.
TEST_F(DealOrder, TheGameOverCheckAfterADealDoesNotDependOnWhichPartWasCreatedFirst) {
    UseLevel(1, 1);
    LevelManager::Instance()->GetCurrentLevel()->shapeProbabilities = std::vector<float>{0, 1, 0};
    for (const bool trayFirst : {false, true}) {
        SCOPED_TRACE(trayFirst ? "tray first" : "board first");
        Engine::RectTransform* canvas = Engine::RectTransform::Create("OrderCanvas");
        canvas->GetGameObject()->AddComponent<Engine::Canvas>();
        Engine::RectTransform* gridRect = Engine::RectTransform::Create("Grid", canvas->GetGameObject());
        Engine::RectTransform* trayRect = Engine::RectTransform::Create("Tray", canvas->GetGameObject());
        std::vector<Engine::RectTransform*> slots;
        for (int slot = 0; slot < DiceGroupTray::SLOT_COUNT; ++slot) {
            slots.push_back(
                Engine::RectTransform::Create("Slot" + std::to_string(slot), trayRect->GetGameObject()));
        }
        DiceGroupTray* tray = nullptr;
        if (trayFirst) {
            tray = trayRect->GetGameObject()->AddComponent<DiceGroupTray>();
        }
        GridCreator* grid = gridRect->GetGameObject()->AddComponent<GridCreator>();
        if (!trayFirst) {
            tray = trayRect->GetGameObject()->AddComponent<DiceGroupTray>();
        }
        tray->SetSpawnPoints(slots);
        tray->SetGridCreator(grid);
        grid->SetTray(tray);

        EventLog log;
        m_game.RunFrames(2);
        EXPECT_EQ(log.Count("NoMovesLeft"), 1) << "the first deal";
        GameplayEvents::SendRestartEvent();
        m_game.RunFrames(1);
        EXPECT_EQ(log.Count("NoMovesLeft"), 2) << "the deal of the restart";
        Engine::Object::DestroyImmediate(canvas->GetGameObject());
    }
}

} // namespace

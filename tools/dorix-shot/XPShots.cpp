/*
 * Builds the screenshot scenes for the experience and cosmetics screens by filling the game's own
 * singletons with prepared data and then pushing the real screens. Register hands each scene name
 * and its callbacks to RegisterShot, which copies them into an XPShot when the scene is set up.
 * XPShot then prepares language, saves, settings and the shared test world before it runs the
 * stage callback, and may run a follow-up some frames later. Since the stages write to global
 * managers and save data, their order matters: services first, then saved values and items, then
 * screens.
 */
#include "tools/dorix-shot/XPShots.h"

#include "backend/MutationHistoryManager.h"
#include "core/BaseBehaviour.h"
#include "core/DorixSaveManager.h"
#include "core/SaveDataManager.h"
#include "economy/CustomiseScreen.h"
#include "economy/InventoryItemThemeManager.h"
#include "economy/QuestElements.h"
#include "economy/QuestSystem.h"
#include "economy/ThemeManager.h"
#include "economy/XPBar.h"
#include "economy/XPManager.h"
#include "economy/XPRewardScreen.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "platform/DeviceLocation.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"
#include "tests/support/CosmeticCatalogue.h"
#include "tools/dorix-shot/ShotScene.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Settings = TarvoObjects::GameSettings;

// Levels of 200 XP whose gifts are dice or boards; the player owns the midnight dice.
void StageWorld() {
    // The settings object is edited in place, so these values have to be set before a screen reads
    // them. StageWorld therefore runs ahead of the stage callback.
    auto xp = Tarvo::GameSettingsManager::Instance()->GetGameSettings()->xpSystemSettings;
    TestSupport::CosmeticCatalogue::SetLevelsOf200(*xp, 10);
    xp->xpBarValueToGivePerFrame = 4.0f;
    xp->xpBarMaxWaitTime = 2.0f;
    xp->delayLaterButtonForXLevels = 0;
    std::vector<std::shared_ptr<Settings::CustomiseCatergies>> rows;
    for (const auto& [code, title] :
         {std::pair{"dice", "Customise.Dice"}, std::pair{"board", "Customise.Board"}}) {
        auto row = std::make_shared<Settings::CustomiseCatergies>();
        row->customiseCategories = std::string(code);
        row->customiseCategoriesLocalisationName = std::string(title);
        rows.push_back(row);
    }
    // Replaces the whole category list, so the customisation settings hold exactly the dice and
    // board rows built above.
    xp->customiseSettings = rows;

    TestSupport::CosmeticCatalogue::Serve();
    Tarvo::MutationHistoryManager::Instance()->DoInventoryTransaction("Dice Skin 1 Midnight", 1);
}

// Sets the game up on the first frame, then stages the shot; the follow-up runs a number of frames
// later.
class XPShot final : public Core::Utils::BaseBehaviour {
public:
    // Called without a check in OnStarted, so it must be set before the component starts; an empty
    // std::function would throw. m_followUp, by contrast, may stay empty.
    std::function<void()> m_stage;
    std::function<void()> m_followUp;
    int m_followUpFrame = 0;
    std::string m_languageTag = "en-GB";
    Engine::Ref<Engine::Canvas> m_canvas;

protected:
    // The language is set before the text manager initialises, so texts are set up for the
    // requested tag. The root canvas is handed over before m_stage runs, because the stage
    // callbacks push screens through the screen managers.
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        Platform::DeviceLocation::SetLanguageCode(m_languageTag);
        Core::Localisation::TextManager::Initialize();
        DorixSaveManager::Instance();
        DorixGameSettingsManager::Instance();
        ThemeManager::Instance()->Touch();
        StageWorld();
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        m_stage();
    }
    void OnFrame() override {
        BaseBehaviour::OnFrame();
        // The counter is raised before the comparison and meets the target once, so the follow-up
        // runs a single time. With a target of 2 it runs in the second OnFrame; with the default 0
        // it does not run, as the first value compared is 1.
        if (m_followUp && ++m_frames == m_followUpFrame) {
            m_followUp();
        }
    }

private:
    int m_frames = 0;
};

// The callbacks are captured by copy and outlive this call, but languageTag is kept as a bare
// pointer until the scene is configured. Pass a string literal or other text that lives as long as
// the registration.
void RegisterShot(const std::string& scene, std::function<void()> stage,
                  std::function<void()> followUp = nullptr, int followUpFrame = 0,
                  const char* languageTag = "en-GB") {
    RegisterShotScene<XPShot>(scene, [stage, followUp, followUpFrame, languageTag](XPShot& shot) {
        shot.m_stage = stage;
        shot.m_followUp = followUp;
        shot.m_followUpFrame = followUpFrame;
        shot.m_languageTag = languageTag;
    });
}

} // namespace

void XPShots::Register() {
    // Level 3, 130 of 200, and 40 more on their way: the bar fills towards its gift.
    RegisterShot(
        XP_BAR_GIFT,
        [] {
            // Level and points are saved before XPManager is touched, so the manager finds them in
            // place. The follow-up's 40 points bring 130 to 170, still 30 short of the 200 a level
            // takes, so the bar moves without a level-up.
            Core::Utils::SaveDataManager::SetInt(SaveKeys::XP::LEVEL, 3);
            Core::Utils::SaveDataManager::SetInt(SaveKeys::XP::EXPERIENCE, 130);
            Core::XP::XPManager::Instance()->Touch();
            DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
        },
        [] { Core::XP::XPManager::Instance()->GiveXP(40); }, 2);
    // The gift opened: the ocean dice, revealed with their choices, in English and in Arabic.
    for (const auto& [suffix, language] : {std::pair{"", "en-GB"}, std::pair{".ar", "ar-SA"}}) {
        RegisterShot(
            std::string(XP_GIFT_SCREEN) + suffix,
            [] {
                Core::Utils::SaveDataManager::SetInt(SaveKeys::XP::LEVEL, 4);
                Core::XP::XPManager::Instance()->Touch();
                DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
                // The cast gives null when the push returns nothing or a screen of another type,
                // and the setup is then skipped.
                if (auto* screen = dynamic_cast<XPRewardScreen*>(
                        UI::ScreenManager::Instance()->PushScreen(XPRewardScreen::TEMPLATE_PATH, false))) {
                    screen->Config([] {}, "Dice Skin 2 Ocean", false, true);
                }
            },
            [] {
                // The screen is looked up afresh because 60 frames have passed since it was
                // pushed, and nothing is pressed if none is active. A run of 100 frames leaves
                // about 40 for the reveal to play.
                if (auto* screen = Engine::SceneManager::FindFirstActive<XPRewardScreen>()) {
                    screen->OnUnlockItemPressed();
                }
            },
            60, language);
    }
    // Three skins and a board owned, the midnight dice and the sunset board in use.
    RegisterShot(CUSTOMISATION, [] {
        Core::Utils::SaveDataManager::SetInt(SaveKeys::XP::LEVEL, 5);
        Core::XP::XPManager::Instance()->Touch();
        // StageWorld has already granted the midnight dice, so these three items complete the set.
        // They are granted before the EquipItem calls so that the equipped board is already owned.
        for (const char* item : {"Dice Skin 2 Ocean", "Dice Skin 4 Candy", "inventory_board_sunset"}) {
            Tarvo::MutationHistoryManager::Instance()->DoInventoryTransaction(item, 1);
        }
        InventoryItemThemeManager::Instance()->EquipItem("Dice Skin 1 Midnight", "");
        InventoryItemThemeManager::Instance()->EquipItem("inventory_board_sunset", "");
        // A mission part done: five of ten pieces placed.
        auto quest = std::make_shared<Quests::Quest>("shot_place10", "Place 10 pieces");
        // The objective compares its count with >= 10, so the 5 sent below leaves it half done and
        // the quest still open. The event goes last, after the quest has been added and started,
        // so that there is a running objective to receive it.
        quest->AddSubquest("s", "")->Add<Quests::ObjectiveTargetValue>("o", "", "dice_placed", ">=", 10,
                                                                       true);
        quest->AddReward(50, "coin", "currency");
        Quests::QuestSystem::Instance().AddQuest(quest);
        Quests::QuestSystem::Instance().Activate();
        Quests::QuestSystem::Instance().StartQuest(quest);
        Quests::QuestSystem::Instance().SendQuestObjectiveEvent("dice_placed", 5);
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
        UI::ScreenManager::Instance()->PushScreen(CustomiseScreen::TEMPLATE_PATH, false);
    });
}

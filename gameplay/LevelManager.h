#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"
#include "settings/LevelBlockTemplate.h"
#include "settings/LevelSettings.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace TarvoObjects {
class Player;
}

// Which level is played, the adventure catalogue with its special-cell templates, and the player's
// adventure progress. A level number selects the mode: -1 endless, -2 expert, 0 and up an index
// into the catalogue.
class LevelManager : public Core::Utils::SingletonBehaviour<LevelManager> {
public:
    using LevelSettings = DorixServerObjects::LevelSettings;
    using LevelBlockTemplate = DorixServerObjects::LevelBlockTemplate;

    static constexpr int ENDLESS_MODE_LEVEL_NUMBER = -1;
    static constexpr int EXPERT_MODE_LEVEL_NUMBER = -2;
    static constexpr int NO_LEVEL_COMPLETED = -2;

    static constexpr const char* LEVEL_UNLOCKED_KEY = SaveKeys::GamePlay::LEVEL_UNLOCKED;
    static constexpr const char* LEVEL_PLAYED_KEY = SaveKeys::GamePlay::LEVEL_PLAYED;
    static constexpr const char* MAX_STARS_KEY = SaveKeys::ScoreBar::MAX_STARS;
    static constexpr const char* FTUE_COMPLETED_KEY = SaveKeys::Ftue::FTUE_COMPLETED;

    static constexpr const char* LEVEL_OBJECT_TYPE = "dorix_level";
    static constexpr const char* TEMPLATE_OBJECT_TYPE = "dorix_level_block_template";
    // The catalogue comes through the back-end client: its cache answers at once from the baked
    // cache shipped with the game until the back end sends one. Without the client (the manager on
    // its own) the same baked cache file is read directly.
    static constexpr const char* BAKED_CACHE_PATH = "Configs/tarvo_cache";
    static constexpr int ADVENTURE_PROGRESS_CACHE_TIME_OUT = 5000;

    static LevelManager* Instance() { return SingletonBehaviour::Instance(); }

    // The catalogue in catalogue order.
    std::vector<std::shared_ptr<LevelSettings>> GetChallenges() const { return m_levels; }
    // Null for an object id that has no template.
    std::shared_ptr<LevelBlockTemplate> GetBlockTemplateInfo(std::string_view key) const;
    // Null for an adventure index outside the catalogue.
    std::shared_ptr<LevelSettings> GetCurrentLevel() const;

    int GetLevelNumber() const { return m_levelNumber; }
    int GetJustCompletedLevel() const { return m_justCompletedLevel; }
    void ResetJustCompleted() { m_justCompletedLevel = NO_LEVEL_COMPLETED; }
    void SetCurrentLevel(int number);
    // Stays on the last level of the catalogue.
    void SetNextLevel();

    static int GetCurrentUnlockedLevel();
    bool GetCurrentLevelComplete() const { return m_levelNumber < GetCurrentUnlockedLevel(); }
    // The current adventure level was passed with 1 to 3 stars; its best score goes with the
    // progress upload.
    void SetCurrentLevelComplete(int stars, int highScore = 0);

    static bool GetFTUECompeleted();
    static void SetFTUECompeleted();

    // A templates answer: the table becomes exactly these, by object id.
    void HandleTemplatesCacheSuccess(const std::vector<std::shared_ptr<LevelBlockTemplate>>& templates);
    // A levels answer: the catalogue becomes these levels sorted by level number; templates that came
    // with the answer replace the table, none leave it as it was.
    void HandleLevelsSuccess(const std::vector<std::shared_ptr<LevelSettings>>& levels,
                             const std::vector<std::shared_ptr<LevelBlockTemplate>>& helperTemplates = {});

    // Asks the client for the catalogue (answered from its cache at once when it holds one), or reads
    // the baked cache without a client; false (logged) when that file is missing or malformed.
    bool LoadBakedCatalogue();
    void RequestLevels();
    void RequestTemplates();
    // A player created on the back end: its catalogue may differ.
    void HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>& player);
    // Sends the adventure progress of a level; nothing reads the answer.
    static void UpdateServerLevelData(int level, int stars, int highScore);

protected:
    void Init() override;

private:
    std::vector<std::shared_ptr<LevelSettings>> m_levels;
    std::map<std::string, std::shared_ptr<LevelBlockTemplate>, std::less<>> m_templates;
    int m_levelNumber = ENDLESS_MODE_LEVEL_NUMBER;
    int m_justCompletedLevel = NO_LEVEL_COMPLETED;
};

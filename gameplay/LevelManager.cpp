/*
 * Fills the level catalogue and the template table, and records adventure progress. With the
 * back-end client running, answers arrive through callbacks; without it the baked file is parsed
 * here. Both routes end in HandleLevelsSuccess and HandleTemplatesCacheSuccess, which replace what
 * was held. Play goes from SetCurrentLevel through GetCurrentLevel to SetCurrentLevelComplete,
 * which saves under m_levelNumber and so must run before that number moves on.
 */
#include "gameplay/LevelManager.h"

#include "backend/BaseOptions.h"
#include "backend/JSON.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/ServerObjectFactory.h"
#include "backend/TarvoEvents.h"
#include "core/SaveDataManager.h"
#include "economy/LivesManager.h"
#include "economy/ThemeManager.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "monetisation/Dispatcher.h"
#include "settings/DorixGameSettingsManager.h"
#include "settings/requests/AdventureProgress.h"
#include "settings/requests/Levels.h"

#include <algorithm>

using Core::Utils::SaveDataManager;

namespace {

// The documents of one type in the baked cache file, each made by its "object_type".
template <class T>
bool ReadDocuments(const char* path, const char* objectType, std::vector<std::shared_ptr<T>>& out) {
    const std::optional<std::string> text = Engine::Resources::LoadText(path);
    if (!text) {
        Engine::Log::Error(std::string("LevelManager: missing ") + path);
        return false;
    }
    const JsonValue root = JSON::JsonDecode(*text);
    const JsonTable* objects = root.Get("cached_objects").AsTable();
    if (objects == nullptr) {
        Engine::Log::Error(std::string("LevelManager: no cached documents in ") + path);
        return false;
    }
    for (const auto& [id, item] : *objects) {
        const JsonTable* table = item.AsTable();
        // The file mixes document types, so an entry of another type is passed over without
        // counting as an error.
        if (table == nullptr ||
            table->Get(Tarvo::ServerObjectDocument::OBJECT_TYPE).AsString() != objectType) {
            continue;
        }
        // The factory builds by type name, so the name must have been registered first. The cast
        // gives null when the object made is not a T, and that entry is skipped.
        std::shared_ptr<T> document =
            std::dynamic_pointer_cast<T>(Tarvo::ServerObjectFactory::CreateInstance(std::string(objectType)));
        if (!document) {
            continue;
        }
        document->ParseResponse(*table, true);
        out.push_back(std::move(document));
    }
    return true;
}

// Collects the hits that can be had as T. Null hits are dropped, so the result can be shorter than
// GetNumHits.
template <class T>
std::vector<std::shared_ptr<T>> HitsOf(const Tarvo::ResponseObjectHandler& answer) {
    std::vector<std::shared_ptr<T>> hits;
    for (int i = 0; i < answer.GetNumHits(); ++i) {
        if (std::shared_ptr<T> hit = answer.GetHitFromIndex<T>(i)) {
            hits.push_back(std::move(hit));
        }
    }
    return hits;
}

} // namespace

// The types are registered before the catalogue is loaded, because reading the baked file creates
// its documents through the factory.
void LevelManager::Init() {
    Tarvo::ServerObjectFactory::RegisterType<LevelSettings>(LEVEL_OBJECT_TYPE);
    Tarvo::ServerObjectFactory::RegisterType<LevelBlockTemplate>(TEMPLATE_OBJECT_TYPE);
    LoadBakedCatalogue();
    Tarvo::Utils::TarvoEvents::NewPlayer.Subscribe<&LevelManager::HandleNewPlayer>(this);
}

void LevelManager::HandleNewPlayer(const std::shared_ptr<TarvoObjects::Player>&) {
    // Templates need no request of their own here, since a levels answer can bring them along as
    // helper objects.
    RequestLevels();
}

void LevelManager::RequestTemplates() {
    // The answer may come after this manager is gone. The callback holds a Ref and checks it,
    // where a plain this would dangle.
    Engine::Ref<LevelManager> self(this);
    const auto onTemplates = [self](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
        if (LevelManager* manager = self.Get()) {
            manager->HandleTemplatesCacheSuccess(HitsOf<LevelBlockTemplate>(*answer));
        }
    };
    // Failures are ignored: the table keeps what it had.
    DorixRequests::Levels::RequestLevelTemplates(Tarvo::CacheSearchCriteria::Of<LevelBlockTemplate>(),
                                                 nullptr, onTemplates, onTemplates);
}

// The cache and server answers are handled alike, except that only the server's is written back to
// the cache.
void LevelManager::RequestLevels() {
    Engine::Ref<LevelManager> self(this);
    const auto onCache = [self](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
        if (LevelManager* manager = self.Get()) {
            manager->HandleLevelsSuccess(HitsOf<LevelSettings>(*answer),
                                         answer->GetHelperObjects<LevelBlockTemplate>());
        }
    };
    const auto onServer = [self](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
        if (LevelManager* manager = self.Get()) {
            manager->HandleLevelsSuccess(HitsOf<LevelSettings>(*answer),
                                         answer->GetHelperObjects<LevelBlockTemplate>());
            // Written at once, not on a worker: the catalogue is what the adventure map shows next run.
            if (Tarvo::Server::IsInitialized()) {
                Tarvo::Server::Instance()->WriteOutCache(false);
            }
        }
    };
    // Failures are ignored: the catalogue keeps what it had.
    DorixRequests::Levels::RequestLevels(TarvoRequests::BaseOptions(),
                                         Tarvo::CacheSearchCriteria::Of<LevelSettings>(), nullptr, onServer,
                                         onCache);
}

void LevelManager::UpdateServerLevelData(int level, int stars, int highScore) {
    // Without the client the upload is dropped and not queued; progress in the local save does not
    // depend on it.
    if (!Tarvo::Server::IsInitialized()) {
        return;
    }
    DorixRequests::AdventureProgress::UpdateAdventureProgressOptions options(level, stars, highScore);
    options.cacheTimeOut = ADVENTURE_PROGRESS_CACHE_TIME_OUT;
    DorixRequests::AdventureProgress::UpdateAdventureProgress(options, nullptr, nullptr, nullptr);
}

bool LevelManager::LoadBakedCatalogue() {
    if (Tarvo::Server::IsInitialized()) {
        // Templates first, so the levels find them; they are only ever answered from the cache.
        RequestTemplates();
        // True here means that the requests were made, not that a catalogue has arrived.
        RequestLevels();
        return true;
    }
    std::vector<std::shared_ptr<LevelBlockTemplate>> templates;
    std::vector<std::shared_ptr<LevelSettings>> levels;
    // The file is read once per document type. A readable file with no documents of a type still
    // counts as success, and its empty list then clears what was held.
    const bool templatesRead = ReadDocuments(BAKED_CACHE_PATH, TEMPLATE_OBJECT_TYPE, templates);
    const bool levelsRead = ReadDocuments(BAKED_CACHE_PATH, LEVEL_OBJECT_TYPE, levels);
    if (templatesRead) {
        HandleTemplatesCacheSuccess(templates);
    }
    if (levelsRead) {
        HandleLevelsSuccess(levels);
    }
    return templatesRead && levelsRead;
}

void LevelManager::HandleTemplatesCacheSuccess(
    const std::vector<std::shared_ptr<LevelBlockTemplate>>& templates) {
    m_templates.clear();
    for (const auto& blockTemplate : templates) {
        // A template without an object id could never be looked up, so it is left out. When two
        // share an id, the later one wins.
        if (blockTemplate && blockTemplate->objectID) {
            m_templates.insert_or_assign(*blockTemplate->objectID, blockTemplate);
        }
    }
}

void LevelManager::HandleLevelsSuccess(
    const std::vector<std::shared_ptr<LevelSettings>>& levels,
    const std::vector<std::shared_ptr<LevelBlockTemplate>>& helperTemplates) {
    m_levels.clear();
    for (const auto& level : levels) {
        // Nulls must go before the sort, whose comparison dereferences its left side.
        if (level) {
            m_levels.push_back(level);
        }
    }
    // The position after this sort is the adventure level number, which is also the key for saved
    // stars. Levels that compare equal keep the order of the answer, so the same answer gives the
    // same numbers.
    std::stable_sort(m_levels.begin(), m_levels.end(),
                     [](const auto& a, const auto& b) { return a->CompareTo(b.get()) < 0; });
    if (!helperTemplates.empty()) {
        HandleTemplatesCacheSuccess(helperTemplates);
    }
}

std::shared_ptr<LevelManager::LevelBlockTemplate>
LevelManager::GetBlockTemplateInfo(std::string_view key) const {
    // The map's std::less<> lets a string_view be looked up without building a std::string.
    const auto found = m_templates.find(key);
    return found != m_templates.end() ? found->second : nullptr;
}

std::shared_ptr<LevelManager::LevelSettings> LevelManager::GetCurrentLevel() const {
    // The two negative modes take their settings from the game settings, so they work even with an
    // empty catalogue.
    if (m_levelNumber == ENDLESS_MODE_LEVEL_NUMBER || m_levelNumber == EXPERT_MODE_LEVEL_NUMBER) {
        DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
        if (manager == nullptr) {
            return nullptr;
        }
        // None in a release build when the held record is not the game's.
        const auto settings = manager->GetGameSettings();
        if (!settings) {
            return nullptr;
        }
        return m_levelNumber == ENDLESS_MODE_LEVEL_NUMBER ? settings->levelSettings
                                                          : settings->expertSettings;
    }
    // With 10 levels, 0 to 9 are valid; 10 or -3 gives null.
    if (m_levelNumber < 0 || static_cast<std::size_t>(m_levelNumber) >= m_levels.size()) {
        return nullptr;
    }
    return m_levels[static_cast<std::size_t>(m_levelNumber)];
}

void LevelManager::SetCurrentLevel(int number) {
    m_levelNumber = number;
    // The saved value only rises: after level 5, replaying level 3 leaves 5. The endless and
    // expert numbers lie below the default of 0, so they do not start the record.
    if (SaveDataManager::GetInt(LEVEL_PLAYED_KEY, 0) < number) {
        SaveDataManager::SetInt(LEVEL_PLAYED_KEY, number);
    }
    if (number >= 0) {
        Core::Analytics::Dispatcher::SendEvent("adventure_started", "level_number", JsonValue(number));
    }
}

void LevelManager::SetNextLevel() {
    // With 10 levels, 8 moves on to 9 and 9 stays. From endless mode, -1 leads to level 0 if the
    // catalogue has one.
    if (m_levelNumber + 1 < static_cast<int>(m_levels.size())) {
        SetCurrentLevel(m_levelNumber + 1);
    }
}

int LevelManager::GetCurrentUnlockedLevel() {
    // The value is the highest open level, so the levels below it count as passed. A new save
    // reads 0, which opens just the first level.
    return SaveDataManager::GetInt(LEVEL_UNLOCKED_KEY, 0);
}

void LevelManager::SetCurrentLevelComplete(int stars, int highScore) {
    const int unlocked = GetCurrentUnlockedLevel();
    // Taking the maximum keeps a replay from locking levels again. With 5 unlocked, finishing
    // level 5 gives 6 and sends the event; finishing level 3 gives max(4, 5) = 5 and sends none.
    const int next = std::max(m_levelNumber + 1, unlocked);
    m_justCompletedLevel = m_levelNumber;
    if (next > unlocked) {
        Core::Analytics::Dispatcher::SendEvent("adventure_complete",
                                               {{"level_number", m_levelNumber}, {"stars", stars}});
    }
    const std::string level = std::to_string(m_levelNumber);
    // An equal star count passes too, because the high score sent with it may have improved. A
    // result with fewer stars is neither saved nor uploaded.
    if (stars >= SaveDataManager::GetInt(MAX_STARS_KEY, level, 0)) {
        SaveDataManager::SetInt(MAX_STARS_KEY, level, stars);
        // "high_score" carries the level's best score, which the score bar keeps.
        UpdateServerLevelData(m_levelNumber, stars, highScore);
    }
    SaveDataManager::SetInt(LEVEL_UNLOCKED_KEY, next);
    if (ThemeManager::IsInitialized()) {
        if (ThemeManager* themes = ThemeManager::Instance()) {
            themes->CheckChallengeReward(m_levelNumber);
        }
    }
    // This runs on every completion, replays included, unlike the analytics event above.
    if (LivesManager* lives = LivesManager::Instance()) {
        lives->IncreaseDifficulty();
    }
}

bool LevelManager::GetFTUECompeleted() {
    // Only a stored 1 counts as completed; a missing key reads as 0.
    return SaveDataManager::GetInt(FTUE_COMPLETED_KEY, 0) == 1;
}

void LevelManager::SetFTUECompeleted() {
    SaveDataManager::SetInt(FTUE_COMPLETED_KEY, 1);
    Core::Analytics::Dispatcher::SendEvent("tutorial_played");
}

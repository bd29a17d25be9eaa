/*
 * Works out standings, personal targets and prizes of the team competition without keeping any
 * competition state of its own. Functions on a Competition read only what they are given, and
 * those about teams go through TwoTeams first. The game-over path runs from the settings switch
 * through the stored team to the server call. The prize path looks a skin up as a product and then
 * asks the inventory about it.
 */
#include "engagement/SeasonCompetition.h"

#include "backend/ResponseObjectHandler.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "economy/InventoryItemManager.h"
#include "economy/ProductManager.h"
#include "economy/ThemeManager.h"
#include "settings/CompetitionsServer.h"
#include "settings/DorixGameSettingsManager.h"

#include <algorithm>

namespace SeasonCompetition {

namespace {

using Core::Utils::SaveDataManager;
using DorixServerObjects::Competition;

// Gives null unless there are exactly two teams and neither is null, so callers can use indices 0
// and 1 without further checks. The pointer refers into the competition and must not outlive it.
const std::vector<Tarvo::ServerRecord<Competition::Team>>* TwoTeams(const Competition& competition) {
    if (!competition.teams || competition.teams->size() != 2 || !(*competition.teams)[0] ||
        !(*competition.teams)[1]) {
        return nullptr;
    }
    return &*competition.teams;
}

// Game-over scores need nothing back; the gameplay screen's own answer (the doubling offer) hears
// the facade it owns.
class QuietDelegate : public CompetitionsServer::IDelegate {
public:
    void GetCompetitionSuccess(std::shared_ptr<Competition>) override {}
    void GetCompetitionFail() override {}
    void GetCompetitionsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler>) override {}
    void GetCompetitionsFail() override {}
    void SendCompetitionScoreSuccess(std::shared_ptr<Competition>) override {}
    void SendCompetitionScoreFail() override {}
};

} // namespace

// No time left is not enough: a competition whose start is not set also has to count as
// unfinished.
bool HasFinished(const Competition& competition) {
    return competition.start > 0 && competition.msRemaining == 0;
}

std::optional<int> WinningTeamIndex(const Competition& competition) {
    const auto* teams = TwoTeams(competition);
    if (teams == nullptr) {
        return std::nullopt;
    }
    const auto left = (*teams)[0]->score;
    const auto right = (*teams)[1]->score;
    // A tie has no winner: otherwise the second team would take the prize on equal scores.
    if (left == right) {
        return std::nullopt;
    }
    return left > right ? 0 : 1;
}

// The check for an empty id matters because TeamId gives an empty string for a team without one,
// and two empty ids would match.
bool IsWinningTeam(const Competition& competition, const std::string& teamId) {
    const auto winner = WinningTeamIndex(competition);
    return winner && !teamId.empty() && TeamId(competition, *winner) == teamId;
}

std::int32_t Score(const Competition& competition, int teamIndex) {
    const auto* teams = TwoTeams(competition);
    if (teams == nullptr || teamIndex < 0 || teamIndex > 1) {
        return 0;
    }
    return (*teams)[static_cast<std::size_t>(teamIndex)]->score;
}

std::string TeamId(const Competition& competition, int teamIndex) {
    const auto* teams = TwoTeams(competition);
    if (teams == nullptr || teamIndex < 0 || teamIndex > 1) {
        return "";
    }
    return (*teams)[static_cast<std::size_t>(teamIndex)]->teamID.value_or("");
}

// The first match wins, so the ramp has to be listed from most days to fewest. With entries for
// 20, 10 and 0 days, joining with 12 left skips 20 and takes 10; if the entry for 0 came first, it
// would take every player. The default applies when no entry matches.
std::int32_t PersonalTarget(const DorixServerObjects::DorixGameSettings::CompetitionSettings* settings,
                            std::int32_t daysOnJoin) {
    if (settings != nullptr && settings->personalRampSettings) {
        for (const auto& entry : *settings->personalRampSettings) {
            if (entry && entry->daysRemaining <= daysOnJoin) {
                return entry->dorixRequired;
            }
        }
    }
    return DEFAULT_PERSONAL_TARGET;
}

std::int32_t DaysRemainingOnJoin(std::int64_t msRemaining) {
    if (msRemaining <= 0) {
        return 0;
    }
    // Adding one millisecond less than a day rounds up: exactly 86400000 gives 1 day, one
    // millisecond more gives 2.
    return static_cast<std::int32_t>((msRemaining + MS_PER_DAY - 1) / MS_PER_DAY);
}

float GoalFraction(std::int32_t progress, std::int32_t target) {
    // A target of 0 or less is reached already; dividing by it would give a bar of nothing or NaN.
    if (target <= 0) {
        return 1.0f;
    }
    // The casts come before the division, since 250 / 1000 in integers would be 0. Progress of
    // 1500 towards 1000 is held at 1.
    return std::clamp(static_cast<float>(progress) / static_cast<float>(target), 0.0f, 1.0f);
}

std::shared_ptr<Competition> FindCurrent(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
    if (!answer) {
        return nullptr;
    }
    for (int i = 0; i < answer->GetNumHits(); ++i) {
        // A hit that is null or has no client id is passed over, and the search goes on.
        auto competition = answer->GetHitFromIndex<Competition>(i);
        if (competition && competition->clientID.value_or("") == CURRENT_COMPETITION_CLIENT_ID) {
            return competition;
        }
    }
    return nullptr;
}

std::optional<StoredEntry> StoredTeam() {
    StoredEntry entry{SaveDataManager::GetString(SaveKeys::Competition::XMAS_COMPETITION_ID, ""),
                      SaveDataManager::GetString(SaveKeys::Competition::XMAS_TEAM_ID, "")};
    // A player who left the competition is on no team: "none" is not a team to score for.
    if (entry.competitionId.empty() || entry.teamId.empty() || entry.teamId == OPTED_OUT_TEAM_ID) {
        return std::nullopt;
    }
    return entry;
}

// Each pointer is tested before the one behind it is read. The stored team is looked up only once
// the competition is on and there is something to send.
std::optional<StoredEntry> GameOverScoreTarget(std::int32_t dorix) {
    const auto* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    if (!settings || !settings->christmasSettings || !settings->christmasSettings->on || dorix <= 0) {
        return std::nullopt;
    }
    return StoredTeam();
}

bool SendGameOverScore(std::int32_t dorix) {
    const std::optional<StoredEntry> target = GameOverScoreTarget(dorix);
    if (!target) {
        return false;
    }
    // Lives as long as the program: a score on its way outlasts the screen that sent it.
    static QuietDelegate delegate;
    // Built on the first send and reused by later ones. It holds the delegate's address, so the
    // delegate has to be static as well.
    static CompetitionsServer* server = new CompetitionsServer(&delegate);
    server->SendCompetitionDorixScore({target->competitionId, target->teamId, dorix});
    return true;
}

// False also covers a missing manager or an unknown product, so it does not prove that the player
// lacks the skin.
bool OwnsSkin(const std::string& skinName) {
    auto* products = Tarvo::Market::ProductManager::Instance();
    auto* inventory = Tarvo::Market::InventoryItemManager::Instance();
    if (products == nullptr || inventory == nullptr) {
        return false;
    }
    const auto product = products->GetProductWithClientID(skinName);
    return product && inventory->HasPurchasedProduct(product.get());
}

bool GrantSkin(const std::string& skinName) {
    auto* products = Tarvo::Market::ProductManager::Instance();
    auto* inventory = Tarvo::Market::InventoryItemManager::Instance();
    if (products == nullptr || inventory == nullptr || skinName.empty()) {
        return false;
    }
    const auto product = products->GetProductWithClientID(skinName);
    // This check makes a repeated call harmless: the first grant returns true, and a later one
    // finds the product owned and returns false.
    if (!product || inventory->HasPurchasedProduct(product.get())) {
        return false;
    }
    // Recorded in the ledger, so the prize is owned across runs and devices, not only announced; the
    // theme manager also queues it for the new-dice celebration.
    if (ThemeManager* themes = ThemeManager::Instance()) {
        themes->UnlockSpecifiedDiceSkin(*product);
    } else {
        inventory->PurchaseInventoryItemsFromProduct(*product);
    }
    return true;
}

} // namespace SeasonCompetition

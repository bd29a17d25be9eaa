/*
 * Turns the back end's quest answer into engine quests. Initialize makes one request with two
 * callbacks: the cache callback rebuilds the engine's lists and activates it, while the success
 * callback only has the cache written out. Quests are added in the order given by a helper object
 * fetched along with them, and that order carries over into the engine's lists.
 */
#include "economy/QuestSystemTarvo.h"

#include "backend/CacheSearchCriteria.h"
#include "backend/ResponseObjectHandler.h"
#include "backend/Server.h"
#include "backend/requests/Quests.h"
#include "economy/QuestElements.h"
#include "economy/QuestSystem.h"
#include "settings/Quest.h"
#include "settings/QuestOrder.h"

namespace Tarvo {

void QuestSystemTarvo::Initialize() {
    // Asked for as a helper so that GetQuestsCacheCallback can read the order from the same answer
    // as the quests.
    std::vector<CacheSearchCriteria> helpers{CacheSearchCriteria::Of<TarvoObjects::QuestOrder>()};
    TarvoRequests::Quests::GetQuests(TarvoRequests::Quests::QuestsOptions(),
                                     CacheSearchCriteria::Of<TarvoObjects::Quest>(), std::move(helpers),
                                     nullptr, &QuestSystemTarvo::GetQuestsSuccessCallback,
                                     &QuestSystemTarvo::GetQuestsCacheCallback);
}

void QuestSystemTarvo::GetQuestsCacheCallback(const std::shared_ptr<ResponseObjectHandler>& objHandler) {
    // Each load rebuilds the lists from the answer and the saved state: nothing is filed twice.
    Quests::QuestSystem::Instance().Clear();
    if (objHandler) {
        if (const auto order = objHandler->GetHelperObject<TarvoObjects::QuestOrder>();
            order && order->questLevelIDs) {
            // The id list decides what is loaded: a quest in the answer whose id is not listed is
            // not added. A null hit is dropped by the parser.
            for (const std::string& id : *order->questLevelIDs) {
                ParseServerQuestIntoQuestSystem(objHandler->GetHit<TarvoObjects::Quest>(id));
            }
        }
    }
    // Runs even without an answer or an order, so the engine still becomes active, with empty
    // lists. It has to follow the loop, because activation replays waiting events against the
    // quests filed by then.
    Quests::QuestSystem::Instance().Initialize();
}

void QuestSystemTarvo::GetQuestsSuccessCallback(const std::shared_ptr<ResponseObjectHandler>& objHandler) {
    (void)objHandler;
    // Leaves the engine's lists untouched, so the quests being played are not replaced midway.
    if (Server::IsInitialized()) {
        Server::Instance()->WriteOutCache(false);
    }
}

void QuestSystemTarvo::ParseServerQuestIntoQuestSystem(
    const std::shared_ptr<TarvoObjects::Quest>& serverQuest) {
    // The id is what the engine finds quests by, so one without it is dropped whole.
    if (!serverQuest || !serverQuest->uniqueID || serverQuest->uniqueID->empty()) {
        return;
    }
    auto quest =
        std::make_shared<Quests::Quest>(*serverQuest->uniqueID, serverQuest->description.value_or(""));
    if (serverQuest->subQuests) {
        for (const auto& serverSub : *serverQuest->subQuests) {
            if (!serverSub) {
                continue;
            }
            Quests::SubQuest* sub =
                quest->AddSubquest(serverSub->generatedId.value_or(""), serverSub->description.value_or(""));
            // The subquest has already been added at this point, so one without objectives stays
            // in the quest with none.
            if (!serverSub->valueObjectives) {
                continue;
            }
            for (const auto& objective : *serverSub->valueObjectives) {
                if (objective) {
                    // Missing texts are passed on as empty. For the comparator,
                    // IntValueComparisson reads empty text as equality.
                    sub->Add<Quests::ObjectiveTargetValue>(
                        objective->generatedId.value_or(""), objective->description.value_or(""),
                        objective->objective.value_or(""), objective->comparator.value_or(""),
                        objective->objectValue, objective->accumulates);
                }
            }
        }
    }
    if (serverQuest->rewards) {
        for (const auto& reward : *serverQuest->rewards) {
            if (reward) {
                quest->AddReward(reward->rewardAmount, reward->rewardType.value_or(""),
                                 reward->resourceObjectType.value_or(""));
            }
        }
    }
    // Comes last because AddQuest picks the list from the quest's completed and active flags at
    // this moment, and the pointer is given away here.
    Quests::QuestSystem::Instance().AddQuest(std::move(quest));
}

} // namespace Tarvo

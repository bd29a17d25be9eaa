/*
 * Pays out a quest's rewards when its completion event is raised. Install subscribes a handler
 * that passes the quest to Grant, and each reward then takes one of three routes: CoinAccount for
 * coins, a bank transaction for other currencies, an inventory transaction for the rest.
 */
#include "economy/QuestRewards.h"

#include "backend/MutationHistoryManager.h"
#include "economy/CoinAccount.h"
#include "economy/Quest.h"
#include "economy/QuestEvents.h"
#include "engine/Log.h"

namespace {

// The owner of the completion handler.
const int s_owner = 0;
// Without this flag a second Install would subscribe the handler again, and a quest could be paid
// twice.
bool s_installed = false;

void OnQuestCompleted(Quests::Quest* quest) {
    if (quest != nullptr) {
        QuestRewards::Grant(*quest);
    }
}

} // namespace

bool QuestRewards::IsCurrency(const Quests::Reward& reward) {
    const std::string& type = reward.ResourceObjectType();
    // The code is tested as well, so coins count as currency whatever their type says.
    return type == "currency" || type == "bank" || reward.ResourceCode() == CoinAccount::COIN;
}

bool QuestRewards::GrantReward(const Quests::Reward& reward, const std::string& questId) {
    // Nothing to pay counts as success, so it does not turn Grant's answer false.
    if (reward.Ammount() <= 0 || reward.ResourceCode().empty()) {
        return true;
    }
    // Stays false when there is no ledger, so that case is logged like a refusal.
    bool recorded = false;
    if (reward.ResourceCode() == CoinAccount::COIN) {
        recorded = CoinAccount::Record(reward.Ammount(), DESCRIPTION_PREFIX + questId);
    } else if (Tarvo::MutationHistoryManager* ledger = Tarvo::MutationHistoryManager::Instance()) {
        recorded = IsCurrency(reward)
                       ? ledger->DoBankTransaction(reward.ResourceCode(), reward.Ammount(),
                                                   DESCRIPTION_PREFIX + questId)
                       : ledger->DoInventoryTransaction(reward.ResourceCode(), reward.Ammount());
    }
    if (!recorded) {
        Engine::Log::Warning("QuestRewards: the ledger did not take the reward " + reward.ResourceCode() +
                             " of quest " + questId);
    }
    return recorded;
}

// Keeps no record of paid quests, so call it once per completion.
bool QuestRewards::Grant(const Quests::Quest& quest) {
    bool all = true;
    for (const Quests::Reward& reward : quest.Rewards()) {
        // The call stands left of && so that a failure does not stop the rest: if the second of
        // three is refused, the third is still tried and the answer is false.
        all = GrantReward(reward, quest.GetId()) && all;
    }
    return all;
}

void QuestRewards::Install() {
    if (s_installed) {
        return;
    }
    s_installed = true;
    Core::Events::QuestEvents::QuestCompleted.Subscribe(
        Core::Events::Delegate<Quests::Quest*>::FromFunction(&s_owner, &OnQuestCompleted));
}

void QuestRewards::Uninstall() {
    if (!s_installed) {
        return;
    }
    s_installed = false;
    Core::Events::QuestEvents::QuestCompleted.Unsubscribe(
        Core::Events::Delegate<Quests::Quest*>::FromFunction(&s_owner, nullptr));
}

#pragma once

#include <string>

namespace Quests {
class Quest;
class Reward;
} // namespace Quests

// Pays a finished quest's rewards through the ledger: coins and other currencies into the bank, any
// other resource into the inventory. Installed, it pays each quest the moment the engine completes it,
// so a mission is paid whether or not its card is on screen; the card's MissionRewarded only
// announces it. A quest that cycles (missions) is paid again each time it completes.
class QuestRewards {
public:
    static constexpr const char* DESCRIPTION_PREFIX = "Quest ";

    // True when every reward was recorded. A reward of 0 or less is skipped: a quest never charges.
    static bool Grant(const Quests::Quest& quest);
    static bool GrantReward(const Quests::Reward& reward, const std::string& questId);
    static bool IsCurrency(const Quests::Reward& reward);

    // Idempotent.
    static void Install();
    static void Uninstall();

    QuestRewards() = delete;
};

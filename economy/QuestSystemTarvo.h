#pragma once

#include <memory>
#include <string>

namespace Tarvo {
class ResponseObjectHandler;
}
namespace TarvoObjects {
class Quest;
}

namespace Tarvo {

// Fills the quest engine from the back end's quests, in the order the back end gives, and
// activates it. A fresh answer is only written to the cache: it is used from the next start on.
class QuestSystemTarvo {
public:
    static void Initialize();
    static void GetQuestsErrorCallback(const std::string& error) { (void)error; }
    static void GetQuestsCacheCallback(const std::shared_ptr<ResponseObjectHandler>& objHandler);
    static void GetQuestsSuccessCallback(const std::shared_ptr<ResponseObjectHandler>& objHandler);
    static void ParseServerQuestIntoQuestSystem(const std::shared_ptr<TarvoObjects::Quest>& serverQuest);

    QuestSystemTarvo() = delete;
};

} // namespace Tarvo

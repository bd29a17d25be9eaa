/*
 * Matches fired triggers against registered interests and notifies the observers, at once or when
 * the right screen opens. FireTrigger remembers the latest value per trigger and RegisterInterests
 * replays those values, so the order of firing and registering does not matter for a new observer.
 * Both go through CheckObserver, which either notifies or queues a waiting delivery that
 * SetCurrentScreen later hands out. Observers are held as raw pointers, so an owner has to call
 * RemoveObserver before its delegate goes away.
 */
#include "engagement/MenuObserver.h"

#include "backend/Server.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The position of a name is its Triggers value, as GetTriggerFromString casts the index; a new
// trigger needs its name at the same position.
constexpr std::array<std::string_view, 5> TRIGGER_NAMES = {
    "NONE", "SESSIONS_SINCE_UPDATE", "TIMES_HIGHSCORE_BEATEN", "SESSIONS_SINCE_RATING_NOT_NOW",
    "COMPLETED_CHALLENGE"};

// Indexed like the trigger names: "SHOP_SCREEN" is at position 3 and becomes ScreenID 3, so the
// order must follow the ScreenID values.
constexpr std::array<std::string_view, 12> SCREEN_NAMES = {"NONE",
                                                           "START_SCREEN",
                                                           "GAMEPLAY_SCREEN",
                                                           "SHOP_SCREEN",
                                                           "CHALLENGES_SCREEN",
                                                           "ENDLESS_CUP_SELECTION_SCREEN",
                                                           "CHALLENGES_MAP_SCREEN",
                                                           "XP_REWARD_SCREEN",
                                                           "RESULT_SCREEN",
                                                           "MULTIPLAYER_LOBBY",
                                                           "MULTIPLAYER_GAMEPLAY_SCREEN",
                                                           "MULTIPLAYER_GAMEOVER_SCREEN"};

// A threshold of -1, also the default of Trigger, matches whatever value was fired. Otherwise the
// fired value stands on the left: GREATER with threshold 3 holds for 4 but not for 3.
bool Holds(const MenuObserver::Trigger& interest, float fired) {
    if (interest.value == -1.0f) {
        return true;
    }
    switch (interest.operation) {
    case Core::Utils::Operator::GREATER:
        return fired > interest.value;
    case Core::Utils::Operator::LESSTHAN:
        return fired < interest.value;
    case Core::Utils::Operator::EQUAL:
        break;
    }
    return fired == interest.value;
}

} // namespace

MenuObserver* MenuObserver::IfExists() {
    return IsInitialized() && !IsQuitting() ? Instance() : nullptr;
}

// A new version restarts the count at 1; otherwise a stored 4 becomes 5. The fired value stays in
// m_firedTriggers, so observers that register later still get it.
void MenuObserver::Init() {
    Engine::KeyValueStore& store = Engine::KeyValueStore::Current();
    const Tarvo::Server* server = Tarvo::Server::IsInitialized() ? Tarvo::Server::Instance() : nullptr;
    const int runs =
        server != nullptr && server->IsNewVersion() ? 1 : store.GetInt(SESSIONS_SINCE_UPDATE_KEY, 0) + 1;
    FireTrigger(Triggers::SESSIONS_SINCE_UPDATE, static_cast<float>(runs));
    store.SetInt(SESSIONS_SINCE_UPDATE_KEY, runs);
}

void MenuObserver::OnDestroyed() {
    m_observers.clear();
    m_waitingObservers.clear();
    SingletonBehaviour::OnDestroyed();
}

void MenuObserver::FireTrigger(Triggers trigger, float value) {
    // A negative trigger turns into a huge unsigned number here, so this one comparison rejects
    // both ends of the range.
    const auto slot = static_cast<std::size_t>(trigger);
    if (slot >= m_firedTriggers.size()) {
        return;
    }
    if (!m_firedTriggers[slot]) {
        m_firedTriggers[slot] = Trigger{trigger, value, Core::Utils::Operator::EQUAL};
    }
    m_firedTriggers[slot]->value = value;
    // Copied because a delivery may fire the same trigger again and overwrite the slot; the
    // remaining observers of this round still see the value it began with.
    const Trigger fired = *m_firedTriggers[slot];
    // A delivery may register or remove observers: walk a copy.
    const std::vector<Observer> observers = m_observers;
    for (const Observer& observer : observers) {
        CheckObserver(observer, fired);
    }
}

// Each matching interest is handled on its own, so one observer can be notified several times for
// one trigger. An interest bound to another screen is queued with its data, and firing again
// before that screen opens queues it again.
void MenuObserver::CheckObserver(const Observer& observer, const Trigger& fired) {
    for (const Interest& interest : observer.interests) {
        if (interest.trigger.trigger != fired.trigger || !Holds(interest.trigger, fired.value)) {
            continue;
        }
        if (interest.screen != ScreenID::NONE && interest.screen != m_currentScreen) {
            m_waitingObservers.push_back(
                {observer.name, observer.observerInterface, interest.data, interest.screen});
        } else if (observer.observerInterface != nullptr) {
            observer.observerInterface->Notify(interest.data);
        }
    }
}

// An observer is identified by its interface pointer. Registering it again replaces its interests
// and returns without replaying earlier triggers; only a first registration gets the replay. Just
// the last value counts there: after firing 3 and then 5, an interest in EQUAL 3 is not met.
void MenuObserver::RegisterInterests(const Observer& observer) {
    for (Observer& known : m_observers) {
        if (known.observerInterface == observer.observerInterface) {
            known.interests = observer.interests;
            return;
        }
    }
    m_observers.push_back(observer);
    // Triggers fired before the registration still count.
    for (const std::optional<Trigger>& fired : m_firedTriggers) {
        if (fired) {
            CheckObserver(observer, *fired);
        }
    }
}

// Waiting deliveries hold the same pointer, so they have to go together with the registration.
void MenuObserver::RemoveObserver(const IDelegate* observerInterface) {
    std::erase_if(m_observers,
                  [&](const Observer& observer) { return observer.observerInterface == observerInterface; });
    std::erase_if(m_waitingObservers, [&](const WaitingObserver& waiting) {
        return waiting.observerInterface == observerInterface;
    });
}

void MenuObserver::SetCurrentScreen(ScreenID screen) {
    // Set before any delivery, so a trigger fired from inside Notify is already judged against the
    // new screen.
    m_currentScreen = screen;
    // Due deliveries are taken out of the queue before the first Notify, since a delivery may
    // queue or remove others and would invalidate the iterator. They go out in the order they were
    // queued.
    std::vector<WaitingObserver> due;
    for (auto it = m_waitingObservers.begin(); it != m_waitingObservers.end();) {
        if (it->screen == screen) {
            due.push_back(std::move(*it));
            it = m_waitingObservers.erase(it);
        } else {
            ++it;
        }
    }
    for (const WaitingObserver& waiting : due) {
        if (waiting.observerInterface != nullptr) {
            waiting.observerInterface->Notify(waiting.data);
        }
    }
}

MenuObserver::Interest MenuObserver::GenerateInterest(ScreenID screen, Triggers trigger,
                                                      Core::Utils::Operator operation, int value,
                                                      std::any data) {
    return Interest{screen, Trigger{trigger, static_cast<float>(value), operation}, std::move(data)};
}

MenuObserver::Triggers MenuObserver::GetTriggerFromString(std::string_view text) {
    for (std::size_t i = 0; i < TRIGGER_NAMES.size(); ++i) {
        if (TRIGGER_NAMES[i] == text) {
            return static_cast<Triggers>(i);
        }
    }
    return Triggers::NONE;
}

ScreenID MenuObserver::GetScreenFromString(std::string_view text) {
    for (std::size_t i = 0; i < SCREEN_NAMES.size(); ++i) {
        if (SCREEN_NAMES[i] == text) {
            return static_cast<ScreenID>(i);
        }
    }
    return ScreenID::NONE;
}

// Text other than "<" and ">", including empty text, means EQUAL.
Core::Utils::Operator MenuObserver::GetOperatorFromString(std::string_view text) {
    if (text == "<") {
        return Core::Utils::Operator::LESSTHAN;
    }
    if (text == ">") {
        return Core::Utils::Operator::GREATER;
    }
    return Core::Utils::Operator::EQUAL;
}

#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"
#include "shell/ScreenID.h"

#include <any>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Utils {
enum class Operator : int { EQUAL = 0, GREATER = 1, LESSTHAN = 2 };
}

// Numbered triggers fired by features with a value, and observers that registered interests in them
// (trigger, comparison, threshold, screen). A matching interest is delivered at once, or once the
// screen it names is current. Fired values, waiting deliveries and observers live for the run.
class MenuObserver : public Core::Utils::SingletonBehaviour<MenuObserver> {
public:
    enum class Triggers : int {
        NONE = 0,
        SESSIONS_SINCE_UPDATE = 1,
        TIMES_HIGHSCORE_BEATEN = 2,
        SESSIONS_SINCE_RATING_NOT_NOW = 3,
        COMPLETED_CHALLENGE = 4,
        NUM_TRIGGERS = 5
    };

    static constexpr const char* SESSIONS_SINCE_UPDATE_KEY = SaveKeys::Plain::SESSIONS_SINCE_UPDATE;

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void Notify(const std::any& data) = 0;
    };

    struct Trigger {
        Triggers trigger = Triggers::NONE;
        float value = -1.0f;
        Core::Utils::Operator operation = Core::Utils::Operator::EQUAL;
    };
    struct Interest {
        // NONE: any screen.
        ScreenID screen = ScreenID::NONE;
        Trigger trigger;
        std::any data;
    };
    struct Observer {
        std::string name;
        IDelegate* observerInterface = nullptr;
        std::vector<Interest> interests;
    };
    struct WaitingObserver {
        std::string name;
        IDelegate* observerInterface = nullptr;
        std::any data;
        ScreenID screen = ScreenID::NONE;
    };

    static MenuObserver* Instance() { return SingletonBehaviour::Instance(); }
    // The observer when it exists; features fire through this so that nothing creates it late.
    static MenuObserver* IfExists();

    void FireTrigger(Triggers trigger, float value);
    void RegisterInterests(const Observer& observer);
    void RemoveObserver(const IDelegate* observerInterface);
    void SetCurrentScreen(ScreenID screen);
    ScreenID GetCurrentScreen() const { return m_currentScreen; }
    std::size_t WaitingCount() const { return m_waitingObservers.size(); }

    static Interest GenerateInterest(ScreenID screen, Triggers trigger, Core::Utils::Operator operation,
                                     int value, std::any data);
    static Triggers GetTriggerFromString(std::string_view text);
    static ScreenID GetScreenFromString(std::string_view text);
    static Core::Utils::Operator GetOperatorFromString(std::string_view text);

protected:
    // Counts the runs since the installed version changed and fires that count.
    void Init() override;
    void OnDestroyed() override;

private:
    void CheckObserver(const Observer& observer, const Trigger& fired);

    ScreenID m_currentScreen = ScreenID::NONE;
    std::array<std::optional<Trigger>, static_cast<std::size_t>(Triggers::NUM_TRIGGERS)> m_firedTriggers;
    std::vector<WaitingObserver> m_waitingObservers;
    std::vector<Observer> m_observers;
};

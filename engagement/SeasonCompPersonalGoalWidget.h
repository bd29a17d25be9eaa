#pragma once

#include "core/BaseBehaviour.h"
#include "settings/Competition.h"

#include <cstdint>
#include <string>

namespace Engine {
class GameObject;
class RectTransform;
class Text;
} // namespace Engine

// The player's own lines towards the personal goal: a bar that fills towards the target set on
// joining, and what is still needed or that the goal is reached.
class SeasonCompPersonalGoalWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/Widgets/SeasonCompPersonalGoal";

    void Initialise(const DorixServerObjects::Competition& competition);

    // "{0}" and "{1}" of the localised format become the progress and the target.
    static std::string FormatScore(const std::string& format, std::int32_t progress, std::int32_t target);

    // Set in the template.
    Engine::Text* m_goalText = nullptr;
    Engine::RectTransform* m_fullProgressBar = nullptr;
    Engine::RectTransform* m_currentProgressBar = nullptr;
    Engine::GameObject* m_dorixToWinObject = nullptr;
    Engine::GameObject* m_goalAchievedObject = nullptr;
};

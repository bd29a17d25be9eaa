#pragma once

// The seasonal competition's popups and widget, built from the widget kit.
namespace Engine {
class GameObject;
}
class SeasonCompPersonalGoalWidget;

namespace SeasonTemplates {
void Register();
// The personal-goal widget under parent (the stats popup's card).
SeasonCompPersonalGoalWidget* BuildPersonalGoal(Engine::GameObject* parent);
} // namespace SeasonTemplates

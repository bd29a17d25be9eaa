#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "shell/WidgetKit.h"

#include <string>

// Opens the customisation screen. The first time the player has reached the level the settings name
// (and has not opened the screen yet), a hint bubble with a pointing hand shows beside it.
class CustomiseButton : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* AUDIO_MENU_SELECT = "MENU_SELECT";
    static constexpr float HINT_DELAY = 0.1f;

    // A customise pill with its hint under parent.
    static CustomiseButton* Create(Engine::GameObject* parent, const WidgetKit::Place& place);

    // From the template: the hint, hidden until it is due.
    Engine::Ref<Engine::GameObject> m_ftue;
    std::string m_customiseScreenName = "Screens/CustomiseScreen";

    void OnCustomisePressed();
    // An extra condition for the hint; none here.
    virtual bool ProjectCriteria() { return true; }
    bool FTUEIsPlaying() const;

protected:
    void OnStarted() override;

private:
    void ShowHint();
};

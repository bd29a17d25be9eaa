/*
 * Ties one clickable row to a config: the caption and its colour go to the label, the other colour
 * to the image and the action to the button.
 */
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/debug/DebugRowConfigs.h"

// A button row of a debug page.
class OvantisDebugButton : public Engine::Behaviour {
public:
    void Config(const DebugButtonConfig& settings);
    void SetButtonText(const std::string& text);

    Engine::Ref<Engine::Button> m_button;
    Engine::Ref<Engine::Image> m_image;
    Engine::Ref<Engine::Text> m_label;
};

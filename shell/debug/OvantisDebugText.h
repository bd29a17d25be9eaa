#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "shell/debug/DebugRowConfigs.h"

// A text row of a debug page.
class OvantisDebugText : public Engine::Behaviour {
public:
    void Config(const DebugTextConfig& settings);

    Engine::Ref<Engine::Text> m_label;
};

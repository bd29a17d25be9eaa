#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/InputField.h"
#include "shell/debug/DebugRowConfigs.h"

// An input-field row of a debug page: the entered text goes to the config's action when editing ends.
class OvantisDebugInputField : public Engine::Behaviour {
public:
    void Config(const DebugInputFieldConfig& settings);

    Engine::Ref<Engine::InputField> m_field;
    DebugContentType m_contentType = DebugContentType::STANDARD;
};

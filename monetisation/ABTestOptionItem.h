#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>
#include <string>

// One option of an A/B test on a debug page: shows its code and reports it when picked.
class ABTestOptionItem : public Core::Utils::BaseBehaviour {
public:
    using SelectedAction = std::function<void(const std::string& code)>;

    // Set by the template.
    Engine::Ref<Engine::Image> m_background;
    Engine::Ref<Engine::Text> m_text;

    void Initialise(const std::string& code, SelectedAction selectedAction);
    void OnSelected();
    void Select();
    void Deselect();
    const std::string& Code() const { return m_code; }

private:
    std::string m_code;
    SelectedAction m_selectedAction;
};

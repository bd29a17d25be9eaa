#pragma once

#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "monetisation/ABTestOptionItem.h"

#include <string>
#include <vector>

// A debug page's row for one A/B test: one option per code, the first selected. No page makes one.
class ABTestSelectionCell : public Core::Utils::BaseBehaviour {
public:
    // Set by the template: the option's template path, the test's name text and the options' parent.
    std::string m_optionTemplate;
    Engine::Ref<Engine::Text> m_testName;
    Engine::Ref<Engine::GameObject> m_optionItemRoot;

    void Initialise(const std::string& abTest, const std::vector<std::string>& codes);
    void OptionSelected(const std::string& selectedCode);
    const std::string& GetABTest() const { return m_abTest; }
    const std::string& GetSelectedCode() const { return m_selectedCode; }

private:
    std::vector<Engine::Ref<ABTestOptionItem>> m_optionItems;
    std::string m_selectedCode;
    std::string m_abTest;
};

/*
 * Builds one option per code under the root object and keeps the current code. A pick travels from
 * the option through its action to OptionSelected, which clears the marks, and the option then
 * marks itself.
 */
#include "monetisation/ABTestSelectionCell.h"

#include "engine/Resources.h"

void ABTestSelectionCell::Initialise(const std::string& abTest, const std::vector<std::string>& codes) {
    m_abTest = abTest;
    if (Engine::Text* name = m_testName.Get()) {
        name->SetText(abTest);
    }
    // The options' actions hold this reference and test it, so a pick after the cell is gone does
    // nothing.
    Engine::Ref<ABTestSelectionCell> self(this);
    for (size_t i = 0; i < codes.size(); ++i) {
        Engine::GameObject* object = Engine::Resources::Instantiate(m_optionTemplate, m_optionItemRoot.Get());
        ABTestOptionItem* item = object != nullptr ? object->GetComponent<ABTestOptionItem>() : nullptr;
        if (item == nullptr) {
            continue;
        }
        item->Initialise(codes[i], [self](const std::string& code) {
            if (ABTestSelectionCell* cell = self.Get()) {
                cell->OptionSelected(code);
            }
        });
        m_optionItems.emplace_back(item);
        if (i == 0) {
            m_selectedCode = codes[i];
            item->Select();
        }
    }
}

void ABTestSelectionCell::OptionSelected(const std::string& selectedCode) {
    for (const Engine::Ref<ABTestOptionItem>& item : m_optionItems) {
        if (ABTestOptionItem* option = item.Get()) {
            option->Deselect();
        }
    }
    // The new option is not marked here; its OnSelected does that after this returns.
    m_selectedCode = selectedCode;
}

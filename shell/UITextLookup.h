#pragma once

#include "backend/RequestBaseBehaviour.h"
#include "engine/Ref.h"

#include <string>

namespace Engine {
class Text;
}

// Fills the text label of its object from a localised key set on it in the authored screens.
class UITextLookup : public Core::Utils::RequestBaseBehaviour {
public:
    // Told after every look-up that changed the label.
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void OnTextLocalised() = 0;
    };

    // Set in the authored screen.
    std::string m_stringKey;

    void SetText(const std::string& key);
    // Not owned: the delegate must outlive the look-ups it is told about, or be cleared.
    void SetDelegate(IDelegate* listener) { m_delegate = listener; }
    const std::string& GetStringKey() const { return m_stringKey; }

protected:
    void OnCreated() override;
    void OnFrame() override {}

private:
    void LookupText();

    std::string m_prevStringKey;
    Engine::Ref<Engine::Text> m_textObject;
    IDelegate* m_delegate = nullptr;
};

#pragma once

#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

class Graphic;
class Text;

// A one-field text editor. A click starts editing (the field becomes the selected object); typed
// text (TextInput) is added, Backspace removes the last character, Return or a press elsewhere ends
// editing. The text shows in its text component with a blinking caret while editing, the placeholder
// while empty. Typed text is shown as typed: the text component's colour tags are turned off, so
// "<color=...>" typed by a player stays plain text.
class InputField : public Selectable {
public:
    static constexpr const char* CARET = "|";
    static constexpr double CARET_BLINK_SECONDS = 0.5;

    const std::string& GetText() const { return m_text; }
    // Cut to the character limit; listeners of changes are called when it changed.
    void SetText(std::string_view text);
    // Characters (not bytes); 0 means no limit.
    std::size_t GetCharacterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(std::size_t limit);

    Text* GetTextComponent() const { return m_textComponent.Get(); }
    void SetTextComponent(Text* text);
    Graphic* GetPlaceholder() const { return m_placeholder.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    bool IsEditing() const { return m_editing; }
    void BeginEdit();
    void EndEdit();

    UIEvent<const std::string&>& OnValueChanged() { return m_onValueChanged; }
    UIEvent<const std::string&>& OnEndEdit() { return m_onEndEdit; }

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

protected:
    void OnFrame() override;
    void OnDisabled() override;

private:
    void Refresh();
    // The text cut to the limit.
    std::string Limited(std::string_view text) const;

    std::string m_text;
    std::size_t m_characterLimit = 0;
    Ref<Text> m_textComponent;
    Ref<Graphic> m_placeholder;
    bool m_editing = false;
    double m_editStarted = 0.0;
    bool m_caretShown = false;
    UIEvent<const std::string&> m_onValueChanged;
    UIEvent<const std::string&> m_onEndEdit;
    std::string m_display;
};

} // namespace Engine

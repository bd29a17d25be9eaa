/*
 * Edits a single line of text while its object is the selected one. A click starts editing;
 * OnFrame then adds typed text, handles Backspace and Return, and stops once the selection moves
 * away or the field is no longer interactable. Text changes go through SetText, which applies the
 * limit and notifies listeners, and Refresh brings the text component, caret and placeholder up to
 * date.
 */
#include "engine/ui/InputField.h"

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/input/TextInput.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace Engine {
namespace {

// The byte where the last character starts.
std::size_t LastCharacterStart(std::string_view text) {
    // Characters can take several bytes, so the text is walked from its beginning; an empty text
    // gives 0.
    std::size_t last = 0;
    for (std::size_t pos = 0; pos < text.size(); pos = TextLayout::NextCharacter(text, pos)) {
        last = pos;
    }
    return last;
}

} // namespace

void InputField::SetText(std::string_view text) {
    std::string limited = Limited(text);
    // Typing into a full field ends here: the limited text equals the old one and no listener is
    // called.
    if (limited == m_text) {
        return;
    }
    m_text = std::move(limited);
    Refresh();
    m_onValueChanged.Invoke(m_text);
}

void InputField::SetCharacterLimit(std::size_t limit) {
    m_characterLimit = limit;
    // Cuts the current text to a lower limit at once. Limited makes its copy before m_text is
    // replaced, so passing a view of m_text works.
    SetText(m_text);
}

void InputField::SetTextComponent(Text* text) {
    m_textComponent = text;
    if (text != nullptr) {
        text->SetRichText(false);
    }
    Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    m_placeholder = placeholder;
    Refresh();
}

void InputField::BeginEdit() {
    if (m_editing || !IsInteractable()) {
        return;
    }
    m_editing = true;
    // The blink is timed from here, so the caret is visible as soon as editing starts.
    m_editStarted = Time::UnscaledTimeSinceStart();
    EventSystem::SetSelected(GetGameObject());
    Refresh();
}

void InputField::EndEdit() {
    if (!m_editing) {
        return;
    }
    // Cleared before listeners run, so a nested EndEdit, say from a listener that disables the
    // field, returns at once.
    m_editing = false;
    // If another object has been selected meanwhile, that selection must survive.
    if (EventSystem::GetSelected() == GetGameObject()) {
        EventSystem::SetSelected(nullptr);
    }
    Refresh();
    m_onEndEdit.Invoke(m_text);
}

bool InputField::HandlesPointerEvent(PointerEventType type) const {
    return type == PointerEventType::CLICK || Selectable::HandlesPointerEvent(type);
}

void InputField::OnPointerEvent(PointerEventType type, PointerEventData& data) {
    if (type == PointerEventType::CLICK) {
        BeginEdit();
        return;
    }
    Selectable::OnPointerEvent(type, data);
}

void InputField::OnFrame() {
    if (!m_editing) {
        return;
    }
    if (EventSystem::GetSelected() != GetGameObject() || !IsInteractable()) {
        EndEdit();
        return;
    }
    std::string edited = m_text;
    for (char c : TextInput::FrameText()) {
        // Control characters (tabs, line breaks) do not belong in a one-line field.
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
            edited.push_back(c);
        }
    }
    // Runs after the typed text is added, so it removes the newest character, even one from this
    // frame.
    if (Input::GetKeyDown(Key::BACKSPACE) && !edited.empty()) {
        edited.erase(LastCharacterStart(edited));
    }
    SetText(edited);
    // Comes after SetText, so the end-edit listeners receive this frame's typing too.
    if (Input::GetKeyDown(Key::RETURN)) {
        EndEdit();
        return;
    }
    const double elapsed = Time::UnscaledTimeSinceStart() - m_editStarted;
    // Shown in the first half of each cycle: after 2.5 blink periods the remainder is 0.5, so it
    // is on. Refreshing only on a flip avoids setting the text every frame.
    const bool caret = std::fmod(elapsed, CARET_BLINK_SECONDS * 2.0) < CARET_BLINK_SECONDS;
    if (caret != m_caretShown) {
        Refresh();
    }
}

void InputField::OnDisabled() {
    // A field disabled in mid-edit still reports its text and gives up the selection.
    EndEdit();
    Selectable::OnDisabled();
}

void InputField::Refresh() {
    const double elapsed = Time::UnscaledTimeSinceStart() - m_editStarted;
    m_caretShown = m_editing && std::fmod(elapsed, CARET_BLINK_SECONDS * 2.0) < CARET_BLINK_SECONDS;
    if (Text* text = m_textComponent.Get()) {
        m_display = m_text;
        if (m_caretShown) {
            m_display += CARET;
        }
        text->SetText(m_display);
    }
    if (Graphic* placeholder = m_placeholder.Get()) {
        placeholder->SetEnabled(m_text.empty() && !m_editing);
    }
}

std::string InputField::Limited(std::string_view text) const {
    if (m_characterLimit == 0) {
        return std::string(text);
    }
    std::size_t pos = 0;
    // Counts characters, not bytes, so the cut never splits one; a limit of 0 means unlimited.
    for (std::size_t count = 0; pos < text.size() && count < m_characterLimit; ++count) {
        pos = TextLayout::NextCharacter(text, pos);
    }
    return std::string(text.substr(0, pos));
}

} // namespace Engine

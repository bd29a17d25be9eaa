#pragma once

#include "backend/RequestBaseBehaviour.h"
#include "engine/GameObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {
class Text;
}

namespace Core::Utils {

// A dialog opened from a template over the current screen, under the screen stack's root canvas.
// It hands its answer to a callback as an integer, hears the back key while open, counts itself
// among the open popups, and closes with the back sound and its outro.
class PopupBase : public RequestBaseBehaviour {
public:
    using Callback = std::function<void(int)>;

    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";
    static constexpr const char* AUDIO_CLOSE = "BUTTON_BACK";

    // May be empty.
    Callback m_callback;

    // Opens the template at path and returns its T, or null when there is no such template (nothing
    // changes then) or it has no T (it is open and counted, but gets no callback and no back key).
    template <class T>
    static T* ShowPopup(std::string_view path, Callback callback = nullptr) {
        static_assert(std::is_base_of_v<PopupBase, T>, "ShowPopup opens popups");
        Engine::GameObject* object = OpenTemplate(path);
        if (object == nullptr) {
            return nullptr;
        }
        T* popup = object->GetComponent<T>();
        if (popup != nullptr) {
            popup->Attach(std::move(callback));
        }
        return popup;
    }

    // Closes once: later calls do nothing. The callback is not called here: popups call it with
    // their answer first, then close.
    virtual void Close();
    // The base rule: closes this popup only when it is the one popup open.
    virtual void OnBackPressed();

    // Whether Close has run on this popup.
    bool IsClosing() const { return m_closing; }

    static bool IsTherePopupActive() { return s_popupsActive > 0 || s_popupPending; }
    static int NumPopupsActive() { return s_popupsActive; }
    // For a caller that will open a popup a little later; the next ShowPopup clears it.
    static void LogPendingPopup() { s_popupPending = true; }

protected:
    void OnDestroyed() override;
    // Plays a sound once on the effects channel at full volume.
    static void PlaySound(std::string_view clipName);
    // Sets a label's text; while the language reads right to left it is laid out that way.
    static void SetLabelText(Engine::Text* label, const std::string& text);

private:
    static Engine::GameObject* OpenTemplate(std::string_view path);
    void Attach(Callback callback);
    void StopHearingBack();

    static inline int s_popupsActive = 0;
    static inline bool s_popupPending = false;

    // Opened by ShowPopup and so part of the count.
    bool m_counted = false;
    bool m_hearsBack = false;
    bool m_closing = false;
};

} // namespace Core::Utils

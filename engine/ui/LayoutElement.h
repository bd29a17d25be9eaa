#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// What a child asks of the layout group above it. Unset sizes (negative) fall back to the child's
// current size.
class LayoutElement final : public Behaviour {
public:
    float GetPreferredWidth() const { return m_preferredWidth; }
    void SetPreferredWidth(float value) { Set(m_preferredWidth, value); }
    float GetPreferredHeight() const { return m_preferredHeight; }
    void SetPreferredHeight(float value) { Set(m_preferredHeight, value); }
    // Left alone by the group and not counted in its size.
    bool GetIgnoreLayout() const { return m_ignoreLayout; }
    void SetIgnoreLayout(bool value) { Set(m_ignoreLayout, value); }

private:
    template <class V>
    void Set(V& field, V value) {
        field = value;
        // The group above reads it: it lays out again.
        const GameObject* object = GetGameObject();
        if (GameObject* parent = object != nullptr ? object->GetParent() : nullptr) {
            if (RectTransform* rect = parent->GetComponent<RectTransform>()) {
                rect->SetLayoutDirty();
            }
        }
    }

    float m_preferredWidth = -1.0f;
    float m_preferredHeight = -1.0f;
    bool m_ignoreLayout = false;
};

} // namespace Engine

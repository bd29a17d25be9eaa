#pragma once

#include "engine/ui/LayoutGroup.h"

namespace Engine {

// Children in a row (horizontal) or a column (vertical), spacing apart. Along either axis the group
// can control the children's size: forced to expand, they share the room equally (the main axis)
// or fill it (the cross axis); otherwise they take their preferred size. Uncontrolled sizes are
// left as they are.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float GetSpacing() const { return m_spacing; }
    void SetSpacing(float spacing) { Set(m_spacing, spacing); }
    bool GetChildControlWidth() const { return m_childControlWidth; }
    void SetChildControlWidth(bool value) { Set(m_childControlWidth, value); }
    bool GetChildControlHeight() const { return m_childControlHeight; }
    void SetChildControlHeight(bool value) { Set(m_childControlHeight, value); }
    bool GetChildForceExpandWidth() const { return m_childForceExpandWidth; }
    void SetChildForceExpandWidth(bool value) { Set(m_childForceExpandWidth, value); }
    bool GetChildForceExpandHeight() const { return m_childForceExpandHeight; }
    void SetChildForceExpandHeight(bool value) { Set(m_childForceExpandHeight, value); }

    void ApplyLayout() override;
    Vector2 GetPreferredSize() const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

private:
    template <class V>
    void Set(V& field, V value) {
        field = value;
        SetLayoutDirty();
    }

    bool m_vertical;
    float m_spacing = 0.0f;
    bool m_childControlWidth = false;
    bool m_childControlHeight = false;
    bool m_childForceExpandWidth = false;
    bool m_childForceExpandHeight = false;
};

} // namespace Engine

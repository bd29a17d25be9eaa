#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/Vector2.h"

#include <cstddef>

namespace Engine {

class RectTransform;

// Places the children of its object inside its rectangle. Children take part when their object is
// active, has a RectTransform and no LayoutElement that ignores layout. A placed child is anchored
// to the group's upper-left corner; positions run right and down from there inside the padding.
// Runs in the UI's layout pass (UISystem::UpdateLayout), parents before children, so a group inside
// a group lays out in the size the outer one gave it; the pass lays a group out again only when its
// size, its settings, its children or their placement changed.
class LayoutGroup : public Behaviour {
public:
    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };
    // Where the children sit when they do not fill the group.
    enum class Alignment {
        UPPER_LEFT,
        UPPER_CENTER,
        UPPER_RIGHT,
        MIDDLE_LEFT,
        MIDDLE_CENTER,
        MIDDLE_RIGHT,
        LOWER_LEFT,
        LOWER_CENTER,
        LOWER_RIGHT
    };

    const Padding& GetPadding() const { return m_padding; }
    void SetPadding(const Padding& padding) {
        m_padding = padding;
        SetLayoutDirty();
    }
    void SetPadding(float all) { SetPadding(Padding{all, all, all, all}); }
    Alignment GetChildAlignment() const { return m_childAlignment; }
    void SetChildAlignment(Alignment alignment) {
        m_childAlignment = alignment;
        SetLayoutDirty();
    }

    // Places the children now.
    virtual void ApplyLayout() = 0;
    // The size that holds every taking-part child with the padding and spacing.
    virtual Vector2 GetPreferredSize() const = 0;

    RectTransform* GetRectTransform() const;

protected:
    LayoutGroup() = default;

    void OnCreated() override;
    // Joins and leaves the layout pass; final so that no group can miss it.
    void OnEnabled() final;
    void OnDisabled() final;
    // A setting changed: the pass lays the group out again.
    void SetLayoutDirty() const;

    // The children taking part, in order.
    std::size_t ChildCount() const;
    template <class F>
    void ForEachChild(F&& visit) const {
        const std::size_t count = ObjectChildCount();
        for (std::size_t i = 0; i < count; ++i) {
            if (RectTransform* child = ObjectChild(i); TakesPart(child)) {
                visit(child);
            }
        }
    }
    static bool TakesPart(const RectTransform* child);
    // The child's wanted size: its layout element's preferred size, else its current size.
    static Vector2 PreferredSizeOf(const RectTransform* child);
    // Puts the child's rectangle at (x, y) from the group's upper-left corner (y down), this size.
    void PlaceChild(RectTransform* child, float x, float y, Vector2 size) const;
    // 0 for left/upper, 0.5 centre, 1 right/lower.
    float AlignmentFraction(bool horizontal) const;

private:
    std::size_t ObjectChildCount() const;
    RectTransform* ObjectChild(std::size_t index) const;

    Padding m_padding;
    Alignment m_childAlignment = Alignment::UPPER_LEFT;
};

} // namespace Engine

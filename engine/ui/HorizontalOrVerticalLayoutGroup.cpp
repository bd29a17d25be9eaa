/*
 * Lines children up along a main axis (y when vertical, x otherwise) and aligns each one
 * separately on the cross axis. ApplyLayout first adds up the sizes to find where the run starts,
 * then places the children with a moving cursor; GetPreferredSize totals their preferred sizes
 * instead. Along selects the axis, so one routine serves both directions.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Engine {
namespace {

float& Along(Vector2& v, bool vertical) {
    return vertical ? v.y : v.x;
}

float Along(const Vector2& v, bool vertical) {
    return vertical ? v.y : v.x;
}

} // namespace

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Padding& pad = GetPadding();
    const Vector2 size = rect->GetSize();
    const Vector2 available{std::max(0.0f, size.x - pad.left - pad.right),
                            std::max(0.0f, size.y - pad.top - pad.bottom)};
    const bool v = m_vertical;
    const bool controlMain = v ? m_childControlHeight : m_childControlWidth;
    const bool expandMain = v ? m_childForceExpandHeight : m_childForceExpandWidth;
    const bool controlCross = v ? m_childControlWidth : m_childControlHeight;
    const bool expandCross = v ? m_childForceExpandWidth : m_childForceExpandHeight;
    const std::size_t count = ChildCount();
    // Must come before count - 1, which would wrap around for an unsigned zero, and before the
    // division by count.
    if (count == 0) {
        return;
    }
    const float gaps = m_spacing * static_cast<float>(count - 1);
    // The equal share once the gaps are taken out: 320 of room, 3 children and spacing 10 give 300
    // / 3 = 100 each.
    const float sharedMain = std::max(0.0f, (Along(available, v) - gaps) / static_cast<float>(count));

    auto childSize = [&](const RectTransform* child) {
        const Vector2 preferred = PreferredSizeOf(child);
        Vector2 result = child->GetSize();
        // Force-expand matters only on a controlled axis; without control the child keeps its
        // current size whatever the expand flag says.
        if (controlMain) {
            Along(result, v) = expandMain ? sharedMain : Along(preferred, v);
        }
        if (controlCross) {
            Along(result, !v) = expandCross ? Along(available, !v) : Along(preferred, !v);
        }
        return result;
    };

    // The full length has to be known before the first child is placed, because the alignment
    // shifts the run as a whole. Both passes use childSize, so the total matches what is placed.
    float total = gaps;
    ForEachChild([&](const RectTransform* child) { total += Along(childSize(child), v); });
    // Children longer than the room start at the padding, whatever the alignment.
    const float mainStart =
        (v ? pad.top : pad.left) + std::max(0.0f, Along(available, v) - total) * AlignmentFraction(!v);
    const float crossStart = v ? pad.left : pad.top;
    const float crossFraction = AlignmentFraction(v);

    float cursor = mainStart;
    ForEachChild([&](RectTransform* child) {
        const Vector2 s = childSize(child);
        // Not clamped, unlike the main axis: a child of 140 in a room of 100 at fraction 0.5 is
        // offset by -20 and overhangs both sides equally.
        const float cross = crossStart + (Along(available, !v) - Along(s, !v)) * crossFraction;
        if (v) {
            PlaceChild(child, cross, cursor, s);
        } else {
            PlaceChild(child, cursor, cross, s);
        }
        cursor += Along(s, v) + m_spacing;
    });
}

Vector2 HorizontalOrVerticalLayoutGroup::GetPreferredSize() const {
    const Padding& pad = GetPadding();
    const bool v = m_vertical;
    float main = 0.0f;
    float cross = 0.0f;
    std::size_t count = 0;
    ForEachChild([&](const RectTransform* child) {
        const Vector2 preferred = PreferredSizeOf(child);
        main += Along(preferred, v);
        cross = std::max(cross, Along(preferred, !v));
        ++count;
    });
    // Gaps lie only between children; the test also keeps count - 1 from wrapping when there are
    // none.
    if (count > 1) {
        main += m_spacing * static_cast<float>(count - 1);
    }
    const float padX = pad.left + pad.right;
    const float padY = pad.top + pad.bottom;
    return v ? Vector2{cross + padX, main + padY} : Vector2{main + padX, cross + padY};
}

} // namespace Engine

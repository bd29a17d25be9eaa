/*
 * Puts children into equal cells by index, left to right and then down. ApplyLayout takes the
 * columns from ColumnCount, derives the rows, aligns the whole block inside the padding and places
 * each child; GetPreferredSize measures such a block without moving anything. Under FLEXIBLE both
 * results depend on the rectangle's current width.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

int GridLayoutGroup::ColumnCount(std::size_t children) const {
    // No children count as one, which keeps the upper bound of the clamp below at 1 or more.
    const int n = static_cast<int>(std::max<std::size_t>(children, 1));
    switch (m_constraint) {
    case Constraint::FIXED_COLUMN_COUNT:
        return m_constraintCount;
    case Constraint::FIXED_ROW_COUNT:
        // Division rounded up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
        return std::max(1, (n + m_constraintCount - 1) / m_constraintCount);
    case Constraint::FLEXIBLE:
        break;
    }
    const RectTransform* rect = GetRectTransform();
    const float width = rect != nullptr ? rect->GetSize().x - GetPadding().left - GetPadding().right : 0.0f;
    const float step = m_cellSize.x + m_spacing.x;
    // Negative spacing can cancel the cell width; everything then goes in one row instead of
    // dividing by zero.
    if (!(step > 0.0f)) {
        return n;
    }
    // The last column has no gap after it, so one spacing is added to the width: 320 wide with
    // cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra stops rounding from losing
    // a column that fits exactly.
    const float fit = std::floor((width + m_spacing.x + 0.001f) / step);
    return std::clamp(static_cast<int>(std::max(fit, 1.0f)), 1, n);
}

void GridLayoutGroup::ApplyLayout() {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const std::size_t count = ChildCount();
    if (count == 0) {
        return;
    }
    const int columns = ColumnCount(count);
    const int rows =
        static_cast<int>((count + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    // A fixed column count can exceed the children: 2 children in 5 columns are aligned as a block
    // two cells wide.
    const int usedColumns = std::min(columns, static_cast<int>(count));
    const Padding& pad = GetPadding();
    const Vector2 size = rect->GetSize();
    const Vector2 block{static_cast<float>(usedColumns) * m_cellSize.x +
                            static_cast<float>(usedColumns - 1) * m_spacing.x,
                        static_cast<float>(rows) * m_cellSize.y + static_cast<float>(rows - 1) * m_spacing.y};
    // A block larger than the room has no free space to share, so it starts at the padding and
    // overflows right or down.
    const float left =
        pad.left + std::max(0.0f, size.x - pad.left - pad.right - block.x) * AlignmentFraction(true);
    const float top =
        pad.top + std::max(0.0f, size.y - pad.top - pad.bottom - block.y) * AlignmentFraction(false);
    int index = 0;
    ForEachChild([&](RectTransform* child) {
        const int column = index % columns;
        const int row = index / columns;
        PlaceChild(child, left + static_cast<float>(column) * (m_cellSize.x + m_spacing.x),
                   top + static_cast<float>(row) * (m_cellSize.y + m_spacing.y), m_cellSize);
        ++index;
    });
}

Vector2 GridLayoutGroup::GetPreferredSize() const {
    const std::size_t count = ChildCount();
    const Padding& pad = GetPadding();
    if (count == 0) {
        return {pad.left + pad.right, pad.top + pad.bottom};
    }
    const int columns = std::min(ColumnCount(count), static_cast<int>(count));
    const int rows =
        static_cast<int>((count + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    return {pad.left + pad.right + static_cast<float>(columns) * m_cellSize.x +
                static_cast<float>(columns - 1) * m_spacing.x,
            pad.top + pad.bottom + static_cast<float>(rows) * m_cellSize.y +
                static_cast<float>(rows - 1) * m_spacing.y};
}

} // namespace Engine

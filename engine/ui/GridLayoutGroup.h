#pragma once

#include "engine/ui/LayoutGroup.h"

namespace Engine {

// Children in cells of one size, filled row by row from the upper-left corner. The number of columns
// is fixed (FIXED_COLUMN_COUNT), follows from a fixed number of rows (FIXED_ROW_COUNT), or is as many
// as fit the width (FLEXIBLE, at least one). The block of cells is placed by the child alignment.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { FLEXIBLE, FIXED_COLUMN_COUNT, FIXED_ROW_COUNT };

    Vector2 GetCellSize() const { return m_cellSize; }
    void SetCellSize(Vector2 size) {
        m_cellSize = size;
        SetLayoutDirty();
    }
    Vector2 GetSpacing() const { return m_spacing; }
    void SetSpacing(Vector2 spacing) {
        m_spacing = spacing;
        SetLayoutDirty();
    }
    Constraint GetConstraint() const { return m_constraint; }
    void SetConstraint(Constraint constraint) {
        m_constraint = constraint;
        SetLayoutDirty();
    }
    int GetConstraintCount() const { return m_constraintCount; }
    // At least 1.
    void SetConstraintCount(int count) {
        m_constraintCount = count < 1 ? 1 : count;
        SetLayoutDirty();
    }

    void ApplyLayout() override;
    Vector2 GetPreferredSize() const override;

    // Columns for this many children in the group's current width.
    int ColumnCount(std::size_t children) const;

private:
    Vector2 m_cellSize = {100.0f, 100.0f};
    Vector2 m_spacing;
    Constraint m_constraint = Constraint::FLEXIBLE;
    int m_constraintCount = 2;
};

} // namespace Engine

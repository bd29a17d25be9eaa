#pragma once

#include "engine/Behaviour.h"

namespace Engine {

// What a child asks of the layout group above it. Unset sizes (negative) fall back to the child's
// current size.
class LayoutElement final : public Behaviour {
public:
    float GetPreferredWidth() const { return m_preferredWidth; }
    void SetPreferredWidth(float value) { m_preferredWidth = value; }
    float GetPreferredHeight() const { return m_preferredHeight; }
    void SetPreferredHeight(float value) { m_preferredHeight = value; }
    // Left alone by the group and not counted in its size.
    bool GetIgnoreLayout() const { return m_ignoreLayout; }
    void SetIgnoreLayout(bool value) { m_ignoreLayout = value; }

private:
    float m_preferredWidth = -1.0f;
    float m_preferredHeight = -1.0f;
    bool m_ignoreLayout = false;
};

} // namespace Engine

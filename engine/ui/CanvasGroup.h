#pragma once

#include "engine/Behaviour.h"

namespace Engine {

class GameObject;

// Settings for a whole subtree: its alpha multiplies the alpha of every graphic below it;
// not interactable makes every selectable below it refuse input; not blocking raycasts lets the
// pointer pass through everything below it. Groups multiply (alpha) and combine (flags) up the
// hierarchy until a group that ignores its parents' groups. A disabled group has no effect.
class CanvasGroup final : public Behaviour {
public:
    float GetAlpha() const { return m_alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    bool IsInteractable() const { return m_interactable; }
    void SetInteractable(bool value) { m_interactable = value; }
    bool GetBlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool value) { m_blocksRaycasts = value; }
    bool GetIgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    // The combined alpha of the groups on object and above it.
    static float AlphaAt(const GameObject* object);
    static bool InteractableAt(const GameObject* object);
    static bool BlocksRaycastsAt(const GameObject* object);

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

} // namespace Engine

/*
 * Combines the group settings that apply to an object by walking from it towards the root. The
 * three static queries share one walk and differ in their visitor: alpha multiplies through the
 * groups reached, while the flag queries stop at the first group that says no. With no enabled
 * group the answers are 1 and true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/Application.h"
#include "engine/GameObject.h"

#include <algorithm>

namespace Engine {
namespace {

// Calls visit for every enabled group on object and above it, nearest first, until one that ignores
// its parents' groups (or visit returns false).
template <class F>
void ForEachGroup(const GameObject* object, F&& visit) {
    for (const GameObject* o = object; o != nullptr; o = o->GetParent()) {
        const std::size_t count = o->ComponentCount();
        bool stop = false;
        for (std::size_t i = 0; i < count; ++i) {
            const auto* group = ComponentCast<CanvasGroup>(o->GetComponentAt(i));
            if (group == nullptr || group->IsDestroyed() || !group->IsEnabled()) {
                continue;
            }
            if (!visit(*group)) {
                return;
            }
            // Only noted here, so the remaining groups on the same object still take part before
            // the walk ends.
            stop = stop || group->GetIgnoreParentGroups();
        }
        if (stop) {
            return;
        }
    }
}

} // namespace

void CanvasGroup::SetAlpha(float alpha) {
    const float old = m_alpha;
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (!(m_alpha == m_alpha)) { // NaN
        m_alpha = 0.0f;
    }
    // Compared after clamping, so setting 2 on a group already at 1 asks for no redraw.
    if (m_alpha != old) {
        Application::RequestRedraw();
    }
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (m_ignoreParentGroups != value) {
        m_ignoreParentGroups = value;
        Application::RequestRedraw();
    }
}

float CanvasGroup::AlphaAt(const GameObject* object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&alpha](const CanvasGroup& g) {
        // Two nested groups at 0.5 give 0.25.
        alpha *= g.GetAlpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject* object) {
    bool result = true;
    ForEachGroup(object, [&result](const CanvasGroup& g) {
        // Returning the flag ends the walk at the first false, so the result is true only if the
        // groups visited all allow it.
        result = g.IsInteractable();
        return result;
    });
    return result;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* object) {
    bool result = true;
    ForEachGroup(object, [&result](const CanvasGroup& g) {
        result = g.GetBlocksRaycasts();
        return result;
    });
    return result;
}

} // namespace Engine

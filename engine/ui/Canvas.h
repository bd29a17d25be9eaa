#pragma once

#include "engine/Behaviour.h"
#include "engine/ui/Vector2.h"

namespace Engine {

class RectTransform;

// A surface the UI draws on. A root canvas (no canvas above it) lays a reference resolution
// (1080 x 1920 portrait by default) over the screen: uniformly scaled to fit and centred, so a
// screen of another shape gets bars rather than a stretched picture; nothing is drawn in the bars. Its
// RectTransform is kept at the reference size; everything below it is laid out in reference pixels.
//
// A nested canvas is an ordinary rectangle of its parent canvas; with override sorting it is drawn
// (and hit) by its own sorting order instead of its place in the hierarchy. Root canvases and
// overriding nested canvases are drawn in ascending sorting order; equal orders keep hierarchy
// order. Hits go to the last drawn.
class Canvas final : public Behaviour {
public:
    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;

    Vector2 GetReferenceResolution() const { return m_referenceResolution; }
    // Non-positive sizes are refused.
    void SetReferenceResolution(Vector2 size);
    int GetSortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order);
    bool GetOverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool value);

    // No canvas above this one. A disabled canvas hides everything below it, nested canvases too.
    bool IsRootCanvas() const;
    // The root canvas this one belongs to (itself for a root).
    Canvas* GetRootCanvas();
    // Draws and sorts on its own: a root, or a nested canvas with override sorting.
    bool IsSortingRoot() const { return IsRootCanvas() || m_overrideSorting; }
    // The order that sorts it: its own when it sorts on its own, else its parent canvas's.
    int GetEffectiveSortingOrder() const;

    // Screen pixels per reference pixel (root canvases; nested ones report their root's).
    float GetScaleFactor() const;
    RectTransform* GetRectTransform() const;

    // Places a root canvas on a screen of this size: scale factor, centring, reference size.
    void FitToScreen(float screenWidth, float screenHeight);

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Vector2 m_referenceResolution = {REFERENCE_WIDTH, REFERENCE_HEIGHT};
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    float m_scaleFactor = 1.0f;
};

} // namespace Engine

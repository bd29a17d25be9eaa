#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/render/Rect.h"
#include "engine/ui/PointerEventHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/Vector2.h"

namespace Engine {

// Moves a content rectangle inside a viewport (by default its own rectangle, usually with a Mask) by
// dragging and by the wheel, along the axes that are on. Released, the content keeps its speed and
// slows down (inertia: the velocity is multiplied by the deceleration rate every second, and stops
// below 1 pixel a second); content pulled past its edges springs back (ELASTIC), stops at them
// (CLAMPED) or stays where it is left (UNRESTRICTED). Content smaller than the viewport rests by its
// pivot (a list pivoted at its top stays at the top). The movement runs in unscaled time in the late
// frame, so lists still scroll while the game is paused.
//
// The content is moved through its anchoredPosition, so it should be a child of the viewport (or of
// something at the viewport's scale).
class ScrollView : public Behaviour, public PointerEventHandler {
public:
    enum class MovementType { UNRESTRICTED, ELASTIC, CLAMPED };

    static constexpr float DEFAULT_DECELERATION_RATE = 0.135f;
    static constexpr float DEFAULT_ELASTICITY = 0.1f;
    static constexpr float DEFAULT_SCROLL_SENSITIVITY = 60.0f;
    // Speeds below this (pixels a second) are rest.
    static constexpr float REST_SPEED = 1.0f;

    RectTransform* GetContent() const { return m_content.Get(); }
    void SetContent(RectTransform* content) { m_content = content; }
    // Null uses this object's own rectangle.
    RectTransform* GetViewport() const;
    void SetViewport(RectTransform* viewport) { m_viewport = viewport; }
    bool GetHorizontal() const { return m_horizontal; }
    void SetHorizontal(bool value) { m_horizontal = value; }
    bool GetVertical() const { return m_vertical; }
    void SetVertical(bool value) { m_vertical = value; }
    MovementType GetMovementType() const { return m_movementType; }
    void SetMovementType(MovementType type) { m_movementType = type; }
    float GetElasticity() const { return m_elasticity; }
    void SetElasticity(float seconds) { m_elasticity = seconds; }
    bool GetInertia() const { return m_inertia; }
    void SetInertia(bool value) { m_inertia = value; }
    float GetDecelerationRate() const { return m_decelerationRate; }
    void SetDecelerationRate(float rate) { m_decelerationRate = rate; }
    // Reference pixels per wheel step.
    float GetScrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float value) { m_scrollSensitivity = value; }

    // Viewport pixels a second.
    Vector2 GetVelocity() const { return m_velocity; }
    void SetVelocity(Vector2 velocity) { m_velocity = velocity; }
    void StopMovement() { m_velocity = {}; }
    bool IsDragging() const { return m_dragging; }

    // 0 at the left/bottom end, 1 at the right/top end (0 when the content fits the viewport).
    Vector2 GetNormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    void SetHorizontalNormalizedPosition(float value);
    void SetVerticalNormalizedPosition(float value);
    UIEvent<Vector2>& OnValueChanged() { return m_onValueChanged; }

    bool HandlesPointerEvent(PointerEventType type) const override;
    void OnPointerEvent(PointerEventType type, PointerEventData& data) override;

protected:
    void OnCreated() override;
    void OnDisabled() override;
    void OnLateFrame() override;

    // Pointer-event halves, for views that route some events elsewhere.
    void HandleInitializePotentialDrag(PointerEventData& data);
    void HandleBeginDrag(PointerEventData& data);
    void HandleDrag(PointerEventData& data);
    void HandleEndDrag(PointerEventData& data);
    void HandleScroll(PointerEventData& data);

private:
    struct Bounds {
        Vector2 min;
        Vector2 max;
    };
    // The content's and the viewport's rectangles in the viewport's space.
    bool GetBounds(Bounds& content, Bounds& view) const;
    // How far the content must move (after moving it by delta) to sit inside its limits.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);
    void SetNormalizedAxis(int axis, float value);

    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_horizontal = true;
    bool m_vertical = true;
    MovementType m_movementType = MovementType::ELASTIC;
    float m_elasticity = DEFAULT_ELASTICITY;
    bool m_inertia = true;
    float m_decelerationRate = DEFAULT_DECELERATION_RATE;
    float m_scrollSensitivity = DEFAULT_SCROLL_SENSITIVITY;

    Vector2 m_velocity;
    bool m_dragging = false;
    int m_dragPointer = -1;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
    Vector2 m_previousPosition;
    bool m_havePrevious = false;
    UIEvent<Vector2> m_onValueChanged;
};

} // namespace Engine

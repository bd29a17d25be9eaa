/*
 * Turns drags, wheel steps and elapsed time into changes of the content's anchored position. The
 * drag and wheel handlers propose a position, CalculateOffset tells how far that position lies
 * from the allowed range, and SetContentPosition applies the result on the enabled axes and
 * notifies listeners. While a drag lasts, OnLateFrame only measures the velocity from the movement
 * between frames. After the release it uses that velocity to glide, spring back or stop at the
 * edges.
 */
#include "engine/ui/ScrollView.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {
namespace {

// Overshoot up to this size counts as being inside, so float rounding neither starts a spring nor
// leaves a near-zero range to divide by.
constexpr float EDGE_EPSILON = 0.001f;
// An elastic return this close to its edge snaps onto it, so the content comes to rest exactly.
constexpr float SNAP_DISTANCE = 0.01f;

float& Axis(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

float Axis(const Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far content pulled past its edge by overStretching actually moves: less and less the further.
float RubberDelta(float overStretching, float viewSize) {
    // Written as a negation so that a NaN size also gives 0. It keeps zero out of the division
    // below.
    if (!(viewSize > 0.0f)) {
        return 0.0f;
    }
    // The result grows towards viewSize but ever more slowly. In a view of 1000, a pull of 100
    // gives 1 - 1/1.055, about 52 pixels, while a pull of 1000 gives 1 - 1/1.55, about 355.
    const float magnitude =
        (1.0f - (1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f))) * viewSize;
    return overStretching < 0.0f ? -magnitude : magnitude;
}

// A critically damped spring towards target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the elasticity is set to zero or below.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step reached or passed the target from either side. Going from 0 to 10, an
    // output of 10.2 compares true with true. Landing on the target with no velocity prevents
    // swinging back and forth.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

} // namespace

RectTransform* ScrollView::GetViewport() const {
    if (RectTransform* viewport = m_viewport.Get()) {
        return viewport;
    }
    return GetComponent<RectTransform>();
}

// Must name the same types as the switch in OnPointerEvent, which silently ignores the others.
bool ScrollView::HandlesPointerEvent(PointerEventType type) const {
    switch (type) {
    case PointerEventType::INITIALIZE_POTENTIAL_DRAG:
    case PointerEventType::BEGIN_DRAG:
    case PointerEventType::DRAG:
    case PointerEventType::END_DRAG:
    case PointerEventType::SCROLL:
        return true;
    default:
        return false;
    }
}

void ScrollView::OnPointerEvent(PointerEventType type, PointerEventData& data) {
    switch (type) {
    case PointerEventType::INITIALIZE_POTENTIAL_DRAG:
        HandleInitializePotentialDrag(data);
        break;
    case PointerEventType::BEGIN_DRAG:
        HandleBeginDrag(data);
        break;
    case PointerEventType::DRAG:
        HandleDrag(data);
        break;
    case PointerEventType::END_DRAG:
        HandleEndDrag(data);
        break;
    case PointerEventType::SCROLL:
        HandleScroll(data);
        break;
    default:
        break;
    }
}

void ScrollView::HandleInitializePotentialDrag(PointerEventData& data) {
    (void)data;
    // Gliding content stops here, before a drag has begun.
    m_velocity = {};
}

void ScrollView::HandleBeginDrag(PointerEventData& data) {
    RectTransform* content = m_content.Get();
    RectTransform* viewport = GetViewport();
    // While one pointer drags, a second one cannot take over: its start is ignored here and its
    // moves are dropped by the id check in HandleDrag.
    if (content == nullptr || viewport == nullptr || m_dragging) {
        return;
    }
    m_dragging = true;
    m_dragPointer = data.pointerId;
    // Both starting points stay fixed for the whole drag. HandleDrag measures from them and not
    // from the last event, so rounding does not add up and the rubber resistance is not applied to
    // its own result.
    m_pointerStart = viewport->ScreenToLocal(data.position);
    m_contentStart = content->GetAnchoredPosition();
}

void ScrollView::HandleDrag(PointerEventData& data) {
    RectTransform* content = m_content.Get();
    RectTransform* viewport = GetViewport();
    if (!m_dragging || data.pointerId != m_dragPointer || content == nullptr || viewport == nullptr) {
        return;
    }
    const Vector2 pointer = viewport->ScreenToLocal(data.position);
    Vector2 position = m_contentStart + (pointer - m_pointerStart);
    // The bounds are measured where the content is now, so the proposed position is passed as a
    // difference from the current one.
    const Vector2 offset = CalculateOffset(position - content->GetAnchoredPosition());
    // This puts the content exactly on its edge, and ELASTIC then gives part of the pull back.
    // Pulled 100 past the left edge of a view 1000 wide, the offset is -100; subtracting the
    // rubber value of -52 leaves the content 52 past the edge.
    position += offset;
    if (m_movementType == MovementType::ELASTIC) {
        const Vector2 viewSize = viewport->GetSize();
        for (int axis = 0; axis < 2; ++axis) {
            if (Axis(offset, axis) != 0.0f) {
                Axis(position, axis) -= RubberDelta(Axis(offset, axis), Axis(viewSize, axis));
            }
        }
    }
    SetContentPosition(position);
}

void ScrollView::HandleEndDrag(PointerEventData& data) {
    // Only the pointer that began the drag can end it. The velocity is left as it is, for
    // OnLateFrame to glide with.
    if (data.pointerId == m_dragPointer) {
        m_dragging = false;
        m_dragPointer = -1;
    }
}

void ScrollView::HandleScroll(PointerEventData& data) {
    RectTransform* content = m_content.Get();
    if (content == nullptr) {
        return;
    }
    Vector2 delta = data.scrollDelta;
    // A plain wheel turns either one-axis view.
    if (m_vertical && !m_horizontal) {
        // The larger movement wins, whichever axis it came on: in a vertical view a delta of {3,
        // 1} becomes {0, 3}.
        if (std::fabs(delta.x) > std::fabs(delta.y)) {
            delta.y = delta.x;
        }
        delta.x = 0.0f;
    } else if (m_horizontal && !m_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) {
            delta.x = delta.y;
        }
        delta.y = 0.0f;
    }
    // Turning the wheel away from the user shows what is above: the content moves down.
    Vector2 position = content->GetAnchoredPosition() - delta * m_scrollSensitivity;
    // A wheel step stops at the edge in ELASTIC too, without rubber stretching.
    if (m_movementType != MovementType::UNRESTRICTED) {
        position += CalculateOffset(position - content->GetAnchoredPosition());
    }
    SetContentPosition(position);
}

bool ScrollView::GetBounds(Bounds& content, Bounds& view) const {
    const RectTransform* contentRect = m_content.Get();
    const RectTransform* viewport = GetViewport();
    if (contentRect == nullptr || viewport == nullptr) {
        return false;
    }
    const Rect v = viewport->GetRect();
    view = {{v.x, v.y}, {v.x + v.w, v.y + v.h}};
    const auto corners = contentRect->GetWorldCorners();
    // Starts inside out, so the first corner replaces both limits. Taking all four corners gives
    // an upright box around content that is rotated or scaled.
    content.min = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    content.max = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Vector2& corner : corners) {
        const Vector2 local = viewport->ScreenToLocal(corner);
        content.min = {std::min(content.min.x, local.x), std::min(content.min.y, local.y)};
        content.max = {std::max(content.max.x, local.x), std::max(content.max.y, local.y)};
    }
    return true;
}

Vector2 ScrollView::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (m_movementType == MovementType::UNRESTRICTED) {
        return offset;
    }
    Bounds content;
    Bounds view;
    if (!GetBounds(content, view)) {
        return offset;
    }
    const Vector2 pivot = m_content->GetPivot();
    for (int axis = 0; axis < 2; ++axis) {
        // A disabled axis keeps an offset of 0, so content outside the view on that axis is not
        // pulled back.
        if (!(axis == 0 ? m_horizontal : m_vertical)) {
            continue;
        }
        float cMin = Axis(content.min, axis) + Axis(delta, axis);
        float cMax = Axis(content.max, axis) + Axis(delta, axis);
        const float vMin = Axis(view.min, axis);
        const float vMax = Axis(view.max, axis);
        const float extra = (vMax - vMin) - (cMax - cMin);
        // Content smaller than the view is treated as a box of the view's size, grown around the
        // pivot, which leaves it one resting place. With a view of 0 to 500 and content 200 high
        // pivoted at its top (1), extra is 300 and all of it goes below, so the tops line up.
        if (extra > 0.0f) {
            cMin -= extra * Axis(pivot, axis);
            cMax += extra * (1.0f - Axis(pivot, axis));
        }
        const float minOffset = vMin - cMin;
        const float maxOffset = vMax - cMax;
        // The box is now at least as large as the view, so a gap can open at one end only. In a
        // view of 0 to 500, content at 20 to 820 gives -20, and content at -400 to 400 gives +100.
        if (minOffset < -EDGE_EPSILON) {
            Axis(offset, axis) = minOffset;
        } else if (maxOffset > EDGE_EPSILON) {
            Axis(offset, axis) = maxOffset;
        }
    }
    return offset;
}

void ScrollView::SetContentPosition(Vector2 position) {
    RectTransform* content = m_content.Get();
    if (content == nullptr) {
        return;
    }
    const Vector2 current = content->GetAnchoredPosition();
    if (!m_horizontal) {
        position.x = current.x;
    }
    if (!m_vertical) {
        position.y = current.y;
    }
    // Listeners are called only for a real move, and after it, so they receive the new normalized
    // position.
    if (!(position == current)) {
        content->SetAnchoredPosition(position);
        m_onValueChanged.Invoke(GetNormalizedPosition());
    }
}

Vector2 ScrollView::GetNormalizedPosition() const {
    Bounds content;
    Bounds view;
    Vector2 result;
    if (!GetBounds(content, view)) {
        return result;
    }
    for (int axis = 0; axis < 2; ++axis) {
        const float range = (Axis(content.max, axis) - Axis(content.min, axis)) -
                            (Axis(view.max, axis) - Axis(view.min, axis));
        // Content from -300 to 700 in a view of 0 to 500 has a range of 500 and gives 300 / 500 =
        // 0.6. Content pulled past its edges gives values below 0 or above 1.
        if (range > EDGE_EPSILON) {
            Axis(result, axis) = (Axis(view.min, axis) - Axis(content.min, axis)) / range;
        }
    }
    return result;
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
    SetNormalizedAxis(0, position.x);
    SetNormalizedAxis(1, position.y);
}

void ScrollView::SetHorizontalNormalizedPosition(float value) {
    SetNormalizedAxis(0, value);
}

void ScrollView::SetVerticalNormalizedPosition(float value) {
    SetNormalizedAxis(1, value);
}

void ScrollView::SetNormalizedAxis(int axis, float value) {
    Bounds content;
    Bounds view;
    if (!GetBounds(content, view) || !std::isfinite(value)) {
        return;
    }
    const float range =
        (Axis(content.max, axis) - Axis(content.min, axis)) - (Axis(view.max, axis) - Axis(view.min, axis));
    if (!(range > 0.0f)) {
        return;
    }
    // The inverse of GetNormalizedPosition: with a view starting at 0 and a range of 500, a value
    // of 0.6 wants the content to start at -300. The value is not clamped, so one outside 0 to 1
    // places the content past its edge.
    const float wantedMin = Axis(view.min, axis) - value * range;
    Vector2 position = m_content->GetAnchoredPosition();
    Axis(position, axis) += wantedMin - Axis(content.min, axis);
    m_content->SetAnchoredPosition(position);
    // Both axes stop, or a glide still running would carry the content away from the place just
    // set.
    m_velocity = {};
    // Unlike SetContentPosition, this ignores the axis switches and notifies even when nothing
    // moved, so SetNormalizedPosition can notify twice.
    m_onValueChanged.Invoke(GetNormalizedPosition());
}

void ScrollView::OnCreated() {
    RectTransform::Of(GetGameObject());
}

void ScrollView::OnDisabled() {
    m_dragging = false;
    m_dragPointer = -1;
    m_velocity = {};
    // Otherwise a drag after enabling again could measure its speed from a position left over from
    // before.
    m_havePrevious = false;
}

void ScrollView::OnLateFrame() {
    RectTransform* content = m_content.Get();
    const float dt = Time::UnscaledDeltaTime();
    // The measured velocity below divides by dt, so a frame without elapsed time is skipped.
    if (content == nullptr || !(dt > 0.0f)) {
        return;
    }
    const Vector2 offset = CalculateOffset({});
    // Content at rest within its limits skips this block, so an idle view writes no positions.
    if (!m_dragging && (!(offset == Vector2{}) || !(m_velocity == Vector2{}))) {
        Vector2 position = content->GetAnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = Axis(m_velocity, axis);
            const float off = Axis(offset, axis);
            if (m_movementType == MovementType::ELASTIC && off != 0.0f) {
                const float start = Axis(position, axis);
                // The edge lies at start + off. The speed is a reference into m_velocity, so the
                // spring begins with the release speed and stores what is left for the next frame.
                float moved = SmoothDamp(start, start + off, speed, m_elasticity, dt);
                if (std::fabs(start + off - moved) < SNAP_DISTANCE) {
                    moved = start + off;
                    speed = 0.0f;
                }
                Axis(position, axis) = moved;
                if (std::fabs(speed) < REST_SPEED) {
                    speed = 0.0f;
                }
            } else if (m_inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135, a speed of 1000 is 135 after one second, however many frames that took.
                speed *= std::pow(m_decelerationRate, dt);
                if (std::fabs(speed) < REST_SPEED) {
                    speed = 0.0f;
                }
                Axis(position, axis) += speed * dt;
            } else {
                speed = 0.0f;
            }
        }
        if (m_movementType == MovementType::CLAMPED) {
            const Vector2 clamp = CalculateOffset(position - content->GetAnchoredPosition());
            position += clamp;
            // Only the axis that hit its edge stops; the other one keeps gliding.
            for (int axis = 0; axis < 2; ++axis) {
                if (Axis(clamp, axis) != 0.0f) {
                    Axis(m_velocity, axis) = 0.0f;
                }
            }
        }
        SetContentPosition(position);
    }
    const Vector2 now = content->GetAnchoredPosition();
    if (m_dragging && m_inertia && m_havePrevious) {
        const Vector2 measured = (now - m_previousPosition) / dt;
        // Blends in a share of the measured speed, about 17% at 60 frames a second and all of it
        // from 0.1 seconds up. This evens out jerky input, and holding the content still before
        // letting go fades the velocity.
        m_velocity = Vector2::Lerp(m_velocity, measured, std::min(1.0f, dt * 10.0f));
    }
    // Recorded outside drags as well, so the first frame of a drag has a recent position to
    // measure from.
    m_previousPosition = now;
    m_havePrevious = true;
}

} // namespace Engine

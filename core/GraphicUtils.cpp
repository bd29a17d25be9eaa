/*
 * Runs timed changes of alpha, scale, position and colour on two shared coroutines. The public
 * functions are not coroutines themselves: they wrap the target in a setter and hand it to
 * AlphaTween or StepTween, which own the clock, the waits and the callback. The setter's bool is
 * the link back: false means the target has gone and the tween must stop. AlphaTween leaves the
 * target alone until the delay is over, while StepTween shows the start value before it.
 */
#include "core/GraphicUtils.h"

#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace {

// An empty std::function throws when called, so tweens without a callback pass nullptr and are
// skipped here.
void Call(const std::function<void()>& callback) {
    if (callback) {
        callback();
    }
}

// The easing functions take an increase, hence to minus from on each axis: a linear move from 10
// to 30 is at 20 after half the duration.
Engine::Vector2 EaseVector(Ease::EaseFunction ease, float t, Engine::Vector2 from, Engine::Vector2 to,
                           float duration) {
    return {ease(t, from.x, to.x - from.x, duration), ease(t, from.y, to.y - from.y, duration)};
}

// Sets the alpha through set while the target lives; once it has gone the tween ends.
template <class T, class Set>
auto WhileAlive(Engine::Ref<T> target, Set set) {
    // Both captures are copies, because the setter is used long after the function that built it
    // has returned.
    return [target, set](float alpha) {
        if (!target) {
            return false;
        }
        set(target.Get(), alpha);
        return true;
    };
}

} // namespace

void GraphicUtils::SetGraphicAlpha(Engine::Graphic* image, float alpha) {
    if (image != nullptr) {
        // Only the upper side is limited; lower values pass through as they are.
        image->SetAlpha(std::min(alpha, 1.0f));
    }
}

void GraphicUtils::SetSpriteAlpha(Engine::Image* image, float alpha) {
    SetGraphicAlpha(image, alpha);
}

// The parameters are taken by value so that the coroutine frame keeps its own copies across the
// waits; a reference could dangle by the time the routine resumes.
Engine::Routine GraphicUtils::AlphaTween(AlphaSetter set, float initial, float target, Ease::Type easeType,
                                         float duration, float delay, std::function<void()> callback) {
    co_await Engine::WaitSeconds{delay};
    // Comes after the wait, so an instant change still respects the delay, unlike in StepTween.
    if (duration == 0.0f) {
        set(target);
        Call(callback);
        co_return;
    }
    const Ease::EaseFunction ease = Ease::GetEase(easeType);
    float t = 0.0f;
    while (t < duration) {
        // Time is added before the value is set, so the first step already lies one frame into the
        // curve and the initial value itself is not set. With a duration of 0.5 and frames of 0.2,
        // the steps fall at 0.2, 0.4 and 0.6.
        t += Engine::Time::DeltaTime();
        // The third step of that example is past the end: a linear fade from 0 to 1 yields 1.2
        // here, and the assignment after the loop brings it back to the exact target.
        if (!set(ease(t, initial, target - initial, duration))) {
            // The callback runs on this early exit too, since a caller may be waiting for it.
            Call(callback);
            co_return;
        }
        co_await Engine::EndOfFrame{};
    }
    set(target);
    Call(callback);
}

Engine::Routine GraphicUtils::StepTween(Setter set, float duration, float delay, bool endOnTarget,
                                        std::function<void()> callback) {
    // Handled before the start value and the delay, so the object goes straight to its end state.
    // It also keeps a setter that divides by the duration from being called with 0 in a step.
    if (duration == 0.0f) {
        set(Point::END, 0.0f);
        Call(callback);
        co_return;
    }
    // The start value is shown during the delay, so the object does not sit in its old state until
    // the movement begins.
    if (!set(Point::START, 0.0f)) {
        Call(callback);
        co_return;
    }
    co_await Engine::WaitSeconds{delay};
    float t = 0.0f;
    while (t < duration) {
        t += Engine::Time::DeltaTime();
        // A time past the duration is reported as END, so the setter uses the stored target and
        // does not overshoot. With a duration of 0.5 and frames of 0.2 the calls are STEP at 0.2,
        // STEP at 0.4 and END at 0.6.
        if (!set(t > duration ? Point::END : Point::STEP, t)) {
            Call(callback);
            co_return;
        }
        // Also waited for after the last step, so the callback comes after the end of the frame
        // that placed the final value.
        co_await Engine::EndOfFrame{};
    }
    // Matters when the time lands exactly on the duration: that last call is a STEP, so without
    // this the final value is whatever the curve computed.
    if (endOnTarget) {
        set(Point::END, duration);
    }
    Call(callback);
}

Engine::Routine GraphicUtils::MakeGraphicAlphaInTime(Engine::Ref<Engine::Graphic> image, float initialAlpha,
                                                     float targetAlpha, Ease::Type easeType, float duration,
                                                     float delay) {
    // The liveness test sits in the wrapper, so the plain setter can be reused unchanged.
    return AlphaTween(WhileAlive(image, &SetGraphicAlpha), initialAlpha, targetAlpha, easeType, duration,
                      delay, nullptr);
}

Engine::Routine GraphicUtils::MakeGraphicVisibleInTime(Engine::Ref<Engine::Graphic> image,
                                                       Ease::Type easeType, float duration, float delay) {
    return MakeGraphicAlphaInTime(image, 0.0f, 1.0f, easeType, duration, delay);
}

Engine::Routine GraphicUtils::MakeGraphicInvisibleInTime(Engine::Ref<Engine::Graphic> image,
                                                         Ease::Type easeType, float duration, float delay) {
    return MakeGraphicAlphaInTime(image, 1.0f, 0.0f, easeType, duration, delay);
}

Engine::Routine GraphicUtils::MakeSpriteAlphaInTime(Engine::Ref<Engine::Image> image, float initialAlpha,
                                                    float targetAlpha, Ease::Type easeType, float duration,
                                                    float delay) {
    return AlphaTween(WhileAlive(image, &SetSpriteAlpha), initialAlpha, targetAlpha, easeType, duration,
                      delay, nullptr);
}

Engine::Routine GraphicUtils::MakeSpriteVisibleInTime(Engine::Ref<Engine::Image> image, Ease::Type easeType,
                                                      float duration, float delay) {
    return MakeSpriteAlphaInTime(image, 0.0f, 1.0f, easeType, duration, delay);
}

Engine::Routine GraphicUtils::MakeSpriteInvisibleInTime(Engine::Ref<Engine::Image> image, Ease::Type easeType,
                                                        float duration, float delay) {
    return MakeSpriteAlphaInTime(image, 1.0f, 0.0f, easeType, duration, delay);
}

Engine::Routine GraphicUtils::MakeCanvasGroupAlphaInTime(Engine::Ref<Engine::CanvasGroup> canvasG,
                                                         float initialAlpha, float targetAlpha,
                                                         Ease::Type easeType, float duration, float delay,
                                                         std::function<void()> callback) {
    // The alpha goes to the group without the cap of the graphic setters, so a step past the
    // duration can hand it a value beyond the target until the final assignment.
    return AlphaTween(
        WhileAlive(canvasG, [](Engine::CanvasGroup* group, float alpha) { group->SetAlpha(alpha); }),
        initialAlpha, targetAlpha, easeType, duration, delay, std::move(callback));
}

Engine::Routine GraphicUtils::MakeCanvasGroupVisibleInTime(Engine::Ref<Engine::CanvasGroup> canvasG,
                                                           Ease::Type easeType, float duration, float delay) {
    return MakeCanvasGroupAlphaInTime(canvasG, 0.0f, 1.0f, easeType, duration, delay, nullptr);
}

Engine::Routine GraphicUtils::MakeCanvasGroupInvisibleInTime(Engine::Ref<Engine::CanvasGroup> canvasG,
                                                             Ease::Type easeType, float duration,
                                                             float delay) {
    return MakeCanvasGroupAlphaInTime(canvasG, 1.0f, 0.0f, easeType, duration, delay, nullptr);
}

Engine::Routine GraphicUtils::MakeTransformScaleInTime(Engine::Ref<Engine::RectTransform> transform,
                                                       float initialScale, float targetScale,
                                                       Ease::Type easeType, float duration, float delay) {
    // Looked up once for the whole tween; the lambda copies the pointer with the other values, as
    // it runs after this function has returned.
    const Ease::EaseFunction ease = Ease::GetEase(easeType);
    return StepTween(
        [=](Point point, float t) {
            if (!transform) {
                return false;
            }
            // START and END use the given numbers directly, which keeps them free of rounding from
            // the easing formula.
            const float scale = point == Point::START ? initialScale
                                : point == Point::END
                                    ? targetScale
                                    : ease(t, initialScale, targetScale - initialScale, duration);
            transform->SetLocalScale(scale);
            return true;
        },
        duration, delay, true, nullptr);
}

Engine::Routine GraphicUtils::MakeTransformPositionInTime(Engine::Ref<Engine::RectTransform> transform,
                                                          Engine::Vector2 initialPosition,
                                                          Engine::Vector2 targetPosition, Ease::Type easeType,
                                                          float duration, float delay,
                                                          std::function<void()> callback) {
    // The member pointer is what separates this from the local-space tween; timing and easing are
    // shared.
    return EasedPositionTween(transform, &Engine::RectTransform::SetPosition, initialPosition, targetPosition,
                              easeType, duration, delay, std::move(callback));
}

Engine::Routine GraphicUtils::MakeTransformPositionInTime(Engine::Ref<Engine::RectTransform> transform,
                                                          Engine::Vector2 initialPosition,
                                                          Engine::Vector2 targetPosition,
                                                          Engine::AnimationCurve animationcurve,
                                                          float duration, float delay) {
    return StepTween(
        [=](Point point, float t) {
            if (!transform) {
                return false;
            }
            // Starts as the target, so END needs no branch of its own.
            Engine::Vector2 position = targetPosition;
            if (point == Point::START) {
                position = initialPosition;
            } else if (point == Point::STEP) {
                // The curve replaces the easing function and sees time as a fraction of the
                // duration. Its result is limited, so a curve that swings above 1 holds the object
                // at the target; a result of 0.25 on a move from 100 to 300 gives 150.
                const float c = std::clamp(animationcurve.Evaluate(t / duration), 0.0f, 1.0f);
                position = initialPosition + (targetPosition - initialPosition) * c;
            }
            transform->SetPosition(position);
            return true;
        },
        duration, delay, false, nullptr);
}

Engine::Routine GraphicUtils::MakeTransformLocalPositionInTime(Engine::Ref<Engine::RectTransform> transform,
                                                               Engine::Vector2 initialPosition,
                                                               Engine::Vector2 targetPosition,
                                                               Ease::Type easeType, float duration,
                                                               float delay) {
    return EasedPositionTween(transform, &Engine::RectTransform::SetLocalPosition, initialPosition,
                              targetPosition, easeType, duration, delay, nullptr);
}

// The one place where both position tweens build their setter, so a change here affects world and
// local moves alike.
Engine::Routine GraphicUtils::EasedPositionTween(Engine::Ref<Engine::RectTransform> transform,
                                                 void (Engine::RectTransform::*place)(Engine::Vector2),
                                                 Engine::Vector2 initialPosition,
                                                 Engine::Vector2 targetPosition, Ease::Type easeType,
                                                 float duration, float delay,
                                                 std::function<void()> callback) {
    const Ease::EaseFunction ease = Ease::GetEase(easeType);
    return StepTween(
        [=](Point point, float t) {
            if (!transform) {
                return false;
            }
            (transform.Get()->*place)(point == Point::START ? initialPosition
                                      : point == Point::END
                                          ? targetPosition
                                          : EaseVector(ease, t, initialPosition, targetPosition, duration));
            return true;
        },
        duration, delay, false, std::move(callback));
}

Engine::Routine GraphicUtils::ChangeColorInTime(Engine::Ref<Engine::Graphic> graphic,
                                                Engine::ColorF initialColor, Engine::ColorF targetColor,
                                                Ease::Type easeType, float duration, float delay) {
    const Ease::EaseFunction ease = Ease::GetEase(easeType);
    return StepTween(
        [=](Point point, float t) {
            if (!graphic) {
                return false;
            }
            Engine::ColorF color = point == Point::START ? initialColor : targetColor;
            // Only a step needs blending; START and END keep the colour chosen above.
            if (point == Point::STEP) {
                const Engine::ColorF& a = initialColor;
                const Engine::ColorF& b = targetColor;
                // Each channel, alpha included, is eased separately with the same time, so they
                // all arrive together: red from 0.2 to 0.8 is at 0.5 halfway through a linear
                // change.
                color = {ease(t, a.r, b.r - a.r, duration), ease(t, a.g, b.g - a.g, duration),
                         ease(t, a.b, b.b - a.b, duration), ease(t, a.a, b.a - a.a, duration)};
            }
            graphic->SetColor(color);
            return true;
        },
        duration, delay, false, nullptr);
}

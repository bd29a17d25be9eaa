#pragma once

#include "core/Ease.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/ui/ColorF.h"
#include "engine/ui/Vector2.h"

#include <functional>

namespace Engine {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
} // namespace Engine

// Tweens of one value of one object, as routines for the caller to start on a behaviour of its choice.
// They run in game time: the delay is a wait in scaled seconds, each step adds the frame's scaled delta
// and ends by waiting for the end of the frame, so a step can land twice in one frame.
//
// A tween whose target is destroyed stops touching it and ends at once, calling its callback where it
// has one, so whoever waits on it is not left waiting.
class GraphicUtils {
public:
    // The alpha, capped at 1; red, green and blue kept. A sprite is an Image showing one.
    static void SetGraphicAlpha(Engine::Graphic* image, float alpha);
    static void SetSpriteAlpha(Engine::Image* image, float alpha);

    // Alpha tweens: nothing is touched before or during the delay. A zero duration sets the target
    // after the delay; otherwise the eased value is set each step (past the target on the step that
    // passes the duration, where the graphic setters cap it at 1) and the target exactly at the end.
    static Engine::Routine MakeGraphicAlphaInTime(Engine::Ref<Engine::Graphic> image, float initialAlpha,
                                                  float targetAlpha, Ease::Type easeType, float duration,
                                                  float delay);
    static Engine::Routine MakeGraphicVisibleInTime(Engine::Ref<Engine::Graphic> image, Ease::Type easeType,
                                                    float duration, float delay);
    static Engine::Routine MakeGraphicInvisibleInTime(Engine::Ref<Engine::Graphic> image, Ease::Type easeType,
                                                      float duration, float delay);
    static Engine::Routine MakeSpriteAlphaInTime(Engine::Ref<Engine::Image> image, float initialAlpha,
                                                 float targetAlpha, Ease::Type easeType, float duration,
                                                 float delay);
    static Engine::Routine MakeSpriteVisibleInTime(Engine::Ref<Engine::Image> image, Ease::Type easeType,
                                                   float duration, float delay);
    static Engine::Routine MakeSpriteInvisibleInTime(Engine::Ref<Engine::Image> image, Ease::Type easeType,
                                                     float duration, float delay);
    // callback may be empty.
    static Engine::Routine MakeCanvasGroupAlphaInTime(Engine::Ref<Engine::CanvasGroup> canvasG,
                                                      float initialAlpha, float targetAlpha,
                                                      Ease::Type easeType, float duration, float delay,
                                                      std::function<void()> callback);
    static Engine::Routine MakeCanvasGroupVisibleInTime(Engine::Ref<Engine::CanvasGroup> canvasG,
                                                        Ease::Type easeType, float duration, float delay);
    static Engine::Routine MakeCanvasGroupInvisibleInTime(Engine::Ref<Engine::CanvasGroup> canvasG,
                                                          Ease::Type easeType, float duration, float delay);

    // Scale (s, s): a zero duration sets the target at once; otherwise the start at once, the delay, the
    // steps (the target once the time passes the duration) and the target once more at the end.
    static Engine::Routine MakeTransformScaleInTime(Engine::Ref<Engine::RectTransform> transform,
                                                    float initialScale, float targetScale,
                                                    Ease::Type easeType, float duration, float delay);

    // Position and colour tweens: a zero duration sets the target at once (no delay); otherwise the start
    // at once, the delay, then each step the eased value, or the target once the time passes the duration.
    // The world position is the pivot on the screen; callback may be empty.
    static Engine::Routine MakeTransformPositionInTime(Engine::Ref<Engine::RectTransform> transform,
                                                       Engine::Vector2 initialPosition,
                                                       Engine::Vector2 targetPosition, Ease::Type easeType,
                                                       float duration, float delay,
                                                       std::function<void()> callback);
    // Each axis at start + (target - start) * c, c the curve at time / duration limited to 0..1.
    static Engine::Routine MakeTransformPositionInTime(Engine::Ref<Engine::RectTransform> transform,
                                                       Engine::Vector2 initialPosition,
                                                       Engine::Vector2 targetPosition,
                                                       Engine::AnimationCurve animationcurve, float duration,
                                                       float delay);
    static Engine::Routine MakeTransformLocalPositionInTime(Engine::Ref<Engine::RectTransform> transform,
                                                            Engine::Vector2 initialPosition,
                                                            Engine::Vector2 targetPosition,
                                                            Ease::Type easeType, float duration, float delay);
    static Engine::Routine ChangeColorInTime(Engine::Ref<Engine::Graphic> graphic,
                                             Engine::ColorF initialColor, Engine::ColorF targetColor,
                                             Ease::Type easeType, float duration, float delay);

private:
    // Sets the alpha; false once the target is gone.
    using AlphaSetter = std::function<bool(float alpha)>;
    // Sets the value at a fraction given by progress (time, or the end); false once the target is gone.
    enum class Point { START, STEP, END };
    using Setter = std::function<bool(Point point, float time)>;

    static Engine::Routine AlphaTween(AlphaSetter set, float initial, float target, Ease::Type easeType,
                                      float duration, float delay, std::function<void()> callback);
    static Engine::Routine StepTween(Setter set, float duration, float delay, bool endOnTarget,
                                     std::function<void()> callback);
    // The eased position tweens of both spaces; place sets the position in its space.
    static Engine::Routine EasedPositionTween(Engine::Ref<Engine::RectTransform> transform,
                                              void (Engine::RectTransform::*place)(Engine::Vector2),
                                              Engine::Vector2 initialPosition, Engine::Vector2 targetPosition,
                                              Ease::Type easeType, float duration, float delay,
                                              std::function<void()> callback);
};

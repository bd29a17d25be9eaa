#pragma once

#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

#include <cstdint>

namespace UI {
class UIAnimator;
}

// A progress bar of segments that light up as progress grows, with an idle ripple once progress has
// not moved for a second.
class LoadingBarSpinnerWidget : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "LoadingBarSpinnerWidget";
    static constexpr const char* ANIM_TICKRIPPLE = "TickRipple";
    static constexpr const char* ANIM_STARTSTATE = "StartState";
    static constexpr int64_t NO_RESPONSE_TIME_MILLS_TO_IDLE = 1000;
    static constexpr float BAR_OFF_ALPHA = 0.509f;
    static constexpr float BAR_ON_ALPHA = 1.0f;

    // Set in the template: each child is a segment whose first child carries its image.
    Engine::Ref<Engine::GameObject> m_segmentsContainer;
    // Found on the same object when the template sets none.
    Engine::Ref<UI::UIAnimator> m_uiAnimator;

    void StartProgress(float progress);
    // progress is a fraction from 0 to 1. Segments are only ever lit here, never dimmed.
    void SetProgress(float progress);
    void Stop();
    // Back to the start: every segment off.
    void Reset();

    int GetPreviousProgressPercentage() const { return m_previousProgressPercentage; }
    int64_t GetLastUpdateTimeMills() const { return m_lastUpdateTimeMills; }
    bool IsPlayingRipple() const { return m_playingRipple; }
    int GetSegmentCount() const;
    // The segment's image opacity, or -1 when it has none.
    float GetSegmentAlpha(int index) const;

protected:
    void OnCreated() override;
    void OnFrame() override;

private:
    void PlayState(const char* state);
    void SetSegmentAlpha(int index, float alpha);

    int64_t m_lastUpdateTimeMills = 0;
    int m_previousProgressPercentage = 0;
    bool m_playingRipple = false;
};

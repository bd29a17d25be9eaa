/*
 * Keeps the clip stack the backends share. Each entry is already cut to the one beneath it, so the
 * top alone is the clip in force.
 */
#include "engine/render/Renderer.h"

namespace Engine {

void Renderer::PushClip(const Rect& rect) {
    Rect clip = rect;
    // Written as a negation so that NaN sizes become zero too.
    if (!(clip.w > 0.0f) || !(clip.h > 0.0f))
        clip.w = clip.h = 0.0f;
    if (!m_clips.empty())
        clip = m_clips.back().Intersect(clip);
    m_clips.push_back(clip);
    ClipChanged();
}

void Renderer::PopClip() {
    if (m_clips.empty())
        return;
    m_clips.pop_back();
    ClipChanged();
}

void Renderer::ResetClips() {
    if (m_clips.empty())
        return;
    m_clips.clear();
    ClipChanged();
}

} // namespace Engine

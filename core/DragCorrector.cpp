#include "core/DragCorrector.h"

#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"

#include <cstdint>

void DragCorrector::OnStarted() {
    BaseBehaviour::OnStarted();
    if (m_basePPI <= 0) {
        Engine::Log::Error("DragCorrector: the base density must be positive; the drag threshold is kept");
        return;
    }
    const auto dpi = static_cast<int64_t>(Engine::Screen::Dpi());
    // In 64 bits: a large base threshold times a high density would overflow an int.
    m_dragTH = static_cast<int>(static_cast<int64_t>(m_baseTH) * dpi / m_basePPI);
    Engine::EventSystem::SetDragThreshold(m_dragTH);
}

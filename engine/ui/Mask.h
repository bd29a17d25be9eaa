#pragma once

#include "engine/Behaviour.h"

namespace Engine {

// Clips the drawing and the pointer hits of everything below its object to its object's rectangle
// (the upright bounds of it when rotated). Masks nest: each clips inside the ones above it. The
// object's own graphic is drawn unclipped by this mask unless hidden.
class Mask final : public Behaviour {
public:
    // Whether the graphic on the mask's own object is drawn (it still takes hits either way).
    bool GetShowMaskGraphic() const { return m_showMaskGraphic; }
    void SetShowMaskGraphic(bool value);

protected:
    void OnCreated() override;

private:
    bool m_showMaskGraphic = true;
};

} // namespace Engine

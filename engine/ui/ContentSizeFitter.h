#pragma once

#include "engine/Behaviour.h"

namespace Engine {

// Sizes its object's rectangle to the preferred size of the layout group on the same object (a
// scroll view's content growing with its list), per axis. Runs in the layout pass just before that
// group, whenever the pass lays that object out.
class ContentSizeFitter final : public Behaviour {
public:
    enum class FitMode { UNCONSTRAINED, PREFERRED_SIZE };

    FitMode GetHorizontalFit() const { return m_horizontalFit; }
    void SetHorizontalFit(FitMode mode);
    FitMode GetVerticalFit() const { return m_verticalFit; }
    void SetVerticalFit(FitMode mode);

    // Called by the layout pass.
    void Fit();

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    FitMode m_horizontalFit = FitMode::UNCONSTRAINED;
    FitMode m_verticalFit = FitMode::UNCONSTRAINED;
};

} // namespace Engine

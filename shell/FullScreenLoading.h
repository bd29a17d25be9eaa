#pragma once

#include "core/SingletonBehaviour.h"
#include "engine/Ref.h"
#include "shell/LoadingSpinnerWidget.h"

namespace UI {

// The blocking spinner over everything under the root canvas, for requests the player must wait for.
class FullScreenLoading : public Core::Utils::SingletonBehaviour<FullScreenLoading> {
public:
    static FullScreenLoading* Instance() { return SingletonBehaviour::Instance(); }

    // One more outstanding request: the spinner shows (after its delay), above everything else.
    void RequestSent();
    // One less; the spinner goes when none remain.
    void RequestReceived();

    LoadingSpinnerWidget* GetSpinnerWidget() const { return m_spinnerWidget.Get(); }

protected:
    void Init() override {}
    void OnCreated() override;

private:
    void CreateSpinnerWidget();

    Engine::Ref<LoadingSpinnerWidget> m_spinnerWidget;
};

} // namespace UI

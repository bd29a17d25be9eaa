#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "settings/GameSettings.h"
#include "shell/PopupBase.h"

#include <functional>
#include <string>

// The full-screen subscription offer: the trial, a start button, "not now", and the privacy and terms
// link when the settings give one.
class PopupSubscriptionFullScreen : public Core::Utils::PopupBase {
public:
    static constexpr int CLOSED = 0;
    static constexpr int SUBSCRIBED = 1;

    // Starts the store's purchase of the product; the market fills it in. Until then the start button
    // is hidden, since the desktop has no store.
    static inline std::function<void(const std::string& productID, std::function<void(bool)> done)> Purchase;

    void Init(const TarvoObjects::GameSettings::SubscriptionSettings& settings);
    void OnStartPressed();
    void OnNotNowPressed();
    void OnPrivacyPressed();

    Engine::Ref<Engine::Text> m_body;
    Engine::Ref<Engine::GameObject> m_startButton;
    Engine::Ref<Engine::GameObject> m_privacyButton;

protected:
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void Answer(int answer);

    std::string m_productID;
    std::string m_privacyLink;
    bool m_purchasing = false;
};

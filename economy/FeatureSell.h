#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"

#include <string>

// A promotional banner a screen can carry: a picture from the content-delivery service that opens a
// link when tapped. The settings switch it on and give the link and the picture.
class FeatureSell : public Engine::Behaviour {
public:
    static constexpr const char* TEMPLATE_PATH = "Prefabs/Widgets/FeatureSell";
    static constexpr const char* CANCEL_KEY = "PublishingBanner";
    // Where the pictures live; DORIX_CONTENT_URL replaces it (a loopback server in tests).
    static constexpr const char* CONTENT_DELIVERY_BASE = "https://content.dorix-game.net/";

    static std::string ContentDeliveryBase();
    // The link of the settings in force now.
    static std::string GetURL();

    void OnButtonPressed();

    Engine::Ref<Engine::Image> m_banner;
    std::string m_url;

protected:
    void OnStarted() override;
};

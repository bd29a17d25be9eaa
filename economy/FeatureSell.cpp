/*
 * Shows a promotional picture when the settings enable it and supply a link, and otherwise hides
 * its game object. Starting reads the switch, the link and the picture path once, then requests
 * the picture, which replaces the template's when it arrives. A tap reads the link from the
 * settings again rather than using the stored one.
 */
#include "economy/FeatureSell.h"

#include "core/WebImage.h"
#include "engine/GameObject.h"
#include "engine/net/UrlOpener.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"

#include <cstdlib>

namespace {
std::shared_ptr<DorixServerObjects::DorixGameSettings::FeatureSellSettings> Settings() {
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    // Missing manager, settings or banner section all end in an empty pointer, so callers have one
    // check to make.
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    return settings ? settings->featureSellSettings : nullptr;
}
} // namespace

std::string FeatureSell::ContentDeliveryBase() {
    const char* configured = std::getenv("DORIX_CONTENT_URL");
    // A variable that is set but empty counts as unset.
    return configured != nullptr && *configured != '\0' ? configured : CONTENT_DELIVERY_BASE;
}

std::string FeatureSell::GetURL() {
    const auto settings = Settings();
    return settings ? settings->linkURL.value_or(std::string()) : std::string();
}

void FeatureSell::OnStarted() {
    m_url = GetURL();
    const auto settings = Settings();
    if (m_url.empty() || !settings || !settings->enabled) {
        GetGameObject()->SetActive(false);
        return;
    }
    const std::string image = settings->imageURL.value_or(std::string());
    if (image.empty()) {
        return; // the template's picture stays
    }
    // The picture can arrive after the banner is gone, so the callback holds a Ref and tests it
    // before touching the image.
    Engine::Ref<FeatureSell> self(this);
    Core::Utils::WebImage::Request(
        ContentDeliveryBase() + image,
        [self](const Core::Utils::WebImage::ServerImage& picture) {
            FeatureSell* banner = self.Get();
            if (banner != nullptr && banner->m_banner && picture.texture) {
                banner->m_banner->SetSprite(picture.texture);
            }
        },
        nullptr, nullptr, CANCEL_KEY, -1.0f);
}

void FeatureSell::OnButtonPressed() {
    // The link of the moment of the tap, so a settings update reaches a banner already showing.
    Engine::Net::UrlOpener::Open(GetURL());
}

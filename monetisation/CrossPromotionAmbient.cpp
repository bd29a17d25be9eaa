/*
 * Drives a child CrossPromotion as an endless slot inside a screen. Start and each later enabling
 * lead to TryToPlay, which hides the player, checks the location's rules and then starts
 * continuous play. Init only stores the names and dependencies, which reach the player on the
 * first attempt that passes.
 */
#include "monetisation/CrossPromotionAmbient.h"

#include "monetisation/CrossPromotionLocation.h"
#include "monetisation/CrossPromotionManager.h"
#include "monetisation/Dispatcher.h"

void CrossPromotionAmbient::Init(const std::string& crossPromoLocation, const std::string& analyticsLocation,
                                 std::vector<CrossPromotion::VisualDependency> dependencies) {
    m_crossPromoLocation = crossPromoLocation;
    m_analyticsLocation = analyticsLocation;
    m_visualDependencies = std::move(dependencies);
}

void CrossPromotionAmbient::OnStarted() {
    BaseBehaviour::OnStarted();
    m_started = true;
    TryToPlay();
}

void CrossPromotionAmbient::OnEnabled() {
    BaseBehaviour::OnEnabled();
    // Enabling before the start is ignored, since OnStarted makes the first attempt itself.
    if (m_started) {
        TryToPlay();
    }
}

void CrossPromotionAmbient::TryToPlay() {
    // The flag is set even when no player is found, so the search through the children runs once.
    if (!m_lookedUp) {
        m_lookedUp = true;
        m_crossPromotion = GetGameObject()->GetComponentInChildren<CrossPromotion>(true);
    }
    CrossPromotion* player = m_crossPromotion.Get();
    if (player == nullptr) {
        return;
    }
    // Hidden before the checks, so a slot refused this time does not keep showing its earlier
    // promotion.
    player->Hide();
    auto* manager = Tarvo::CrossPromotionManager::Instance();
    Tarvo::CrossPromotionLocation* location =
        manager != nullptr ? manager->GetLocationSettings(m_crossPromoLocation) : nullptr;
    if (!Tarvo::CrossPromotionManager::HasNetworkConnection() || location == nullptr ||
        !location->CanShow() || !location->CanShow_BootsBetween() || !location->CanShow_TimeBefore()) {
        return;
    }
    // Initialised on the first attempt that passes, so a slot turned away once can still play later.
    if (!m_initialised) {
        m_initialised = true;
        // The dependencies are moved out, so a second Initialize would hand the player an empty
        // list.
        player->Initialize(m_crossPromoLocation, std::move(m_visualDependencies));
        m_visualDependencies.clear();
    }
    player->PlayAd(nullptr, nullptr, true);
}

void CrossPromotionAmbient::PressedButton() {
    CrossPromotion* player = m_crossPromotion.Get();
    if (player == nullptr) {
        return;
    }
    // The click is reported even if the location is gone; the name is then an empty string.
    player->PressedAdd();
    Core::Analytics::Dispatcher::SendEvent(EVENT_CLICKED,
                                           {{"name", JsonValue(player->GetCurrentAdAnalyticName())},
                                            {"location", JsonValue(m_analyticsLocation)}});
}

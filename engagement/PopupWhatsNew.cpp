/*
 * Keeps banner ads off while a notice is open, and turns them on again when the player confirms or
 * the popup is destroyed.
 */
#include "engagement/PopupWhatsNew.h"

#include "monetisation/AdsManager.h"

void PopupWhatsNew::Init() {
    SetBannerAds(false);
}

void PopupWhatsNew::OnOKPressed() {
    if (IsClosing()) {
        return;
    }
    PlaySound("ButtonPositive");
    SetBannerAds(true);
    if (m_callback) {
        m_callback(0);
    }
    Close();
}

void PopupWhatsNew::OnDestroyed() {
    // However it goes, the banners it turned off come back.
    if (m_bannersOff) {
        SetBannerAds(true);
    }
    PopupBase::OnDestroyed();
}

void PopupWhatsNew::SetBannerAds(bool enabled) {
    // Recorded even without an ads manager; after OK it is false, so OnDestroyed has nothing to
    // restore.
    m_bannersOff = !enabled;
    if (Core::Ads::AdsManager::IsInitialized()) {
        if (Core::Ads::AdsManager* ads = Core::Ads::AdsManager::Instance()) {
            ads->EnableBannerAds(enabled);
        }
    }
}

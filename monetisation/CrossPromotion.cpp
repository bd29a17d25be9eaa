/*
 * Plays the ads of one cross-promotion location as timed still pictures. PlayAd checks that the
 * location may show and enters PlayAdInternal, which updates the ad, starts a picture or an empty
 * pause, and counts loops. ShowImage and EmptySlot wait out the time, call the played callback and
 * hand over to GoOn, which re-enters PlayAdInternal when play is continuous. Initialize has to run
 * before PlayAd, because the stored location name is the key for each lookup.
 */
#include "monetisation/CrossPromotion.h"

#include "core/WebImage.h"
#include "engine/Log.h"
#include "engine/NextFrame.h"
#include "engine/Object.h"
#include "engine/WaitRealSeconds.h"
#include "engine/net/UrlOpener.h"
#include "monetisation/CrossPromotionLocation.h"
#include "monetisation/CrossPromotionManager.h"
#include "settings/GameSettings.h"
#include "settings/GameSettingsManager.h"
#include "shell/AudioChannels.h"
#include "shell/AudioManager.h"

namespace {

// Gives the time in milliseconds for an ad without a timer of its own. A setting of 0 or below
// counts as unset: 8000 is used as it stands, while 0 falls back to the default.
std::int64_t BackupDisplayTimeMs() {
    if (auto* manager = Tarvo::GameSettingsManager::Instance()) {
        const auto& settings = manager->HeldSettings();
        if (settings && settings->crossPromotionSettings &&
            settings->crossPromotionSettings->ambientImageBackupDisplayTime > 0) {
            return settings->crossPromotionSettings->ambientImageBackupDisplayTime;
        }
    }
    return CrossPromotion::DEFAULT_IMAGE_DISPLAY_MS;
}

} // namespace

// Looks the location up afresh on each call, so no pointer from the manager is kept across a
// routine's wait. The result is null without a manager, so callers have to check it.
Tarvo::CrossPromotionLocation* CrossPromotion::GetLocation() const {
    auto* manager = Tarvo::CrossPromotionManager::Instance();
    return manager != nullptr ? manager->GetLocationSettings(m_adLocation) : nullptr;
}

void CrossPromotion::Initialize(const std::string& location,
                                std::vector<VisualDependency> visualDependencies) {
    m_visualDependencies = std::move(visualDependencies);
    m_adLocation = location;
}

// Counts the location's ads and nothing more. The network and CanShow are checked in PlayAd, so
// true here does not promise that a play will start.
bool CrossPromotion::HasVideosToShow() const {
    const Tarvo::CrossPromotionLocation* location = GetLocation();
    return location != nullptr && location->AdsCount() > 0;
}

std::string CrossPromotion::GetCurrentAdAnalyticName() const {
    const Tarvo::CrossPromotionLocation* location = GetLocation();
    return location != nullptr && location->GetAd() ? location->GetAd()->name.value_or("") : std::string();
}

void CrossPromotion::PlayAd(Callback videoPlayedCallback, Callback videoErrorCallback, bool continuedPlay) {
    // A new play replaces one under way rather than running beside it.
    StopAllRoutines();
    m_currentLoopCounter = 0;
    Tarvo::CrossPromotionLocation* location = GetLocation();
    if (Tarvo::CrossPromotionManager::HasNetworkConnection() && location != nullptr && location->CanShow()) {
        m_videoPlayedCallback = std::move(videoPlayedCallback);
        m_videoErrorCallback = std::move(videoErrorCallback);
        m_continuedPlay = continuedPlay;
        PlayAdInternal(false);
        return;
    }
    // With a container the view is only hidden and can be played again later; without one the
    // whole game object is destroyed.
    if (m_visualContainer) {
        Hide();
    } else {
        Engine::Object::Destroy(GetGameObject());
    }
    // The parameters are called here because the members are set only for an accepted play. A
    // refusal calls both callbacks, played first, so a host waiting on either one can go on.
    if (videoPlayedCallback) {
        videoPlayedCallback();
    }
    if (videoErrorCallback) {
        videoErrorCallback();
    }
}

void CrossPromotion::PlayAdInternal(bool replay) {
    Tarvo::CrossPromotionLocation* location = GetLocation();
    if (location == nullptr || location->AdsCount() == 0) {
        // The list went empty under a continuous slot: it stays hidden.
        Hide();
        return;
    }
    location->UpdateAd();
    if (location->IsEmptyAd()) {
        Hide();
        StartRoutine(EmptySlot(location->GetTimer()));
        location->CacheNext();
    } else {
        // A replay keeps the sprite it has and leaves the view up. LoadImage has to come before
        // ShowImage, which waits on the loading flag that LoadImage raises.
        if (!replay) {
            Hide();
            LoadImage();
            location->CacheNext();
        }
        StartRoutine(ShowImage());
    }
    // With a loop count of 2 the counter goes from 0 to 2 over two plays, and the third play bumps
    // the index and resets it, so the ad plays three times. A count of 0 moves on after one play,
    // and a negative count keeps the ad.
    const int loops = location->GetLoopCount();
    if (loops < 0 || m_currentLoopCounter < loops) {
        ++m_currentLoopCounter;
    } else {
        location->BumpIndex();
        m_currentLoopCounter = 0;
    }
}

void CrossPromotion::GoOn() {
    if (m_continuedPlay) {
        // The counter is back at 0 only after the index was bumped, so 0 asks for a fresh load and
        // any other value repeats the present ad.
        PlayAdInternal(m_currentLoopCounter != 0);
    }
}

Engine::Routine CrossPromotion::EmptySlot(std::int64_t ms) {
    co_await Engine::WaitRealSeconds{static_cast<double>(ms) / 1000.0};
    if (m_videoPlayedCallback) {
        m_videoPlayedCallback();
    }
    GoOn();
}

// Built from the object's address, so two live players do not share a key, and OnDestroyed can
// build the same key again without storing it.
std::string CrossPromotion::CancelKey() const {
    return "cross_promotion_" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
}

void CrossPromotion::LoadImage() {
    m_texture.reset();
    // ShowImage polls this flag, so every way out of the load has to lower it, or the routine
    // would wait for ever.
    m_imageLoading = true;
    const Tarvo::CrossPromotionLocation* location = GetLocation();
    const std::optional<std::string> address = location != nullptr ? location->GetImage() : std::nullopt;
    if (!address) {
        m_imageLoading = false;
        return;
    }
    ++m_imageLoadsStarted;
    const std::int64_t limit = Tarvo::CrossPromotionManager::MaxWaitTime();
    // The answer may come after this object is gone, so the callbacks hold a Ref and check it
    // instead of capturing a bare pointer.
    Engine::Ref<CrossPromotion> self(this);
    Core::Utils::WebImage::Request(
        *address,
        [self](const Core::Utils::WebImage::ServerImage& image) {
            if (CrossPromotion* live = self.Get()) {
                live->m_texture = image.texture;
                live->m_imageLoading = false;
            }
        },
        [self](const std::string&) {
            if (CrossPromotion* live = self.Get()) {
                live->m_texture.reset();
                live->m_imageLoading = false;
            }
        },
        nullptr, CancelKey(), limit > 0 ? static_cast<float>(limit) : -1.0f);
}

Engine::Routine CrossPromotion::ShowImage() {
    while (m_imageLoading) {
        co_await Engine::NextFrame{};
    }
    // No texture means there was no address or the load failed. The routine ends without GoOn, so
    // the slot stays hidden until the next PlayAd.
    if (!m_texture) {
        Hide();
        if (m_videoErrorCallback) {
            m_videoErrorCallback();
        }
        co_return;
    }
    Show();
    if (m_image) {
        m_image->SetSprite(m_texture);
        m_image->SetColor(Engine::ColorF{1.0f, 1.0f, 1.0f, 1.0f});
    }
    const Tarvo::CrossPromotionLocation* location = GetLocation();
    const std::int64_t timer = location != nullptr ? location->GetTimer() : 0;
    // Timers are in milliseconds: 3000 waits 3 seconds, and 0 takes the backup time.
    co_await Engine::WaitRealSeconds{static_cast<double>(timer > 0 ? timer : BackupDisplayTimeMs()) / 1000.0};
    if (m_videoPlayedCallback) {
        m_videoPlayedCallback();
    }
    GoOn();
}

void CrossPromotion::Show() {
    if (Engine::GameObject* container = m_visualContainer.Get()) {
        container->SetActive(true);
    }
    for (const VisualDependency& dependency : m_visualDependencies) {
        if (Engine::GameObject* object = dependency.object.Get()) {
            object->SetActive(dependency.show);
        }
    }
}

// The exact mirror of Show: each dependency gets the opposite state, so a change to one method
// needs the same change in the other.
void CrossPromotion::Hide() {
    if (Engine::GameObject* container = m_visualContainer.Get()) {
        container->SetActive(false);
    }
    for (const VisualDependency& dependency : m_visualDependencies) {
        if (Engine::GameObject* object = dependency.object.Get()) {
            object->SetActive(!dependency.show);
        }
    }
}

void CrossPromotion::PressedAdd() {
    if (auto* audio = Core::Audio::AudioManager::Instance()) {
        audio->PlayOneShot(AUDIO_SFX_CONFIRM, AudioChannels::CHANNEL_SFX, 1.0f);
    }
    const Tarvo::CrossPromotionLocation* location = GetLocation();
    // Only an https store page is opened; the opener logs a refusal.
    if (location != nullptr) {
        Engine::Net::UrlOpener::Open(location->GetActionUrl());
    }
}

void CrossPromotion::OnDestroyed() {
    Core::Utils::WebImage::CancelRequest(CancelKey());
    BaseBehaviour::OnDestroyed();
}

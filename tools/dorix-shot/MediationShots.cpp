/*
 * Pictures an interstitial, a rewarded ad or a banner over the start screen. OnStarted puts up the
 * screen, configures the mediation SDK and starts it; the callback of that start loads the kind of
 * ad the scene asked for. OnFrame then shows the two full-screen kinds once they report ready,
 * while the banner is already shown in the callback.
 */
#include "tools/dorix-shot/MediationShots.h"

#include "core/AnimationClipLoader.h"
#include "core/BaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "monetisation/AdsProviderMAX.h"
#include "platform/MediationSdk.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"
#include "tools/dorix-shot/ShotScene.h"

namespace {

using Sdk = Platform::MediationSdk;

// Loading, asking for readiness and showing must all name the same unit, so they share this one.
constexpr const char* UNIT = "shot-unit";

// Starts the stand-in at once with the game's creative, and shows the ad as soon as it has loaded.
class MediationShot final : public Core::Utils::BaseBehaviour {
public:
    Sdk::AdKind m_kind = Sdk::AdKind::INTERSTITIAL;
    Engine::Ref<Engine::Canvas> m_canvas;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        Core::Localisation::TextManager::Initialize();
        Core::Utils::AnimationClipLoader::Install();
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);

        // The reset comes before the settings, and the settings before the start, so that the
        // start runs with them. Zero seconds for both start and fill keep the wait short.
        Sdk::Reset();
        Sdk::SetCreative(Core::Ads::AdsProviderMAX::GameCreative());
        Sdk::SetHasUserConsent(true);
        Sdk::SetInitializeSeconds(0.0);
        Sdk::SetDefaultLoad(m_kind, Sdk::LoadStep::Fill(0.0));
        // The kind is copied into the callback, which therefore does not need this object when it
        // runs.
        Sdk::InitializeSdk([kind = m_kind](const Sdk::SdkConfiguration&) {
            switch (kind) {
            case Sdk::AdKind::INTERSTITIAL:
                Sdk::LoadInterstitial(UNIT);
                break;
            case Sdk::AdKind::REWARDED:
                Sdk::LoadRewardedAd(UNIT);
                break;
            case Sdk::AdKind::BANNER:
                // The banner is created first, since the colour and the showing refer to it by its
                // unit. OnFrame has no case for it.
                Sdk::CreateBanner(UNIT, Sdk::BannerPosition::BOTTOM_CENTER);
                Sdk::SetBannerBackgroundColor(UNIT, Engine::Colors::BLACK);
                Sdk::ShowBanner(UNIT);
                break;
            }
        });
    }

    void OnFrame() override {
        // The load is only requested in the callback, so readiness is asked for on each frame.
        if (m_kind == Sdk::AdKind::INTERSTITIAL && Sdk::IsInterstitialReady(UNIT)) {
            Sdk::ShowInterstitial(UNIT, "shot");
        } else if (m_kind == Sdk::AdKind::REWARDED && Sdk::IsRewardedAdReady(UNIT)) {
            Sdk::ShowRewardedAd(UNIT, "shot");
        }
    }
};

void RegisterShot(const char* scene, Sdk::AdKind kind) {
    RegisterShotScene<MediationShot>(scene, [kind](MediationShot& shot) { shot.m_kind = kind; });
}

} // namespace

void MediationShots::Register() {
    RegisterShot(INTERSTITIAL, Sdk::AdKind::INTERSTITIAL);
    RegisterShot(REWARDED, Sdk::AdKind::REWARDED);
    RegisterShot(BANNER, Sdk::AdKind::BANNER);
}

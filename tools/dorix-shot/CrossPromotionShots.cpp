/*
 * Shows the boot cross-promotion popup with a picture made on the spot instead of a downloaded
 * one. The routine builds the artwork from widgets on the canvas, takes a snapshot, and stores it
 * as a PNG in the web image cache under the address the advertisement will use. It then applies a
 * list with that one advertisement and opens the popup. The picture must be in the cache before
 * the popup opens.
 */
#include "tools/dorix-shot/CrossPromotionShots.h"

#include "core/BaseBehaviour.h"
#include "core/DorixSaveManager.h"
#include "core/WebImage.h"
#include "engagement/SnapShot.h"
#include "engine/EndOfFrame.h"
#include "engine/GameObject.h"
#include "engine/render/ImageFile.h"
#include "engine/storage/AtomicFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "monetisation/CrossPromotionInterstitialPopup.h"
#include "monetisation/CrossPromotionLocation.h"
#include "monetisation/CrossPromotionLocations.h"
#include "monetisation/CrossPromotionManager.h"
#include "monetisation/CrossPromotionTemplates.h"
#include "platform/DeviceLocation.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"
#include "shell/WidgetKit.h"
#include "tools/dorix-shot/ShotScene.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace {

using namespace WidgetKit;

// Used for both the cache file and the advertisement's image, which must name the same picture.
constexpr const char* STILL_PATH = "shot/tower.png";

// The promoted game's still: a tower of dice on a sunset table, its name and a line.
Engine::GameObject* BuildArtwork(Engine::GameObject* parent) {
    // The root of the artwork; the other pieces are its children, so destroying it removes them
    // too.
    RectTransform* art = Rect("Artwork", parent, {{760.0f, 980.0f}});
    Paint(art, ColorF::FromRgba(0xF26B5BFF));
    // The radius of 310 is half the side of 620, which rounds the square into a circle.
    Paint(Rect("Sun", art->GetGameObject(), {{620.0f, 620.0f}, {0.0f, 120.0f}}), ColorF::FromRgba(0xFFC93CFF),
          310.0f);
    Paint(Rect("Ground", art->GetGameObject(), {{760.0f, 300.0f}, {0.0f, 150.0f}, BOTTOM}),
          ColorF::FromRgba(0x6B3E8EFF));
    const float side = 150.0f;
    const int pips[] = {6, 4, 5, 2, 3, 1};
    // Rows of three, two and one. Centres lie 160 apart across and 155 apart upwards, which leaves
    // gaps of 10 and 5 between dice of side 150.
    const Vector2 spots[] = {{-160.0f, -160.0f}, {0.0f, -160.0f}, {160.0f, -160.0f},
                             {-80.0f, -5.0f},    {80.0f, -5.0f},  {0.0f, 150.0f}};
    // The count must match both arrays above.
    for (int i = 0; i < 6; ++i) {
        DieFace("Die", art->GetGameObject(), {{side, side}, spots[i]}, pips[i], DIE_FACE, INK);
    }
    Label(Rect("Name", art->GetGameObject(), {{700.0f, 130.0f}, {0.0f, -120.0f}, TOP}),
          Caption::Plain("Dice Tower"), {96, WHITE, Engine::FontFace::Bold});
    Label(Rect("Line", art->GetGameObject(), {{700.0f, 80.0f}, {0.0f, 150.0f}, BOTTOM}),
          Caption::Plain("Stack them high. Keep them up."), {40, WHITE});
    return art->GetGameObject();
}

class CrossPromotionShot final : public Core::Utils::BaseBehaviour {
public:
    Engine::Ref<Engine::Canvas> m_canvas;
    std::string m_languageTag;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        Platform::DeviceLocation::SetLanguageCode(m_languageTag);
        Core::Localisation::TextManager::Initialize();
        DorixSaveManager::Instance();
        DorixGameSettingsManager::Instance();
        CrossPromotionTemplates::Register();
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
        // A routine, because the snapshot has to wait for the end of a frame.
        StartRoutine(Show());
    }

private:
    Engine::Routine Show() {
        Engine::GameObject* art = BuildArtwork(UI::ScreenManager::Instance()->GetCanvasObject());
        // Gives the new artwork a frame on the canvas before its pixels are taken.
        co_await Engine::EndOfFrame{};
        std::optional<Engine::PixelBuffer> picture;
        // The callback writes into a local that is read right below, so this relies on the
        // callback having run by the time the call returns.
        UI::SnapShot::TakeCanvasSnapshot(
            art->GetComponent<Engine::RectTransform>(),
            [&picture](Engine::PixelBuffer pixels) { picture = std::move(pixels); });
        // Removed once captured, so the artwork itself does not show in the final picture.
        Engine::Object::Destroy(art);
        const std::string url = Tarvo::CrossPromotionLocation::ImageHost() + STILL_PATH;
        // If the snapshot or the encoding yields nothing, no cache file is written and the
        // promotion is still set up.
        if (picture) {
            if (std::optional<std::string> png = Engine::ImageFile::EncodePNG(*picture)) {
                // The file name comes from a hash of the full address, host included, so the
                // address must match to the letter.
                Engine::AtomicFile::WriteFileAtomically(
                    Core::Utils::WebImage::CacheFileOf(Core::Utils::WebImage::GetHashCodeInt64(url)), *png);
            }
        }

        auto info = std::make_shared<TarvoObjects::CrossPromotionLocationInfo>();
        // The same location name is passed to ConfigureCrossPromotionAds below, which ties the
        // popup to this entry.
        info->name = CrossPromotionLocations::BOOT_INTERS;
        info->showAds = true;
        auto ad = std::make_shared<TarvoObjects::CrossPromotionAd>();
        ad->name = "dice_tower";
        ad->backupImageUrl = STILL_PATH;
        ad->actionUrl = "https://store.example/dice-tower";
        ad->timer = 60000;
        // Applied before the popup is configured and shown, so the advertisement is in place when
        // it is asked for.
        Tarvo::CrossPromotionManager::Instance()->ApplyList({{info, ad}});
        CrossPromotionInterstitialPopup::ConfigureCrossPromotionAds(CrossPromotionLocations::INTERSTITIAL,
                                                                    CrossPromotionLocations::BOOT_INTERS);
        CrossPromotionInterstitialPopup::TryShowBootPromotionInterstitial(nullptr);
    }
};

} // namespace

void CrossPromotionShots::Register() {
    for (const auto& [scene, language] :
         {std::pair{INTERSTITIAL, "en-GB"}, std::pair{INTERSTITIAL_AR, "ar-EG"}}) {
        // The language is copied into a string that the function owns, so it stays valid when the
        // scene is built later.
        RegisterShotScene<CrossPromotionShot>(
            scene,
            [language = std::string(language)](CrossPromotionShot& shot) { shot.m_languageTag = language; });
    }
}

/*
 * Stages the engagement screens, all through one behaviour whose m_kind picks the picture.
 * OnStarted fixes the language, texts and animations, pushes the start screen and then branches:
 * the settings popup and the daily bonus open at once, while the other three run as routines
 * because they wait for a frame on the way. The data is made here: a fixed board, invented
 * friends, a drawn winter card and a prepared streak. The daily bonus needs its saves in place
 * before the start screen is pushed.
 */
#include "tools/dorix-shot/EngagementShots.h"

#include "backend/JSON.h"
#include "core/AnimationClipLoader.h"
#include "core/BaseBehaviour.h"
#include "core/BucketKeyTable.h"
#include "core/ContentPack.h"
#include "core/DorixSaveManager.h"
#include "economy/ThemeManager.h"
#include "engagement/DailyBonusRules.h"
#include "engagement/PopUpSettings.h"
#include "engagement/PopupDailyBonus.h"
#include "engagement/PopupShareMoment.h"
#include "engagement/Postcard.h"
#include "engagement/RankingWidget.h"
#include "engagement/SnapShot.h"
#include "engine/EndOfFrame.h"
#include "engine/GameObject.h"
#include "engine/NextFrame.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/render/ImageFile.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/Paths.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/DeviceLocation.h"
#include "platform/SocialNetwork.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/DorixScreenManager.h"
#include "shell/PopupBase.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"
#include "shell/WidgetKit.h"
#include "tools/dorix-shot/ShotScene.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace WidgetKit;

// A finished board: dice on most cells, the way a game ends.
Engine::GameObject* BuildBoard(Engine::GameObject* parent) {
    // Cells sit on a 110 pitch centred on the board. Column 0 is at (0 - 2.5) * 110 = -275 and
    // column 5 at 275; row 0 gets the highest y, so VALUES reads from top to bottom. A cell is 100
    // wide, which leaves gaps of 10, and its outer edge at 325 stays 20 inside the board's half
    // side of 345.
    constexpr int SIDE = 6;
    constexpr float CELL = 110.0f;
    constexpr float BOARD_SIDE = SIDE * CELL + 30.0f;
    constexpr int VALUES[SIDE][SIDE] = {{3, 0, 5, 2, 0, 1}, {6, 4, 0, 3, 3, 0}, {0, 2, 2, 0, 5, 4},
                                        {1, 0, 6, 4, 0, 2}, {5, 3, 0, 1, 6, 0}, {0, 6, 4, 0, 2, 3}};
    RectTransform* board = Rect("Board", parent, {{BOARD_SIDE, BOARD_SIDE}, {0.0f, 120.0f}});
    Paint(board, BOARD, 30.0f);
    for (int row = 0; row < SIDE; ++row) {
        for (int column = 0; column < SIDE; ++column) {
            const Vector2 at{(column - (SIDE - 1) / 2.0f) * CELL, ((SIDE - 1) / 2.0f - row) * CELL};
            Paint(Rect("Cell", board->GetGameObject(), {{CELL - 10.0f, CELL - 10.0f}, at}), BOARD_CELL,
                  16.0f);
            // A 0 in the table is an empty cell; other values are the number on the die.
            if (VALUES[row][column] > 0) {
                DieFace("Die", board->GetGameObject(), {{CELL - 18.0f, CELL - 18.0f}, at},
                        VALUES[row][column], DIE_FACE, INK);
            }
        }
    }
    return board->GetGameObject();
}

class EngagementShot final : public Core::Utils::BaseBehaviour {
public:
    // OnStarted reads m_kind once, so it has to be set before the behaviour starts; RegisterShot
    // does that in its callback.
    enum class Kind { SHARE_MOMENT, POSTCARD, LEADERBOARD, SETTINGS_INVITE, DAILY_BONUS_SKIN };
    Kind m_kind = Kind::SHARE_MOMENT;
    Engine::Ref<Engine::Canvas> m_canvas;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        // Set before the texts are initialised again, so that they follow this language and not
        // the machine's.
        Platform::DeviceLocation::SetLanguageCode("en-GB");
        Core::Localisation::TextManager::Initialize();
        Core::Utils::AnimationClipLoader::Install();
        if (m_kind == Kind::DAILY_BONUS_SKIN) {
            // The saves open before anything reads them.
            PrepareStreak();
        }
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
        if (m_kind == Kind::DAILY_BONUS_SKIN) {
            PopupDailyBonus::CheckForDailyBonusPopup(PopupDailyBonus::Locations::START_SCREEN);
            return;
        }
        if (m_kind == Kind::SETTINGS_INVITE) {
            // Logged out, the popup is Shots/PopupSettings' picture.
            ShowSettings(true);
            return;
        }
        // The three that need frames to pass. A kind not named in any branch ends up as the share
        // moment.
        StartRoutine(m_kind == Kind::POSTCARD      ? ShowPostcard()
                     : m_kind == Kind::LEADERBOARD ? ShowLeaderboard()
                                                   : ShowShareMoment());
    }

private:
    // Logged out the popup offers to connect; logged in, with invites on in the settings, to invite.
    static void ShowSettings(bool loggedIn) {
        Platform::SocialNetwork::Profile profile;
        profile.loggedIn = loggedIn;
        // The profile and the invite switch are both set before the popup is shown, so it opens in
        // the wanted state.
        Platform::SocialNetwork::SetProfile(profile);
        if (const auto settings = DorixGameSettingsManager::Instance()->GetGameSettings()) {
            settings->fbAppInviteActive = loggedIn;
        }
        Core::Utils::PopupBase::ShowPopup<PopUpSettings>(PopUpSettings::TEMPLATE_PATH);
    }

    // The seventh day of a streak, whose skin the player does not own yet, in a store of the tool's own.
    static void PrepareStreak() {
        // Shoot has already pointed the cache path at this run's private folder, so this store
        // lies inside it and is removed with it.
        const auto folder = Engine::Paths::TemporaryCachePath() / "dorix-shot-daily-bonus";
        Engine::Paths::EnsurePrivateFolder(folder);
        Engine::KeyValueStore& store = Engine::KeyValueStore::OpenCurrent(folder);
        // Emptied before the save manager is first asked for here, so only the keys written below
        // make up the streak.
        store.DeleteAll();
        DorixSaveManager::Instance();
        if (const auto settings = DorixGameSettingsManager::Instance()->GetGameSettings()) {
            settings->dailyBonusMasterSwitch = true;
            settings->dailyBonusArray = std::vector<int32_t>{20, 25, 30, 35, 40};
            settings->dailyBonusAltDiceBonus = 250;
        }
        // The skin's look from the theme; nothing is granted in a picture.
        PopupDailyBonus::s_hooks = {
            [](const std::string&) { return false; }, [](const std::string&) {},
            [](const std::string& product) { return ThemeManager::Instance()->GetDiceSkinFromID(product); }};
        const int64_t now = Engine::Time::EpochMillis();
        // 24 * 60 * 60 * 1000 milliseconds.
        constexpr int64_t DAY_MS = 86400000;
        store.SetInt(SaveKeys::Plain::DAILY_BONUS_NUM_BOOTS, 2);
        store.SetInt(SaveKeys::Plain::DAILY_BONUS_NUM_CONTINUOUS_DAYS, 5);
        // Last play is put at the local midnight of the day before now, one day back, so that the
        // stored streak goes on today and is not broken by a gap.
        store.SetString(SaveKeys::Plain::DAILY_BONUS_PREVIOUS_PLAY_TIME,
                        DailyBonusRules::EncodeStoredDate(DailyBonusRules::LocalMidnight(now - DAY_MS)));
    }

    Engine::Routine ShowShareMoment() {
        // The board is drawn once and read back by the game's capture, as the gameplay screen does.
        Engine::GameObject* board = BuildBoard(UI::ScreenManager::Instance()->GetCanvasObject());
        // The board has to be drawn before it can be captured, so the routine waits for the end of
        // the frame it was built in.
        co_await Engine::EndOfFrame{};
        // Filled by the callback through a reference and read straight after the call, so the
        // capture has to deliver its pixels before TakeCanvasSnapshot returns.
        std::optional<Engine::PixelBuffer> picture;
        UI::SnapShot::TakeCanvasSnapshot(
            board->GetComponent<Engine::RectTransform>(),
            [&picture](Engine::PixelBuffer pixels) { picture = std::move(pixels); });
        // Its pixels are in picture by now; left in place, the board would stay on the canvas
        // together with the panel.
        Engine::Object::Destroy(board);
        Dorix::PopupShareMoment::ShowPopup(Engine::Sprite::FromPixels(std::move(*picture)), 1240,
                                           UI::ScreenManager::Instance()->GetCanvasObject());
    }

    Engine::Routine ShowLeaderboard() {
        // Three friends and the player; their faces stand in for the network's profile pictures.
        Platform::SocialNetwork::Profile profile;
        profile.loggedIn = true;
        profile.me = {"100", "You", 1240, ""};
        profile.friends = {{"201", "Maya", 1810, ""}, {"202", "Theo", 1505, ""}, {"203", "Ines", 960, ""}};
        // Has to be set before FetchData, which would otherwise find no friends to list.
        Platform::SocialNetwork::SetProfile(profile);
        Engine::GameObject* object = Engine::Resources::Instantiate(
            Core::Facebook::RankingWidget::TEMPLATE_PATH, UI::ScreenManager::Instance()->GetCanvasObject());
        auto* widget = object->GetComponent<Core::Facebook::RankingWidget>();
        widget->FetchData();
        // The cells are read one frame after the fetch, not in the same one.
        co_await Engine::NextFrame{};
        const Engine::Color faces[] = {
            {255, 138, 61, 255}, {52, 185, 120, 255}, {120, 110, 220, 255}, {255, 201, 60, 255}};
        int i = 0;
        for (const auto& cell : widget->Cells()) {
            // Each cell gets the next background colour. The four people use all four, and a fifth
            // would start again with the first.
            Engine::PixelBuffer face(96, 96, faces[i++ % 4]);
            // A head and shoulders.
            for (int y = 0; y < 96; ++y) {
                for (int x = 0; x < 96; ++x) {
                    // Measures from three centres: the head at (48, 38), the shoulders at (48,
                    // 100) and the whole disc at (48, 48). The shoulders' centre lies below the 96
                    // pixel picture, so only the top of that circle shows, from y = 61 down. The
                    // head ends at y = 55, which leaves a thin neck gap.
                    const int hx = x - 48, hy = y - 38, by = y - 100;
                    const int cx = x - 48, cy = y - 48;
                    // Tested first, so the shoulders are cut off by the round edge and the corners
                    // stay transparent.
                    if (cx * cx + cy * cy > 47 * 47) {
                        face.Set(x, y, Engine::Color{0, 0, 0, 0});
                    } else if (hx * hx + hy * hy < 18 * 18 || hx * hx + by * by < 40 * 40) {
                        face.Set(x, y, Engine::Color{255, 248, 238, 255});
                    }
                }
            }
            cell->m_profilePic->SetSprite(Engine::Sprite::FromPixels(std::move(face)));
        }
    }

    Engine::Routine ShowPostcard() {
        // A winter card: a night sky with falling snow over a hill.
        Engine::PixelBuffer art(400, 300);
        for (int y = 0; y < art.Height(); ++y) {
            for (int x = 0; x < art.Width(); ++x) {
                // Runs from 0 at the top to just under 1 at the bottom, so red goes from 35 to 74
                // and blue from 92 to 171, well within a byte.
                const float t = static_cast<float>(y) / static_cast<float>(art.Height());
                Engine::Color sky{static_cast<uint8_t>(35 + 40 * t), static_cast<uint8_t>(38 + 60 * t),
                                  static_cast<uint8_t>(92 + 80 * t), 255};
                // The crest moves between y = 200 and y = 260. Over 400 columns the sine's
                // argument reaches about 6.65, slightly more than one full wave.
                const float hill = 230.0f + 30.0f * std::sin(static_cast<float>(x) / 60.0f);
                if (static_cast<float>(y) > hill) {
                    sky = Engine::Color{240, 244, 255, 255};
                }
                art.Set(x, y, sky);
            }
        }
        // Snowflakes scattered by a small hash, each a soft dot of a few pixels.
        for (unsigned i = 1; i <= 140; ++i) {
            // The unsigned product wraps at 32 bits, which is well defined and scatters the flakes
            // the same way on every run. For i = 1, h is 2654435761, which gives fx = 161, fy =
            // 204 and radius = 3.
            const unsigned h = i * 2654435761u;
            const int fx = static_cast<int>(h % 400u);
            const int fy = static_cast<int>((h >> 9) % 240u);
            const int radius = 1 + static_cast<int>((h >> 20) % 3u);
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    // Keeps the pixels within the circle: radius 1 gives a plus of five pixels,
                    // not a square of nine.
                    if (dx * dx + dy * dy <= radius * radius) {
                        art.Set(fx + dx, fy + dy, Engine::Color{255, 255, 255, 255});
                    }
                }
            }
        }
        // The picture name here must match the file name given to Build below. Its 720 x 540 area
        // has the same 4:3 shape as the 400 x 300 art, so the art isn't stretched.
        const std::string manifest = R"({"main": "Main", "objects": {"Main": {"assetType": "DEFAULT",
            "size": [800, 1040], "background": "#fff4e0", "widgets": [
            {"kind": "image", "picture": "art/winter.png", "rect": [40, 40, 720, 540]},
            {"kind": "text", "text": "Season's greetings!", "rect": [40, 620, 720, 100], "fontSize": 64,
             "color": "#23265c"},
            {"kind": "text", "text": "Double coins all weekend", "rect": [40, 720, 720, 80],
             "fontSize": 42, "color": "#5b5e86"},
            {"kind": "button", "name": "CONTINUE", "text": "Let's play", "rect": [200, 860, 400, 120]}]}}})";
        std::string error;
        // The pack is built to bytes and parsed back, so the card takes the path of a real content
        // pack. If either step fails, pack stays empty and only the start screen is shown.
        const std::optional<std::string> bytes = Core::AssetDownload::ContentPack::Build(
            JSON::JsonDecode(manifest), {{"art/winter.png", *Engine::ImageFile::EncodePNG(art)}}, error);
        std::optional<Core::AssetDownload::ContentPack> pack =
            bytes ? Core::AssetDownload::ContentPack::Parse(*bytes, error) : std::nullopt;
        if (pack) {
            UI::Postcard::Build(*pack->Object(""), UI::ScreenManager::Instance()->GetCanvasObject());
        }
        // Without a co_await this function would not be a coroutine and could not return a
        // Routine. It also keeps pack alive to the end of the frame in which the card is built.
        co_await Engine::EndOfFrame{};
    }
};

// Ties a scene name to a kind; the callback sets it on the shot, so one class serves all the
// scenes.
void RegisterShot(const char* scene, EngagementShot::Kind kind) {
    RegisterShotScene<EngagementShot>(scene, [kind](EngagementShot& shot) { shot.m_kind = kind; });
}

} // namespace

// A new kind needs a line here and a branch in OnStarted.
void EngagementShots::Register() {
    RegisterShot(SHARE_MOMENT, EngagementShot::Kind::SHARE_MOMENT);
    RegisterShot(POSTCARD, EngagementShot::Kind::POSTCARD);
    RegisterShot(LEADERBOARD, EngagementShot::Kind::LEADERBOARD);
    RegisterShot(SETTINGS_INVITE, EngagementShot::Kind::SETTINGS_INVITE);
    RegisterShot(DAILY_BONUS_SKIN, EngagementShot::Kind::DAILY_BONUS_SKIN);
}

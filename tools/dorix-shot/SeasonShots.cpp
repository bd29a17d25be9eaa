#include "tools/dorix-shot/SeasonShots.h"

#include "core/AnimationClipLoader.h"
#include "core/BaseBehaviour.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engagement/PopupSeasonCompetition.h"
#include "engagement/PopupStatsSeasonCompetition.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/DeviceLocation.h"
#include "shell/DorixScreenManager.h"
#include "shell/ScreenManager.h"
#include "shell/TextManager.h"

#include <memory>
#include <string>

namespace {

using DorixServerObjects::Competition;

enum class Kind { JOIN, RESULTS, GOAL };

std::shared_ptr<Competition> MakeCompetition(std::int64_t msRemaining, int snow, int elf) {
    auto competition = std::make_shared<Competition>();
    competition->objectID = "season";
    competition->start = 1;
    competition->msRemaining = msRemaining;
    competition->teams.emplace();
    for (const auto& [id, score] : {std::pair{"snow", snow}, {"elf", elf}}) {
        auto team = std::make_shared<Competition::Team>();
        team->teamID = id;
        team->score = score;
        competition->teams->push_back(team);
    }
    return competition;
}

class SeasonShot final : public Core::Utils::BaseBehaviour {
public:
    Kind m_kind = Kind::JOIN;
    Engine::Ref<Engine::Canvas> m_canvas;

protected:
    void OnStarted() override {
        BaseBehaviour::OnStarted();
        Platform::DeviceLocation::SetLanguageCode("en-GB");
        Core::Localisation::TextManager::Initialize();
        Core::Utils::AnimationClipLoader::Install();
        UI::ScreenManager::Instance()->SetRootCanvas(m_canvas.Get());
        DorixScreenManager::PushScreen(DorixScreenManager::START_SCREEN, false);
        using Core::Utils::PopupBase;
        if (m_kind == Kind::JOIN) {
            // The pick, with the player's side chosen.
            if (auto* popup =
                    PopupBase::ShowPopup<PopupSeasonCompetition>(PopupSeasonCompetition::TEMPLATE_PATH)) {
                popup->Init(PopupSeasonCompetition::State::EXPLANATION,
                            MakeCompetition(9 * 86400000LL, 0, 0));
                popup->PressedContinuePlayingButton();
                popup->OnTeamRightPressed();
            }
        } else if (auto* popup = PopupBase::ShowPopup<PopupStatsSeasonCompetition>(
                       PopupStatsSeasonCompetition::TEMPLATE_PATH)) {
            using Core::Utils::SaveDataManager;
            SaveDataManager::SetString(SaveKeys::Competition::XMAS_TEAM_ID, "elf");
            if (m_kind == Kind::RESULTS) {
                // A winner's results.
                popup->Init(PopupStatsSeasonCompetition::State::RESULTS);
                popup->GetCompetitionSuccess(MakeCompetition(0, 48210, 51377));
            } else {
                // The standings while the season runs, with the player's goal well on its way.
                SaveDataManager::SetInt(SaveKeys::Competition::XMAS_COMPETITION_PERSONAL_PROGRESS, 640);
                popup->Init(PopupStatsSeasonCompetition::State::STATS);
                popup->GetCompetitionSuccess(MakeCompetition(4 * 86400000LL, 31870, 29544));
            }
        }
    }
};

void RegisterShot(const char* scene, Kind kind) {
    Engine::SceneManager::RegisterScene(scene, [kind] {
        Engine::GameObject* canvas = Engine::RectTransform::Create("Canvas")->GetGameObject();
        auto* shot = Engine::GameObject::Create("Shot")->AddComponent<SeasonShot>();
        shot->m_kind = kind;
        shot->m_canvas = canvas->AddComponent<Engine::Canvas>();
    });
}

} // namespace

void SeasonShots::Register() {
    RegisterShot("Shots/SeasonJoin", Kind::JOIN);
    RegisterShot("Shots/SeasonResults", Kind::RESULTS);
    RegisterShot("Shots/SeasonGoal", Kind::GOAL);
}

/*
 * Shows a leaderboard as rows that are kept and reused from one answer to the next. FetchData asks
 * for the text, decodes it and passes it to ShowLeaderboard, which makes missing rows through
 * MakeRow and fills each through RankingCell::Configure; pictures follow through two further
 * requests. The callbacks hold Refs, as the panel or a row may be gone when an answer comes. The
 * template supplies the list object under which the rows are placed.
 */
#include "engagement/RankingWidget.h"

#include "engine/Resources.h"
#include "shell/GeneralEvents.h"
#include "shell/PopupBase.h"
#include "shell/WidgetKit.h"

namespace Core::Facebook {

using namespace WidgetKit;

// Rank counts from zero: rank 0 gets the background and the crown, rank 1 neither, rank 2 the
// background alone. A part whose Ref is empty is skipped.
void RankingCell::Configure(const FBLeaderboardData::Data& data, int rank, RankingWidget* owner) {
    if (Engine::Text* name = m_nameField.Get()) {
        name->SetText(data.user.name);
    }
    if (Engine::Text* score = m_score.Get()) {
        score->SetText(std::to_string(data.score));
    }
    if (Engine::GameObject* bg = m_bg.Get()) {
        bg->SetActive(rank % 2 == 0);
    }
    if (Engine::GameObject* crown = m_crown.Get()) {
        crown->SetActive(rank == 0);
    }
    Engine::Ref<RankingCell> self(this);
    Engine::Ref<RankingWidget> panel(owner);
    // The first answer brings only the picture's address. The panel is needed for the second
    // request, since ImageRequest and the cancel key belong to it, and the row is checked once
    // more when the image arrives.
    FacebookHelper::RequestProfilePictureUrl(data.user.id, [self, panel](const std::string& url) {
        RankingWidget* live = panel.Get();
        if (live == nullptr || !self) {
            return;
        }
        live->ImageRequest(
            url,
            [self](const Utils::WebImage::ServerImage& image) {
                if (RankingCell* cell = self.Get(); cell != nullptr && cell->m_profilePic) {
                    cell->m_profilePic->SetSprite(image.texture);
                }
            },
            nullptr, nullptr, live->ImageKey());
    });
}

// Built on first use and then kept, hence the mutable field. Two live panels cannot share an
// address in memory, so their keys differ.
const std::string& RankingWidget::ImageKey() const {
    if (m_imageKey.empty()) {
        // One key per panel, so its downloads are dropped with it and with nobody else's.
        m_imageKey = "RankingWidget_" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    }
    return m_imageKey;
}

void RankingWidget::OnEnabled() {
    RequestBaseBehaviour::OnEnabled();
    // Followed only while the panel is enabled. OnDisabled has to drop the same handler, or a
    // hidden panel would go on answering the back key.
    Events::GeneralEvents::SystemBackPressed.Subscribe<&RankingWidget::OnBack>(this);
}

void RankingWidget::OnDisabled() {
    RequestBaseBehaviour::OnDisabled();
    Events::GeneralEvents::SystemBackPressed.Unsubscribe<&RankingWidget::OnBack>(this);
}

// An open popup takes precedence, so one back press does not also hide the panel beneath it.
void RankingWidget::OnBack() {
    if (!Utils::PopupBase::IsTherePopupActive()) {
        OnBackClicked();
    }
}

// Hides the panel without destroying it, so its rows stay in m_cells for the next showing.
void RankingWidget::OnBackClicked() {
    GetGameObject()->SetActive(false);
}

void RankingWidget::FetchData() {
    Engine::Ref<RankingWidget> self(this);
    FacebookHelper::GetLeaderboard(
        [self](const std::string& text) {
            RankingWidget* live = self.Get();
            const std::optional<FBLeaderboardData> leaderboard = FBLeaderboardData::Decode(text);
            // Text that does not decode leaves the rows as they were.
            if (live != nullptr && leaderboard) {
                live->ShowLeaderboard(*leaderboard);
            }
        },
        nullptr);
}

// Places follow the order of the answer; nothing is sorted here. With five rows and an answer of
// three, rows 0 to 2 are refilled and 3 and 4 hidden; a later answer of seven reuses all five and
// makes two.
void RankingWidget::ShowLeaderboard(const FBLeaderboardData& leaderboard) {
    // An empty answer leaves the panel as it was.
    if (leaderboard.data.empty()) {
        return;
    }
    for (size_t i = 0; i < leaderboard.data.size(); ++i) {
        // A slot may outlive its row. The new row then takes over the same slot, which keeps index
        // and rank equal.
        RankingCell* cell = i < m_cells.size() ? m_cells[i].Get() : nullptr;
        if (cell == nullptr) {
            cell = MakeRow(static_cast<int>(i));
            if (i < m_cells.size()) {
                m_cells[i] = cell;
            } else {
                m_cells.emplace_back(cell);
            }
        }
        // Brings back a row that a shorter answer had hidden.
        cell->GetGameObject()->SetActive(true);
        cell->Configure(leaderboard.data[i], static_cast<int>(i), this);
    }
    // Rows past the new list would show people who are no longer in it.
    for (size_t i = leaderboard.data.size(); i < m_cells.size(); ++i) {
        if (RankingCell* cell = m_cells[i].Get()) {
            cell->GetGameObject()->SetActive(false);
        }
    }
}

// Row centres lie at -75 - index * 150 from the list's top: -75, -225, -375. A row is 140 high,
// which leaves a gap of 10. Without a list object the rows go straight onto the panel. Both texts
// stay empty until Configure runs.
RankingCell* RankingWidget::MakeRow(int index) {
    Engine::GameObject* list = m_scrollTransform ? m_scrollTransform->GetGameObject() : GetGameObject();
    const float width = 760.0f;
    RectTransform* row =
        Rect("Row" + std::to_string(index), list,
             {{width, ROW_HEIGHT - 10.0f}, {0.0f, -ROW_HEIGHT / 2.0f - index * ROW_HEIGHT}, TOP});
    auto* cell = row->GetGameObject()->AddComponent<RankingCell>();
    RectTransform* bg = Fill("Background", row->GetGameObject());
    Paint(bg, NEUTRAL, 28.0f);
    RectTransform* picture = Rect("Picture", row->GetGameObject(), {{110.0f, 110.0f}, {90.0f, 0.0f}, LEFT});
    Paint(picture, TABLE_GLOW, 55.0f);
    Engine::Image* pic = Paint(Fill("Photo", picture->GetGameObject(), 6.0f), WHITE, 49.0f);
    RectTransform* crown = Rect("Crown", row->GetGameObject(), {{56.0f, 56.0f}, {140.0f, 40.0f}, LEFT});
    Paint(crown, GOLD, 28.0f);
    Label(Fill("One", crown->GetGameObject()), Caption::Plain("1"), {34, INK, Engine::FontFace::Bold});
    Engine::Text* name = Label(Rect("Name", row->GetGameObject(), {{400.0f, 80.0f}, {380.0f, 0.0f}, LEFT}),
                               Caption::Plain(""), {46, INK, Engine::FontFace::Bold});
    name->SetAlignment(Engine::HorizontalAlign::Left, Engine::VerticalAlign::Middle);
    Engine::Text* score =
        Label(Rect("Score", row->GetGameObject(), {{180.0f, 80.0f}, {-110.0f, 0.0f}, RIGHT}),
              Caption::Plain(""), {50, ACTION, Engine::FontFace::Bold});
    score->SetAlignment(Engine::HorizontalAlign::Right, Engine::VerticalAlign::Middle);
    cell->m_nameField = name;
    cell->m_score = score;
    cell->m_profilePic = pic;
    cell->m_bg = bg->GetGameObject();
    cell->m_crown = crown->GetGameObject();
    return cell;
}

} // namespace Core::Facebook

namespace {

Engine::GameObject* BuildRankingWidget() {
    WidgetKit::Card frame = WidgetKit::Panel("RankingWidget", nullptr, {880.0f, 1320.0f}, "Ranking.Title");
    auto* widget = frame.root->AddComponent<Core::Facebook::RankingWidget>();
    widget->m_scrollTransform =
        WidgetKit::Rect("List", frame.card, {{760.0f, 900.0f}, {0.0f, -190.0f - 450.0f}, WidgetKit::TOP});
    WidgetKit::Pill back = WidgetKit::CardButton(frame, "BackButton", WidgetKit::Row::ALONE,
                                                 WidgetKit::SECONDARY, "Ranking.Back");
    WidgetKit::OnClick(back.button, widget, &Core::Facebook::RankingWidget::OnBackClicked);
    return frame.root;
}

} // namespace

// Has to run before the panel is first loaded by its template path.
void RankingWidgetTemplate::Register() {
    Engine::Resources::RegisterTemplate(Core::Facebook::RankingWidget::TEMPLATE_PATH, BuildRankingWidget);
}

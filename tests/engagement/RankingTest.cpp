/*
 * The ranking panel is driven here with a profile planted in SocialNetwork, whose picture
 * addresses point at the fixture's own asset store. FetchData only starts a request; rows and
 * pictures appear as later frames run, so the tests pump the world before they look. The profile
 * is shared static state: a test changes it by copying the current one, editing the copy and
 * setting it back, and TearDown resets it. The last test leaves the panel alone and checks invites
 * and id formats in FacebookHelper.
 */
#include "engagement/FacebookHelper.h"
#include "engagement/RankingWidget.h"
#include "engine/Resources.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Canvas.h"
#include "platform/SocialNetwork.h"
#include "tests/core/RemoteAssetsFixture.h"

#include <gtest/gtest.h>

namespace {

using Core::Facebook::FacebookHelper;
using Core::Facebook::RankingWidget;
using Platform::SocialNetwork;

class RankingTest : public RemoteAssetsFixture {
protected:
    void SetUp() override {
        RemoteAssetsFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code below would go on to use m_assets after a failed setup.
        if (HasFatalFailure()) {
            return;
        }
        SocialNetwork::Profile profile;
        profile.loggedIn = true;
        // Sam's 320 lies between Bo's 400 and Cyd's 300, so the player has to be merged into the
        // friends' order and cannot simply be put first or last.
        profile.me = {"100", "Sam", 320, ""};
        const char* names[] = {"Ana", "Bo", "Cyd"};
        for (int i = 0; i < 3; ++i) {
            const std::string picture = "faces/" + std::to_string(i) + ".png";
            // Each picture has its own width, 20, 21 or 22, so a sprite's width tells whose
            // picture a row has received.
            m_assets->Put(picture, *Engine::ImageFile::EncodePNG(Engine::PixelBuffer(20 + i, 20)));
            profile.friends.push_back(
                {std::to_string(200 + i), names[i], 500 - 100 * i, m_assets->UrlOf(picture)});
        }
        SocialNetwork::SetProfile(profile);
        RankingWidgetTemplate::Register();
        Engine::GameObject* canvas = Engine::RectTransform::Create("Canvas")->GetGameObject();
        canvas->AddComponent<Engine::Canvas>();
        m_widget = Engine::Resources::Instantiate(RankingWidget::TEMPLATE_PATH, canvas)
                       ->GetComponent<RankingWidget>();
    }
    void TearDown() override {
        SocialNetwork::Reset();
        RemoteAssetsFixture::TearDown();
    }
    // Counts the rows that have a sprite, skipping empty cells. It is polled while downloads
    // arrive, and is false while the list is still empty.
    bool AllPicturesIn(size_t rows) const {
        size_t with = 0;
        for (const auto& cell : m_widget->Cells()) {
            with += cell && cell->m_profilePic->GetSprite() != nullptr ? 1 : 0;
        }
        return with >= rows;
    }

    RankingWidget* m_widget = nullptr;
};

TEST_F(RankingTest, ThreeFriendsAndThePlayerInScoreOrderWithTheirPictures) {
    ASSERT_NE(m_widget, nullptr);
    m_widget->FetchData();
    EXPECT_TRUE(m_widget->Cells().empty()) << "answered inside the call";
    // Three and not four: Sam's picture address is empty, so waiting for every row would never
    // end.
    ASSERT_TRUE(Pump([&] { return AllPicturesIn(3); }));
    const auto& cells = m_widget->Cells();
    ASSERT_EQ(cells.size(), 4u);
    const char* order[] = {"Ana", "Bo", "Sam", "Cyd"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cells[i]->m_nameField->GetText(), order[i]);
        EXPECT_EQ(cells[i]->m_bg->IsActiveSelf(), i % 2 == 0) << i;
        EXPECT_EQ(cells[i]->m_crown->IsActiveSelf(), i == 0) << i;
    }
    EXPECT_EQ(cells[0]->m_score->GetText(), "500");
    EXPECT_EQ(cells[0]->m_profilePic->GetSprite()->Width(), 20);
    // The player has no picture: that row keeps its placeholder.
    EXPECT_EQ(cells[2]->m_profilePic->GetSprite(), nullptr);

    // A shorter list: the rows past it are hidden, not left showing someone else.
    SocialNetwork::Profile fewer = SocialNetwork::CurrentProfile();
    fewer.friends.resize(1);
    SocialNetwork::SetProfile(fewer);
    m_widget->FetchData();
    // The same cells are still read after the second fetch. Only Ana with 500 and Sam with 320
    // remain, so rows 2 and 3 must be hidden.
    ASSERT_TRUE(Pump([&] { return !cells[2]->GetGameObject()->IsActiveSelf(); }));
    EXPECT_EQ(cells[1]->m_nameField->GetText(), "Sam");
    EXPECT_FALSE(cells[3]->GetGameObject()->IsActiveSelf());
}

TEST_F(RankingTest, AFailedOrCancelledRequestLeavesThePanelAsItWas) {
    SocialNetwork::Profile profile = SocialNetwork::CurrentProfile();
    profile.failNext = "network down";
    SocialNetwork::SetProfile(profile);
    m_widget->FetchData();
    // Nothing is expected to change, so there is no condition to wait for; a few frames give the
    // answer time to arrive.
    m_world.RunFrames(3);
    EXPECT_TRUE(m_widget->Cells().empty());
    // This local copy still carries the failure text, which would otherwise be set again along
    // with the cancellation.
    profile.failNext.clear();
    profile.cancelNext = true;
    SocialNetwork::SetProfile(profile);
    m_widget->FetchData();
    m_world.RunFrames(3);
    EXPECT_TRUE(m_widget->Cells().empty());
}

TEST_F(RankingTest, InvitesAnswerFalseAndOnlyWellFormedIdsAreUsed) {
    std::vector<bool> answers;
    FacebookHelper::SendAppInvite("link", "image", [&answers](bool sent) { answers.push_back(sent); });
    EXPECT_TRUE(answers.empty());
    m_world.RunFrames(1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    for (const auto& [id, graph, request] :
         std::vector<std::tuple<std::string, bool, bool>>{{"123", true, true},
                                                          {"123_456", false, true},
                                                          {"12_", false, false},
                                                          {"../me", false, false},
                                                          {"", false, false},
                                                          {"1a", false, false},
                                                          {"1_2_3", false, false}}) {
        EXPECT_EQ(FacebookHelper::IsGraphId(id), graph) << id;
        EXPECT_EQ(FacebookHelper::IsAppRequestId(id), request) << id;
    }
}

} // namespace

/*
 * Checks when a placement may show a promotion, which ad is next and how the served list fills the
 * placements. The rule tests build placement objects by hand, and a new object under the same name
 * picks up the saved counters as a new run would. The list test instead serves a document, boots
 * the game and asks the manager. In the tables, a string of answers is both the script and the
 * expected result.
 */
#include "monetisation/CrossPromotionLocation.h"
#include "engine/Time.h"
#include "monetisation/CrossPromotionLocations.h"
#include "monetisation/CrossPromotionManager.h"
#include "tests/monetisation/CrossPromotionFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Tarvo::CrossPromotionLocation;
using Tarvo::CrossPromotionManager;

// The game is booted, though no list is served, because the hand-made placements keep their
// counters in its save store and read its clock.
class CrossPromotionLocationTest : public CrossPromotionFixture {
protected:
    void SetUp() override {
        CrossPromotionFixture::SetUp();
        m_game.Boot();
    }
    // A fresh placement object stands for the next run: its counters live in the save store, under
    // the placement's name.
    static std::unique_ptr<CrossPromotionLocation> NewRun(const JsonTable& params,
                                                          std::vector<std::string> ads,
                                                          bool dailyReset = false,
                                                          const char* name = "Place") {
        auto info = std::make_shared<TarvoObjects::CrossPromotionLocationInfo>();
        info->name = name;
        info->showAds = true;
        info->dailyReset = dailyReset;
        info->customSettings = params;
        auto location = std::make_unique<CrossPromotionLocation>(info, nullptr);
        // Inside the loop, name means the ad's name and hides the placement's name from the
        // parameter.
        for (const std::string& name : ads) {
            auto ad = std::make_shared<TarvoObjects::CrossPromotionAd>();
            ad->name = name;
            location->AddAd(ad);
        }
        // The ads have to be in place by now, because whether the saved index still holds depends
        // on the list.
        location->Init();
        return location;
    }
};

// Each character is one run: the boot rule's answer, asked twice in the run.
struct BootCase {
    const char* name;
    int beforeFirst;
    int between;
    const char* answers;
};

TEST_F(CrossPromotionLocationTest, TheBootRuleCountsOneBootPerRun) {
    // With two before and three between, runs 1 and 2 are refused and run 3 is allowed; runs 4 to
    // 6 are refused and run 7 is allowed, then run 11. With one between, every second run is
    // allowed.
    const BootCase cases[] = {
        {"two before, three between", 2, 3, "FFTFFFTFFFT"},
        {"none before, none between", 0, 0, "TTT"},
        {"none before, one between", 0, 1, "TFTFT"},
    };
    for (const BootCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string seen;
        for (std::size_t run = 0; run < std::string(c.answers).size(); ++run) {
            // The case's name becomes the placement's name, so each case starts with counters of
            // its own.
            auto location = NewRun({{"bootsBeforeFirst", c.beforeFirst}, {"bootsBetween", c.between}}, {"a"},
                                   false, c.name);
            const bool first = location->CanShow_BootsBetween();
            // The second ask must not count another boot, or the waits would shrink with the
            // number of callers.
            EXPECT_EQ(location->CanShow_BootsBetween(), first) << "a second ask in the run repeats the first";
            seen += first ? 'T' : 'F';
        }
        EXPECT_EQ(seen, c.answers);
    }
}

// A script of 'T'/'F' (the ads rule asked, and its answer) and '+' (a network interstitial shown).
struct AdsCase {
    const char* name;
    int beforeFirst;
    int between;
    int minimumPerSession;
    const char* script;
};

TEST_F(CrossPromotionLocationTest, TheAdsRuleCountsNetworkInterstitialsSinceTheLastPromotion) {
    // A yes restarts the count by itself: in the first script the ask right after T is refused,
    // one interstitial is not enough and the second brings the next T. In the last script the
    // first promotion passes with none shown; after it, two interstitials are too few for the
    // session's minimum of three and the third lets it through.
    const AdsCase cases[] = {
        {"first at once, then every second", 0, 2, 0, "TF+F+TF++T"},
        {"one before the first", 1, 0, 0, "F+TT"},
        {"three in the session first", 0, 0, 3, "T++F+T"},
    };
    for (const AdsCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto location = NewRun({{"adsBeforeFirst", c.beforeFirst},
                                {"adsBetween", c.between},
                                {"minimumAdsBeforePerSession", c.minimumPerSession}},
                               {"a"}, false, c.name);
        std::string seen;
        for (const char* step = c.script; *step != '\0'; ++step) {
            if (*step == '+') {
                location->IncreaseAdsBetweenCounter();
                // The mark is copied so that the result lines up with the script and a mismatch
                // shows its step.
                seen += '+';
            } else {
                seen += location->CanShow_AdsBetween() ? 'T' : 'F';
            }
        }
        EXPECT_EQ(seen, c.script);
    }
}

TEST_F(CrossPromotionLocationTest, AChangedListOrANewDayWithDailyResetRestartsTheRotation) {
    // Two bumps save index 2, which is the last ad of three but past the end of the two-ad list.
    auto location = NewRun({}, {"a", "b", "c"});
    location->BumpIndex();
    location->BumpIndex();
    EXPECT_EQ(NewRun({}, {"a", "b", "c"})->Index(), 2) << "the same list keeps its place";
    EXPECT_EQ(NewRun({}, {"a", "b"})->Index(), 0) << "an index past the end starts again";

    location = NewRun({}, {"a", "b", "c", "d"});
    location->BumpIndex();
    EXPECT_EQ(NewRun({}, {"a", "b", "c", "d"})->Index(), 1);
    // The list is as long as before and index 1 would still fit, so only the changed content can
    // cause the restart.
    EXPECT_EQ(NewRun({}, {"a", "b", "c", "e"})->Index(), 0) << "a changed list starts again";

    // This is the list saved by the line above, so the index starts at 0 and the bump makes it 1.
    // Daily reset is on, but the clock has not moved yet.
    location = NewRun({}, {"a", "b", "c", "e"}, true);
    location->BumpIndex();
    EXPECT_EQ(NewRun({}, {"a", "b", "c", "e"}, true)->Index(), 1) << "the same day keeps its place";
    Engine::Time::GetManualClock()->AdvanceMillis(86'400'000);
    location = NewRun({}, {"a", "b", "c", "e"}, true);
    EXPECT_EQ(location->Index(), 0) << "a new day starts again";
    EXPECT_EQ(location->GetAd()->name.value_or(""), "a");

    // The rotation wraps.
    location->BumpIndex();
    // Four ads and four bumps take the index through 1, 2 and 3 and back to 0.
    location->BumpIndex();
    location->BumpIndex();
    location->BumpIndex();
    EXPECT_EQ(location->Index(), 0);
}

// Unlike the class above it does not boot in SetUp, because the list has to be served first.
class CrossPromotionListTest : public CrossPromotionFixture {};

TEST_F(CrossPromotionListTest, TheAnswerFillsThePlacementsByTheirRecordsName) {
    const auto ad = [](const char* id, const char* location) {
        Ad made;
        made.id = id;
        made.location = location;
        return made;
    };
    Serve({{CrossPromotionLocations::INTERSTITIAL, true, {}}, {CrossPromotionLocations::AMBIENT, false, {}}},
          {ad("ad1", CrossPromotionLocations::INTERSTITIAL), ad("ad2", CrossPromotionLocations::INTERSTITIAL),
           ad("ad3", CrossPromotionLocations::AMBIENT), ad("orphan", "nowhere")});
    m_game.Boot();
    // The list arrives some frames after the boot, so the placements cannot be read at once.
    ASSERT_TRUE(Pump(
        [] { return CrossPromotionManager::Instance()->GetLocationSettings("Interstitial") != nullptr; }));
    CrossPromotionManager& manager = *CrossPromotionManager::Instance();
    EXPECT_EQ(manager.GetLocationSettings(CrossPromotionLocations::INTERSTITIAL)->AdsCount(), 2);
    EXPECT_TRUE(manager.CanShowCrossPromotionAtLocation(CrossPromotionLocations::INTERSTITIAL));
    // A placement with its ads switched off still exists; it is only refused when asked whether it
    // can show.
    ASSERT_NE(manager.GetLocationSettings(CrossPromotionLocations::AMBIENT), nullptr);
    EXPECT_FALSE(manager.CanShowCrossPromotionAtLocation(CrossPromotionLocations::AMBIENT)) << "show_ads off";
    EXPECT_EQ(manager.GetLocationSettings("nowhere"), nullptr) << "an ad without its record is left out";
    EXPECT_EQ(manager.GetLocationSettings(""), nullptr);
    // The first ad follows the order list of the served document.
    EXPECT_EQ(manager.GetLocationSettings(CrossPromotionLocations::INTERSTITIAL)->GetAd()->name.value_or(""),
              "ad1");
}

} // namespace

#include "monetisation/GDPRManager.h"
#include "backend/Server.h"
#include "backend/requests/GDPR.h"
#include "core/BucketKeyTable.h"
#include "core/SaveDataManager.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "monetisation/AppsFlyerProvider.h"
#include "monetisation/GDPREvents.h"
#include "platform/AttributionSdk.h"
#include "platform/DeviceLocation.h"
#include "settings/GameSettingsManager.h"
#include "settings/SettingsHooks.h"
#include "shell/DorixBootstrap.h"
#include "shell/PopupBase.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Online.h"
#include "tests/support/RunUntil.h"
#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackConsent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Core::GDPR::GDPRManager;
using Save = Core::Utils::SaveDataManager;
using Record = TarvoObjects::GDPRConsentRecord;

// The all-zero identifier; the tests expect it to count as having no identifier at all.
constexpr const char* ZERO_ID = "00000000-0000-0000-0000-000000000000";

class GDPRManagerTest : public ::testing::Test {
protected:
    // The back end and the country must be in place before the boot, which already depends on
    // both. The listener is added last, so m_heard holds nothing from this first boot.
    void SetUp() override {
        ASSERT_TRUE(TestSupport::StartLiveBackend(m_backend));
        Platform::DeviceLocation::SetCountry("DE");
        Platform::AttributionSdk::Reset();
        BootAndReturn();
        Core::GDPR::GDPREvents::GDPRCanTrackEvent.Subscribe(Listener());
    }
    // The game is shut down while its back end still runs. A test that shuts the game down itself
    // has to boot it again before it ends, as the restarting tests here do.
    void TearDown() override {
        Core::GDPR::GDPREvents::GDPRCanTrackEvent.Unsubscribe(Listener());
        m_game.Shutdown();
        Platform::DeviceLocation::Reset();
        TestSupport::StopLiveBackend(m_backend);
    }
    // The built-in settings leave consent off, so the first boot asks nothing; the settings then
    // switch it on and the popup is due at the next return to the foreground.
    void BootAndReturn() {
        m_game.Boot([this] { EnableConsent(); });
        m_game.Pause();
        m_game.Resume();
        m_game.RunFrames(2);
    }
    // Also puts a plain popup in place of the consent popups: the test only counts the openings.
    void EnableConsent() {
        for (const char* path : {GDPRManager::POPUP_PATH, GDPRManager::POPUP_ONE_TAP_PATH}) {
            // The path is captured by value because the loop variable is gone by the time the
            // template is created. Both paths raise the same counter, so a test sees how many
            // popups opened but not which kind.
            Engine::Resources::RegisterTemplate(path, [this, path] {
                ++m_popupsOpened;
                Engine::GameObject* root = Engine::GameObject::Create(path);
                root->AddComponent<Core::Utils::PopupBase>();
                return root;
            });
        }
        Tarvo::GameSettingsManager::Instance()->HeldSettings()->gdpr->enabled = true;
    }
    // Builds a new delegate on each call, so TearDown unsubscribes with a different object from
    // the one SetUp subscribed. The two can be matched by the owner pointer, not by the lambda.
    Core::Events::Delegate<bool> Listener() {
        return Core::Events::Delegate<bool>::FromFunction(
            this, [this](bool canTrack) { m_heard.push_back(canTrack); });
    }
    static GDPRManager* Manager() { return GDPRManager::Instance(); }
    // Read afresh on each call because the version can change within a test. Saved answers are
    // keyed by it, so a new version starts without an answer.
    static std::string Version() { return DorixBootstrap::Instance()->GetGDPRData()->version; }
    std::vector<TestSupport::LoopbackConsent::Upload> Uploads() {
        return m_backend.FeatureOf<TestSupport::LoopbackConsent>()->Uploads();
    }
    // No consent request of the client waits for its answer. A request made while an identical one
    // waits joins it and the back end hears both once, so a test counting uploads lets each one finish.
    static bool ConsentRequestsSettled() {
        for (const auto& item : Tarvo::Server::Instance()->GetRequestQueue()) {
            // Only active requests to the consent endpoint count; empty queue entries and other
            // traffic are passed over.
            if (item && item->IsActive() && item->request &&
                item->request->endpoint == TarvoRequests::GDPR::ENDPOINT) {
                return false;
            }
        }
        return true;
    }
    // Runs frames until the back end has count consent uploads and the client has their answers (or
    // a real-time limit passes).
    bool WaitForUploads(std::size_t count) {
        // The result of the wait is dropped on purpose of the count below: after a time-out with
        // too few uploads, the comparison returns false.
        TestSupport::RunUntil(
            m_game, [this, count] { return Uploads().size() >= count && ConsentRequestsSettled(); });
        // Ten more frames give a surplus upload the chance to arrive. This matters most when no
        // new upload is expected, since the count is then already reached when the wait begins.
        m_game.RunFrames(10);
        // Equality, although the wait accepts more: one upload too many fails just as one too few
        // does.
        return Uploads().size() == count;
    }
    // The boot's own settings fetch has come back: no settings update (with its device upload)
    // arrives in the middle of a test's count.
    bool WaitForSettings() {
        Tarvo::GameSettingsManager* settings = Tarvo::GameSettingsManager::Instance();
        return TestSupport::RunUntil(m_game, [this, settings] {
            return settings->HasSettings() && !settings->IsRequestOutstanding() && ConsentRequestsSettled();
        });
    }
    // Flattens the uploads into "id:status" strings in order of arrival. An upload with two
    // elements gives two strings, so the borders between uploads are lost.
    static std::vector<std::string>
    UploadedIds(const std::vector<TestSupport::LoopbackConsent::Upload>& uploads) {
        std::vector<std::string> ids;
        for (const auto& upload : uploads) {
            for (std::size_t i = 0; i < upload.consentList.Size(); ++i) {
                const JsonTable* element = upload.consentList[i].AsTable();
                // A malformed element leaves a visible marker instead of being dropped, so a
                // comparison with the expected list fails on it.
                if (element == nullptr) {
                    ids.push_back("not a table");
                    continue;
                }
                ids.push_back(element->Get("consent_id").AsString("") + ":" +
                              element->Get("status").AsString(""));
            }
        }
        return ids;
    }

    // Declared before the game so that it is destroyed after it.
    TestSupport::LoopbackBackend m_backend;
    TestSupport::GameHarness m_game;
    // Lives in the fixture, so it keeps counting across restarts of the game within one test.
    int m_popupsOpened = 0;
    std::vector<bool> m_heard;
};

TEST_F(GDPRManagerTest, CanTrackFollowsRegionIdentifierAndAnswer) {
    struct Case {
        const char* region;
        const char* identifier;
        int answer; // -1 unanswered
        bool eu;
        bool canTrack;
    };
    // Outside the EU, neither a zero identifier nor a refusal stops tracking. Inside it, both a
    // usable identifier and the answer 1 are needed: DE with the zero identifier stays false
    // despite agreement. An empty region counts as EU, lower-case codes work, and "0-0-1" is a
    // usable identifier because it is not entirely zeros.
    const Case cases[] = {
        {"US", ZERO_ID, -1, false, true}, {"US", "abc", 0, false, true},   {"", "abc", -1, true, false},
        {"de", "abc", 1, true, true},     {"DE", ZERO_ID, 1, true, false}, {"FR", "abc", 0, true, false},
        {"FR", "", 1, true, false},       {"ch", "0-0-1", 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.region) + " " + c.identifier + " " + std::to_string(c.answer));
        Platform::DeviceLocation::SetCountry(c.region);
        // Unanswered means that the key is absent. A stored 0 is a refusal and counts as answered.
        if (c.answer < 0) {
            Save::DeleteKey(SaveKeys::GDPR::AGREED, Version());
        } else {
            Save::SetInt(SaveKeys::GDPR::AGREED, Version(), c.answer);
        }
        // Region and saved answer are set before these calls, so that the manager works from this
        // row's values and not the previous row's.
        Manager()->HandleGameSettingsUpdated();
        Manager()->GotAdvertisingIdentifier(c.identifier, true, "");
        Manager()->PopupClosed(0);
        EXPECT_EQ(Manager()->DoesGDPRApply(), c.eu);
        EXPECT_EQ(Manager()->CanTrack(), c.canTrack);
        // The list is not cleared between rows, so only the latest event is compared.
        ASSERT_FALSE(m_heard.empty());
        EXPECT_EQ(m_heard.back(), c.canTrack);
        const auto& switches = Core::GDPR::GDPRManager::Switches();
        EXPECT_EQ(switches.analyticsCollection, c.canTrack);
        EXPECT_EQ(switches.deviceStatistics, c.canTrack);
        EXPECT_EQ(switches.limitUserTracking, !c.canTrack);
        EXPECT_EQ(switches.performanceReporting, c.canTrack);
        // The hooks report the bare answer, whatever the region or identifier: US with 0 is
        // answered, and FR with an empty identifier and 1 has given consent though it cannot be
        // tracked.
        EXPECT_EQ(Tarvo::SettingsHooks::Current().HasAnsweredGDPR(), c.answer >= 0);
        EXPECT_EQ(Tarvo::SettingsHooks::Current().HasGivenConsent(), c.answer == 1);
    }
}

TEST_F(GDPRManagerTest, TheDeviceEntryIsStoredOnlyWhenItChanges) {
    Manager()->GotAdvertisingIdentifier("abc", true, "");
    const std::int64_t first = GDPRManager::StoredTime(GDPRManager::DEVICE_CONSENT);
    EXPECT_EQ(GDPRManager::StoredAnswer(GDPRManager::DEVICE_CONSENT), 1);
    // Without moving the clock, an unchanged time would not show that nothing was stored. "abc"
    // and "def" both mean state 1, so the time stays; the zero identifier changes the state to 0
    // and takes a new time.
    Engine::Time::GetManualClock()->AdvanceMillis(5000);
    Manager()->GotAdvertisingIdentifier("def", true, "");
    EXPECT_EQ(GDPRManager::StoredTime(GDPRManager::DEVICE_CONSENT), first) << "same state, nothing stored";
    Manager()->GotAdvertisingIdentifier(ZERO_ID, true, "");
    EXPECT_EQ(GDPRManager::StoredAnswer(GDPRManager::DEVICE_CONSENT), 0);
    EXPECT_NE(GDPRManager::StoredTime(GDPRManager::DEVICE_CONSENT), first);
}

TEST_F(GDPRManagerTest, AnEUPlayerSeesThePopupOncePerVersionAndAttributionWaitsForTheAnswer) {
    EXPECT_NE(Manager()->GetIDFAManager(), nullptr);
    EXPECT_FALSE(Manager()->GetIDFAManager()->IsIDFARejected());
    EXPECT_EQ(m_popupsOpened, 1);
    EXPECT_FALSE(Platform::AttributionSdk::IsStarted()) << "an EU player's attribution waits for the answer";
    m_game.Pause();
    m_game.Resume();
    m_game.RunFrames(2);
    EXPECT_EQ(m_popupsOpened, 1) << "not twice in a run";

    // Even a refusal settles the question for this version: the restart below reads it from the
    // save data, opens no popup and leaves attribution off.
    Manager()->StoreAnswer(false);
    m_game.Shutdown();
    BootAndReturn();
    EXPECT_EQ(m_popupsOpened, 1) << "an answered version is not asked again";
    EXPECT_FALSE(Platform::AttributionSdk::IsStarted());

    // A new consent version is asked again.
    m_game.Shutdown();
    m_game.Boot([this] {
        EnableConsent();
        // Changed before the data is handed to the manager. No answer is saved under the new
        // version, so the next return to the foreground opens the second popup.
        DorixBootstrap::Instance()->m_gdprData->version = "gdpr_v2";
        Manager()->SetGDPRData(DorixBootstrap::Instance()->GetGDPRData());
    });
    m_game.Pause();
    m_game.Resume();
    m_game.RunFrames(2);
    EXPECT_EQ(m_popupsOpened, 2);
}

TEST_F(GDPRManagerTest, TheOutsideOfTheEUIsNeverAskedAndIsTracked) {
    m_game.Shutdown();
    // Set between shutdown and boot, so that the whole new run sees a player outside the EU.
    Platform::DeviceLocation::SetCountry("US");
    BootAndReturn();
    m_game.RunFrames(5);
    EXPECT_EQ(m_popupsOpened, 1) << "only the EU boot of SetUp opened it";
    EXPECT_TRUE(Manager()->CanTrack());
}

TEST_F(GDPRManagerTest, RefusingStopsTrackingAndTheAnswerTakenBackTurnsItOnAgainUploadingEachOnce) {
    m_game.RunFrames(5);
    // The boot may have uploaded entries of its own, so the expected counts are relative to this
    // one.
    const std::size_t before = Uploads().size();
    Manager()->StoreAnswer(false);
    EXPECT_FALSE(Manager()->CanTrack());
    EXPECT_TRUE(Core::GDPR::GDPRManager::Switches().limitUserTracking);
    EXPECT_FALSE(Platform::AttributionSdk::IsStarted());
    ASSERT_TRUE(WaitForUploads(before + 1));

    Manager()->StoreAnswer(true);
    EXPECT_TRUE(Manager()->CanTrack()) << "at once, without waiting for a reconciliation";
    EXPECT_EQ(m_heard.back(), true);
    EXPECT_TRUE(Core::GDPR::GDPRManager::Switches().analyticsCollection);
    EXPECT_TRUE(Platform::AttributionSdk::IsStarted());
    ASSERT_TRUE(WaitForUploads(before + 2));
    const std::vector<std::string> ids = UploadedIds(Uploads());
    // Only the last two entries are compared, which leaves out whatever was uploaded before the
    // first answer.
    EXPECT_EQ(std::vector<std::string>(ids.end() - 2, ids.end()),
              (std::vector<std::string>{Version() + ":refused", Version() + ":consented"}));
}

TEST_F(GDPRManagerTest, ReconciliationUploadsOnlyWhatTheBackEndHoldsOlderOrNotAtAll) {
    ASSERT_TRUE(WaitForSettings());
    Manager()->GotAdvertisingIdentifier("abc", true, "");
    Save::SetInt(SaveKeys::GDPR::AGREED, Version(), 1);
    Save::SetString(SaveKeys::GDPR::TIME_AGREED, Version(), "1000");
    // Written after the identifier call, which stores a time of its own when the device state
    // changes. Both local entries now carry time 1000, the value the table's server times are
    // measured against.
    Save::SetString(SaveKeys::GDPR::TIME_AGREED, GDPRManager::DEVICE_CONSENT, "1000");
    const std::size_t initial = Uploads().size();
    Manager()->HandleGameSettingsUpdated();
    ASSERT_TRUE(WaitForUploads(initial + 1)) << "the device entry on every settings update";
    EXPECT_EQ(UploadedIds(Uploads()).back(), std::string(GDPRManager::DEVICE_CONSENT) + ":consented");
    auto element = [](const std::string& id, const char* status, std::int64_t time) {
        auto e = std::make_shared<Record::Element>();
        e->consentID = id;
        e->status = status;
        e->deviceTime = time;
        return e;
    };
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<Record::Element>> consents;
        std::vector<std::string> uploaded;
        bool consentAfter;
    };
    const std::string v = Version();
    const std::string d = GDPRManager::DEVICE_CONSENT;
    // The local side is always agreed at 1000. A server entry from 10 is older, so the local
    // answer is uploaded; one from 5000 is newer, so nothing is sent, yet the local consent stays.
    // "admin_revoked" withdraws consent even with the older time 10, and uploads nothing.
    const std::vector<Case> cases = {
        {"both agree", {element(v, "consented", 1000), element(d, "consented", 1000)}, {}, true},
        {"server older",
         {element(v, "refused", 10), element(d, "consented", 1000)},
         {v + ":consented"},
         true},
        {"server newer", {element(v, "refused", 5000), element(d, "consented", 1000)}, {}, true},
        {"device missing", {element(v, "consented", 1000)}, {d + ":consented"}, true},
        {"revoked", {element(v, "admin_revoked", 10), element(d, "consented", 1000)}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored for each row because reconciliation can change the saved answer, as the revoked
        // row shows.
        Save::SetInt(SaveKeys::GDPR::AGREED, v, 1);
        Save::SetString(SaveKeys::GDPR::TIME_AGREED, v, "1000");
        const std::size_t before = Uploads().size();
        auto record = std::make_shared<Record>();
        // The list is optional and must be created before elements are added; a record without one
        // would be a different case from an empty list.
        record->consents.emplace();
        for (const auto& e : c.consents) {
            record->consents->push_back(e);
        }
        Manager()->SetConsentRecord(record);
        ASSERT_TRUE(WaitForUploads(before + c.uploaded.size()));
        // Kept in a local because Uploads() returns a new vector on each call, and both iterators
        // below must come from the same one.
        const auto all = Uploads();
        const std::vector<std::string> ids =
            UploadedIds(std::vector<TestSupport::LoopbackConsent::Upload>(all.begin() + before, all.end()));
        EXPECT_EQ(ids, c.uploaded);
        EXPECT_EQ(Manager()->HasGivenConsent(), c.consentAfter);
        // Holds for the revoked row too: consent is gone, but the question still counts as
        // answered.
        EXPECT_TRUE(Manager()->HasAnsweredGDPR());
    }
}

} // namespace

/*
 * Checks that switching view-as on, over to another learner and off changes several things in
 * step: the session's learner and principal, the selection file, the recent learners, the headers
 * of later requests and the switch notification. The fixture's viewAs() and stop() run a switch to
 * its completion and return the result, and probe() sends a list request to read the headers the
 * session now produces. The later tests leave through sign-out or clearSession(), or save a
 * selection and sign in again to see what is restored. The selection file and the hooks reach
 * beyond one test, so tear-down takes them away again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/admin/data/NUVAdminEntities.hpp"
#include "Zova/admin/data/NUVRecentViewAs.hpp"
#include "Zova/admin/data/NUVViewAsSwitch.hpp"
#include "Zova/archive/NUVAudienceSelectionPersistentService.hpp"
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/session/NUVAudience.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/admin/data/AdminTestSupport.hpp"

namespace viewasswitchtest {

using admintest::Administrator;
using zova::NUVAppSession;
using zova::NUVProfileViewAsSelection;
using zova::NUVViewAsSwitch;
using zova::backend::BackendReply;
using zovatest::AdminRoutes;
using Stored = zova::NUVProfileViewAsSelectionPeristentService;

// The administrator signed in with the recents store, the selection hooks installed and no
// stored selection; the switch notifications collected.
class ViewAsSwitchTest : public admintest::AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        // viewAs() starts from the stored selection when there is one, so a file left over from
        // elsewhere would change the first switch.
        detail_removeStored();
        Stored::installSessionHooks();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerAdminEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a bare pointer while the fixture keeps ownership, so TearDown has to
        // take it back before the store is destroyed.
        zova::DiscoverPersistentService::useStore(store_.get());
        auto main = store_->mainObjectContext();
        main->performAndWait([&] {
            // Recents are counted exactly, 1 and then 2, so records already in the store have to
            // go. A fetch that fails is treated as an empty list.
            for (auto& record : main->fetch<zova::NUVRecentViewAs>(platform::Fetch<zova::NUVRecentViewAs>()).value_or(
                     zova::NUVRecentViewAs::Recents{}))
                main->deleteObject(record);
        });
        store_->saveContext(main);
        switched_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVViewAsLearnerNetworkService::ModeSwitchedNotification, nullptr, nullptr,
            [this](const platform::Notification& note) {
                std::lock_guard lock(mutex_);
                announced_.push_back(note.userInfo[zova::NUVViewAsLearnerNetworkService::ViewAsOnKey].boolValue().value_or(false));
            });
    }
    void TearDown() override {
        // Waits its turn on the background context, if there is one, so that work queued ahead is
        // finished before the store goes away.
        if (auto context = zova::DiscoverPersistentService::backgroundContext()) context->performAndWait([] {});
        zova::DiscoverPersistentService::useStore(nullptr);
        store_.reset();
        // The hooks are reached through static accessors and would otherwise stay installed for
        // tests with other fixtures.
        NUVAppSession::storedSelectionsHook().reset();
        NUVAppSession::discardStoredViewAsHook().reset();
        detail_removeStored();
        AdminTest::TearDown();
    }
    static void detail_removeStored() {
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVPersistentService::viewAsSelectionPath());
    }
    static zova::NUVViewAsAppUser user(std::int64_t learnerID, std::string first) {
        zova::NUVViewAsAppUser found;
        found.learnerID = learnerID;
        found.firstName = std::move(first);
        found.lastName = "Test";
        found.email = "e" + std::to_string(learnerID) + "@zova.example";
        found.active = true;
        return found;
    }
    // Works on the stored selection when there is one, so that a later switch carries on from the
    // one before, and on a new selection otherwise. Learner 2 gets the first name "L2", which the
    // recents check relies on.
    NUVViewAsSwitch::Result viewAs(std::int64_t learnerID) {
        auto working = Stored::selection();
        if (!working) working = std::make_shared<NUVProfileViewAsSelection>();
        return run([&](auto done) { NUVViewAsSwitch::viewAs(working, user(learnerID, "L" + std::to_string(learnerID)), done); });
    }
    NUVViewAsSwitch::Result stop() {
        return run([](auto done) { NUVViewAsSwitch::stopViewing(done); });
    }
    // Turns a call with a completion into one that returns its result. start is handed the
    // completion to pass on; the error is ignored because the tests tell outcomes apart by Result.
    template <class Start>
    NUVViewAsSwitch::Result run(Start start) {
        std::atomic<bool> done{false};
        NUVViewAsSwitch::Result result{};
        start([&](NUVViewAsSwitch::Result r, const std::optional<platform::Error>&) {
            result = r;
            done = true;
        });
        EXPECT_TRUE(apitest::waitFor([&] { return done.load(); }));
        return result;
    }
    // The headers of one request made now.
    zova::backend::RecordedRequest probe() {
        // Makes the request sent below the first one recorded. Earlier requests are lost, so a
        // test must read those before it probes.
        backend().clearRequests();
        // Shared with the callbacks, so the flag still exists if one of them runs after the wait
        // has given up. Success and failure both set it, as only the headers sent matter.
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVViewAsLearnerNetworkService::fetchCountriesSuccess([done](auto) { *done = true; },
                                                                   [done](auto&) { *done = true; });
        EXPECT_TRUE(apitest::waitFor([done] { return done->load(); }));
        return requestsTo(AdminRoutes::CountriesPath).at(0);
    }
    std::vector<bool> announced() {
        std::lock_guard lock(mutex_);
        return announced_;
    }
    static std::optional<std::int64_t> learnerID() { return NUVAppSession::sharedSession().learnerID(); }
    static std::optional<std::int64_t> principal() {
        return NUVAppSession::sharedSession().learnerDetails()->principalLearnerID;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::mutex mutex_;
    std::vector<bool> announced_;
    // Declared last and so destroyed first, ahead of the mutex and the list its callback uses.
    platform::NotificationCenter::Observation switched_;
};

TEST_F(ViewAsSwitchTest, StartSwitchAndStopMoveSessionFileRecentsAndHeadersTogether) {
    EXPECT_FALSE(probe().header("Admin-ID")) << "off sends no Admin-ID";

    // Start: only after the mapping, the session acts as the learner with the administrator as principal.
    ASSERT_EQ(viewAs(2), NUVViewAsSwitch::Result::Switched);
    EXPECT_TRUE(NUVAppSession::sharedSession().isViewAsMode());
    EXPECT_EQ(learnerID(), 2);
    EXPECT_EQ(principal(), Administrator);
    auto file = Stored::selection();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->viewAsOn);
    EXPECT_EQ(file->learnerID, 2);
    EXPECT_EQ(file->adminLearnerID, Administrator);
    auto wire = probe();
    EXPECT_EQ(wire.header("Learner-ID"), "2");
    EXPECT_EQ(wire.header("Admin-ID"), std::to_string(Administrator));
    auto recents = zova::NUVRecentViewAs::fetchViewAsRecents();
    ASSERT_EQ(recents.size(), 1u) << "kept for the administrator, not the viewed learner";
    EXPECT_EQ(recents[0]->learnerID(), Administrator);
    EXPECT_EQ(recents[0]->viewAsLearnerID(), 2);
    EXPECT_EQ(recents[0]->firstName(), "L2");

    // The same learner again only closes the screen.
    EXPECT_EQ(viewAs(2), NUVViewAsSwitch::Result::Unchanged);

    // Switch with the old mapping's end failing: the new one is still asked for.
    routes_.reply("PUT", AdminRoutes::MappingPath, BackendReply::json("{}", 503));
    backend().clearRequests();
    ASSERT_EQ(viewAs(3), NUVViewAsSwitch::Result::Switched);
    auto mapping = requestsTo(AdminRoutes::MappingPath);
    ASSERT_EQ(mapping.size(), 2u);
    // The old mapping is ended before the new one is requested. The 503 to the PUT is passed over,
    // and the GET for learner 3 follows.
    EXPECT_EQ(mapping[0].method, "PUT");
    EXPECT_EQ(mapping[1].query, "viewAsLearner=3");
    EXPECT_EQ(mapping[0].header("Admin-ID"), std::to_string(Administrator));
    EXPECT_EQ(learnerID(), 3);
    // Just before this switch the session acted as learner 2, but the principal has to stay the
    // administrator and not become 2.
    EXPECT_EQ(principal(), Administrator);
    EXPECT_EQ(Stored::selection()->adminLearnerID, Administrator) << "still the administrator's record";
    EXPECT_EQ(zova::NUVRecentViewAs::fetchViewAsRecents().size(), 2u);

    // A refused new mapping leaves view-as on the old learner.
    routes_.reply("GET", AdminRoutes::MappingPath, BackendReply::json("{}", 500));
    EXPECT_EQ(viewAs(4), NUVViewAsSwitch::Result::Failed);
    // A switch takes effect only once the new mapping is granted, so session and file both still
    // name learner 3.
    EXPECT_EQ(learnerID(), 3);
    EXPECT_EQ(Stored::selection()->learnerID, 3);

    // Stop, the PUT failing still: off, the learner kept in the file, no Admin-ID.
    ASSERT_EQ(stop(), NUVViewAsSwitch::Result::Switched);
    EXPECT_FALSE(NUVAppSession::sharedSession().isViewAsMode());
    EXPECT_EQ(learnerID(), Administrator);
    EXPECT_FALSE(principal());
    EXPECT_FALSE(Stored::selection()->viewAsOn);
    EXPECT_EQ(Stored::selection()->learnerID, 3);
    wire = probe();
    EXPECT_EQ(wire.header("Learner-ID"), std::to_string(Administrator));
    EXPECT_FALSE(wire.header("Admin-ID"));
    // Three switches are announced: to 2, to 3 and off. The repeated choice of 2 and the refused
    // switch to 4 announce nothing.
    EXPECT_EQ(announced(), (std::vector<bool>{true, true, false}));
}

TEST_F(ViewAsSwitchTest, SigningOutWhileViewingGoesOutAsTheAdministratorAndLeavesNoSelection) {
    ASSERT_EQ(viewAs(2), NUVViewAsSwitch::Result::Switched);
    // Takes no completion: the session has to be back with the administrator as soon as this
    // returns, so that requests made from here on carry no Admin-ID.
    NUVViewAsSwitch::leaveViewAsForSignOut();
    EXPECT_EQ(learnerID(), Administrator);
    EXPECT_FALSE(probe().header("Admin-ID"));
    auto kept = Stored::selection();
    ASSERT_TRUE(kept);
    // Unlike an ordinary stop, which keeps the learner in the file, leaving for sign-out empties
    // it there while the record itself remains.
    EXPECT_FALSE(kept->learnerID);
    // The logout's deletion, then the clean-up of the session.
    Stored::deleteSelectionCompletionBlock(nullptr);
    NUVAppSession::sharedSession().clearSession();
    EXPECT_FALSE(Stored::selection());
    EXPECT_FALSE(NUVAppSession::sharedSession().viewAsSelection());
}

// A stored selection is restored at sign-in only for the administrator who saved it, with that
// administrator as principal; any other one is deleted.
TEST_F(ViewAsSwitchTest, TheRestoreAppliesOnlyTheAdministratorsOwnSelection) {
    ASSERT_EQ(viewAs(2), NUVViewAsSwitch::Result::Switched);
    // What the view-as task group saves: the viewed learner's profile with the administrator as principal.
    auto savedWhileViewing = std::make_shared<zova::NUVLearnerDetails>(*NUVAppSession::sharedSession().learnerDetails());
    // A copy is altered, so the live session keeps its own details. The access flag is off as in
    // the last case below, yet this profile must be restored: it names the administrator as
    // principal.
    savedWhileViewing->hasViewAsAccess = false;
    auto ownDetails = admintest::administrator();
    auto otherLearner = admintest::administrator(77);
    auto noAccess = admintest::administrator();
    noAccess->hasViewAsAccess = false;
    // Taken once while view-as is on for learner 2; the loop writes it back for each case because
    // a refused selection is deleted.
    auto storedOn = Stored::selection();

    struct Case {
        const char* name;
        std::shared_ptr<zova::NUVLearnerDetails> details;
        bool viewing;
        std::optional<std::int64_t> learner;
        bool kept;
    };
    const Case cases[] = {
        {"a restart while viewing", savedWhileViewing, true, 2, true},
        {"the administrator's own details", ownDetails, true, 2, true},
        {"another learner signing in", otherLearner, false, 77, false},
        {"details without view-as access", noAccess, false, Administrator, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::KeyedArchive::archiveRootObject(*storedOn, zova::NUVPersistentService::viewAsSelectionPath()));
        // Drops the copy in memory, so what initSession() applies has to come from the file just
        // written.
        NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        NUVAppSession::sharedSession().initSession(c.details);
        EXPECT_EQ(NUVAppSession::sharedSession().isViewAsMode(), c.viewing) << c.name;
        EXPECT_EQ(learnerID(), c.learner) << c.name;
        EXPECT_EQ(principal(), c.viewing ? std::optional<std::int64_t>(Administrator) : std::nullopt) << c.name;
        EXPECT_EQ(Stored::selection() != nullptr, c.kept) << c.name;
        auto wire = probe();
        EXPECT_EQ(wire.header("Admin-ID"), c.viewing ? std::optional(std::to_string(Administrator)) : std::nullopt) << c.name;
    }

    // Switched off, the filters stay with their administrator.
    auto filters = std::make_shared<NUVProfileViewAsSelection>(*storedOn);
    // The record still names learner 2, but with the flag off the session stays with the
    // administrator and takes over just the filters.
    filters->viewAsOn = false;
    filters->selectedCountryCode = "FR";
    ASSERT_TRUE(platform::KeyedArchive::archiveRootObject(*filters, zova::NUVPersistentService::viewAsSelectionPath()));
    NUVAppSession::sharedSession().initSession(ownDetails);
    EXPECT_FALSE(NUVAppSession::sharedSession().isViewAsMode());
    ASSERT_TRUE(NUVAppSession::sharedSession().viewAsSelection());
    EXPECT_EQ(NUVAppSession::sharedSession().viewAsSelection()->selectedCountryCode, "FR");
    EXPECT_EQ(learnerID(), Administrator);
}

TEST_F(ViewAsSwitchTest, ClearSessionEndsBothModesAndTheTrackingSession) {
    auto staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    staging->setStagingON(true);
    staging->setGeo("Europe");
    staging->setScope("Staged");
    NUVAppSession::sharedSession().setUserSelectedAudiences(staging);
    // Both modes have to be on before the session is cleared, or the checks below would hold
    // without it.
    ASSERT_EQ(viewAs(2), NUVViewAsSwitch::Result::Switched);
    NUVAppSession& session = NUVAppSession::sharedSession();
    session.setSavedContentSortBy(3);
    session.setTrainingStartTimestamp(10);
    std::string tracking = session.trackingSessionID();
    ASSERT_TRUE(session.isTrainingOrAdminMode());

    session.clearSession();
    // Clearing does not drop the staging selection: the flag and the scope go, the region survives
    // in it.
    EXPECT_FALSE(session.isStagingOn());
    EXPECT_EQ(session.userSelectedAudiences()->geo, "Europe") << "the region stays";
    EXPECT_FALSE(session.userSelectedAudiences()->scope);
    EXPECT_FALSE(session.isViewAsMode());
    EXPECT_FALSE(session.isTrainingOrAdminMode());
    EXPECT_EQ(session.savedContentSortBy(), 0);
    EXPECT_FALSE(session.trainingStartTimestamp());
    ASSERT_TRUE(session.learnerDetails()) << "the flushed record stays";
    // Whether someone is signed in can't be told from the details pointer after this; the ids
    // inside are what is emptied.
    EXPECT_FALSE(session.learnerDetails()->learnerID);
    EXPECT_FALSE(session.learnerDetails()->principalLearnerID);
    EXPECT_NE(session.trackingSessionID(), tracking);
}

// The staging selection is restored from the learner's folder at sign-in, and the request layer
// turns it into the four staging headers.
TEST_F(ViewAsSwitchTest, StagingIsRestoredAtSignInAndSentAsItsHeaders) {
    auto staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    staging->setStagingON(true);
    staging->setGeo("Americas");
    staging->setLocale(platform::Dictionary{{"localeCode", "es_MX"}, {"localeDesc", "Español"}});
    staging->setScope("Staged");
    // Not in ascending order, so that the header "12,7" shows that the audiences are sent as added
    // and not sorted.
    for (std::int64_t id : {12, 7}) {
        auto audience = std::make_shared<zova::NUVAudience>();
        audience->audienceID = id;
        staging->addAudience(audience);
    }
    std::atomic<bool> saved{false};
    zova::NUVAudienceSelectionPersistentService::saveAudienceSelection(staging, [&](auto&) { saved = true; });
    // Read without waiting: the completion has to have run by the time the save returns.
    ASSERT_TRUE(saved);
    // With the session's copy gone, staging can only be back on if the sign-in below reads the
    // saved one.
    NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
    NUVAppSession::sharedSession().initSession(admintest::administrator());
    ASSERT_TRUE(NUVAppSession::sharedSession().isStagingOn());

    auto wire = probe();
    EXPECT_EQ(wire.header("Stage"), "true");
    EXPECT_EQ(wire.header("Audience-ID"), "12,7");
    EXPECT_EQ(wire.header("Audience-Locale"), "es_MX");
    EXPECT_EQ(wire.header("Scope"), "STAGED");

    // All audiences of the region: no "Audience-ID".
    auto all = std::make_shared<zova::NUVProfileStagingAudienceSelection>(*staging);
    all->removeAllAudience();
    NUVAppSession::sharedSession().setUserSelectedAudiences(all);
    wire = probe();
    EXPECT_FALSE(wire.header("Audience-ID"));
    EXPECT_EQ(wire.header("Stage"), "true");

    // Copied from the full selection, so audiences, locale and scope are still set; the flag alone
    // keeps the four headers from being sent.
    auto off = std::make_shared<zova::NUVProfileStagingAudienceSelection>(*staging);
    off->setStagingON(false);
    NUVAppSession::sharedSession().setUserSelectedAudiences(off);
    wire = probe();
    for (const char* header : {"Stage", "Audience-ID", "Audience-Locale", "Scope"}) EXPECT_FALSE(wire.header(header)) << header;
    // The saved selection would be restored by a later sign-in and turn staging on again, so it is
    // removed at the end.
    zova::NUVAudienceSelectionPersistentService::deleteAudienceSelectionCompletionBlock(nullptr);
}

}  // namespace viewasswitchtest

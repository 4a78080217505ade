// Completing an asset and what it carries on to: the learner's records and the new-assets
// category, communications whose related assets are all completed, collection sections online
// and offline, nested collections (cycles cut), and the back end's awards.

#include <gtest/gtest.h>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace {

using learntest::NUVLearnAssetCategory;
using learntest::NUVLearnAssetMetaData;
using learntest::NUVLearnAssetUserData;
using learntest::NUVLearnPersistentService;
using platform::NetworkReachabilityManager;
using zova::NUVCommunicationAssetMetaData;
using zova::NUVCommunicationAssetUserData;
using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningSection;
using zova::NUVGuidedLearningUserData;

// The tests insert assets, collections and communications, complete assets through the service,
// and follow the effects into learner records, posted notifications and telemetry events. The
// fixture replaces the base store with one that holds all four entity sets, points the services at
// it and observes three notification names into posted_. Records come from hold() and
// collection(), and complete() drains the main queue so that results can be read right after it.
// Session, reachability, metrics and the services are shared by the whole process, so TearDown has
// to put them back for the next test.
platform::Value entityOf(const char* type, std::int64_t id) {
    return platform::Value(platform::Dictionary{{"entityType", type}, {"entityId", id}});
}

class LearnCompletionTest : public learntest::LearnStoreTest {
protected:
    void SetUp() override {
        LearnStoreTest::SetUp();
        // The learn and communication records in one store, as in the app.
        NUVLearnPersistentService::useStore(nullptr);
        // Work already queued for the base class's store has to run before that store is destroyed
        // on the next line.
        drain();
        store_.reset();
        // The model is fixed once the store is built from it, so all four registrations come
        // before the store's construction.
        auto builder = learntest::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerCommunicationsEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<learntest::NUVPersistentStore>(builder);
        events_ = store_->persistentContainer()->newBackgroundContext();
        // The manager records into the same context that eventsNamed() fetches from, so events can
        // be counted without a save.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(events_);
        NUVLearnPersistentService::useStore(store_.get());
        zova::NUVCommunicationPersistentService::setStore(store_.get());
        NUVLearnPersistentService::installCompletionHooks();
        auto& center = platform::NotificationCenter::defaultCenter();
        for (const char* name : {NUVLearnPersistentService::LearnAssetCompletedNotification,
                                 NUVLearnPersistentService::RecommedationSectionCompletedNotification,
                                 NUVLearnPersistentService::RecommedationCompletedNotification})
            observations_.push_back(center.observe(name, nullptr, nullptr, [this](const platform::Notification& n) {
                posted_.push_back({n.name, n.userInfo});
            }));
        // Collections complete by themselves only offline, so tests start online and switch where
        // they need it.
        setOnline(true);
    }
    // The order matters: queued work runs first while the observers, hooks and store still exist,
    // then the observers go, and the base class, which owns the store, comes last.
    void TearDown() override {
        drain();
        observations_.clear();
        // An empty block waits for what is already queued on the events context before the manager
        // lets go of it.
        events_->performAndWait([] {});
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        events_.reset();
        // An empty status takes the override away, so later tests don't inherit this one's network
        // state.
        NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
        // Also covers a test that stopped on a failed assertion while training mode was on.
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        (void)platform::UserDefaults::standard().remove(zova::NUVAppSession::TrainingModeKey);
        zova::NUVCommunicationPersistentService::setStore(nullptr);
        zova::NUVCommunicationPersistentService::assetsCompletedHook().reset();
        LearnStoreTest::TearDown();
    }
    static void setOnline(bool online) {
        NetworkReachabilityManager::sharedManager().setStatusForTesting(
            online ? NetworkReachabilityManager::Status::ReachableViaWiFi : NetworkReachabilityManager::Status::NotReachable);
    }

    // Gives a learner a record of an asset and creates the asset's own record only if there is
    // none. Calling hold(7) and then hold(7, LearnerB) therefore leaves one asset record with two
    // learner records. Nothing is saved here; the caller does that when other contexts must see
    // it.
    std::shared_ptr<NUVLearnAssetUserData> hold(std::int64_t assetID, std::int64_t learner = LearnerA,
                                                const char* type = "HTML") {
        auto found = assets(assetID);
        auto asset = found.empty() ? main()->insert<NUVLearnAssetMetaData>() : found.front();
        asset->setAssetID(assetID);
        // Offset from the asset ID so that a mix-up of the two shows: asset 7 has principal ID
        // 9007.
        asset->setPrincipalAssetID(assetID + 9000);
        asset->setAssetContentType(std::string(type));
        auto record = main()->insert<NUVLearnAssetUserData>();
        record->setAssetID(assetID);
        record->setLearnerID(learner);
        record->setIsCompleted(false);
        record->setMetaData(asset);
        return record;
    }
    // A collection of one section per entity list, held by learner A.
    std::shared_ptr<NUVGuidedLearningMetaData> collection(std::int64_t id, const std::vector<std::pair<platform::Array, int>>& sections) {
        auto record = main()->insert<NUVGuidedLearningMetaData>();
        record->setGuidedLearningID(id);
        // Offset for the same reason as for assets: collection 1 has principal ID 501.
        record->setPrincipalID(id + 500);
        record->setExperiencePoints(10);
        // Section IDs count up from ten times the collection's ID, so collection 1 has sections
        // 10, 11 and so on.
        std::int64_t sectionID = id * 10;
        for (const auto& [entities, required] : sections) {
            auto section = main()->insert<NUVGuidedLearningSection>();
            section->setSectionID(sectionID++);
            section->setEntities(platform::Value(entities));
            // A negative number leaves the required count unset, which is a different case from
            // requiring 0.
            if (required >= 0) section->setRequiredForCompletion(required);
            section->setMetaData(record);
        }
        // isCompleted is left unset here, unlike in hold(), which is why tests read it with
        // value_or(false).
        auto learner = main()->insert<NUVGuidedLearningUserData>();
        learner->setGuidedLearningID(id);
        learner->setLearnerID(LearnerA);
        learner->setGuidedLearningMetaData(record);
        return record;
    }
    // Drains first so that changes made by the service have arrived, and returns null unless the
    // learner has exactly one record of the collection.
    std::shared_ptr<NUVGuidedLearningUserData> learnerCollection(std::int64_t id) {
        drain();
        using U = NUVGuidedLearningUserData;
        auto found = *main()->fetch<U>(platform::Fetch<U>(U::guidedLearningIDKey == id && U::learnerIDKey == LearnerA));
        return found.size() == 1 ? found.front() : nullptr;
    }
    // posted_ is not emptied within a test, so the counts add up over all its steps.
    int postsNamed(const std::string& name) const {
        return static_cast<int>(std::count_if(posted_.begin(), posted_.end(), [&](const auto& p) { return p.first == name; }));
    }
    void complete(std::int64_t assetID) {
        NUVLearnPersistentService::markAssetCompleted(assetID);
        drain();
        // The second pass runs follow-up work that was queued while the first one ran.
        drain();
    }

    // The recorded events of that name.
    std::size_t eventsNamed(const std::string& name) {
        std::size_t found = 0;
        // The fetch has to run on the context's own queue; waiting for it makes the count ready to
        // return.
        events_->performAndWait([&] {
            using Event = zova::NUVEventUserData;
            found = events_->fetch<Event>(platform::Fetch<Event>(Event::nameKey == name))->size();
        });
        return found;
    }

    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::vector<std::pair<std::string, platform::Value>> posted_;
    // Keeps the observers registered; their callbacks capture the fixture, so TearDown clears them
    // while it still exists.
    std::vector<platform::NotificationCenter::Observation> observations_;
};

TEST_F(LearnCompletionTest, CompletingAnAssetMarksTheLearnersRecordsAndLeavesTheNewCategory) {
    hold(7);
    hold(7, LearnerB);
    ASSERT_TRUE(main()->save());
    bool linked = false;
    NUVLearnAssetCategory::addCategory(zova::NUVSpecialCategoryNew, oneAsset(7), main(), [&] { linked = true; }, nullptr);
    // The link is made asynchronously; without this wait the empty category list below could pass
    // without any link having been removed.
    ASSERT_TRUE(runMainUntil([&] { return linked; }));
    complete(7);
    EXPECT_EQ(learnerRecord(7, LearnerA)->isCompleted(), true);
    EXPECT_EQ(learnerRecord(7, LearnerB)->isCompleted(), false);
    EXPECT_TRUE(categoryIDsOf(oneAsset(7)).empty());
    ASSERT_EQ(postsNamed(NUVLearnPersistentService::LearnAssetCompletedNotification), 1);
    const auto& info = posted_.front().second;
    EXPECT_EQ(info["assetID"], platform::Value(7));
    EXPECT_EQ(info["principalAssetID"], platform::Value(9007));

    // In training mode completing an asset must leave the learner's record at false.
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    hold(8);
    complete(8);
    zova::NUVAppSession::sharedSession().setTrainingMode(false);
    EXPECT_EQ(learnerRecord(8, LearnerA)->isCompleted(), false);
}

TEST_F(LearnCompletionTest, ACommunicationCompletesWhenItsLastRelatedAssetDoes) {
    hold(7);
    hold(8);
    auto communication = main()->insert<NUVCommunicationAssetMetaData>();
    communication->setAssetID(300);
    communication->setAssetRelation(platform::Value(platform::Array{platform::Value(7), platform::Value(8)}));
    auto state = main()->insert<NUVCommunicationAssetUserData>();
    state->setAssetID(300);
    state->setLearnerID(LearnerA);
    state->setIsCompleted(false);
    state->setMetaData(communication);
    ASSERT_TRUE(main()->save());

    // The communication relates to 7 and 8; with 8 still open it stays incomplete and no event is
    // recorded.
    complete(7);
    EXPECT_EQ(state->isCompleted(), false);
    EXPECT_EQ(eventsNamed("CommunicationCompletedEvent"), 0u);
    complete(8);
    EXPECT_EQ(state->isCompleted(), true);
    // Events are recorded on a background context, so the count is awaited and not read once.
    EXPECT_TRUE(runMainUntil([&] { return eventsNamed("CommunicationCompletedEvent") == 1; }));
    // Completing a related asset again must not record a second event, as the communication is
    // already complete.
    complete(7);
    drain();
    EXPECT_EQ(eventsNamed("CommunicationCompletedEvent"), 1u);

    // The communications' own pass asks the learn store through its hook.
    state->setIsCompleted(false);
    // The outer optional tells whether the callback ran, the inner one whether it brought an
    // error; so *result being empty means success.
    std::optional<std::optional<platform::Error>> result;
    zova::NUVCommunicationPersistentService::updateCommunicationCompletionStatus(
        [&](const std::optional<platform::Error>& error) { result = error; });
    ASSERT_TRUE(runMainUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_EQ(state->isCompleted(), true);
    // Both assets are still completed, so the pass completes the reset communication again and
    // adds a second event to the first.
    EXPECT_TRUE(runMainUntil([&] { return eventsNamed("CommunicationCompletedEvent") == 2; }));
}

TEST_F(LearnCompletionTest, AssetsCompletedAndCountsReadOnlyTheLearnersRecords) {
    hold(1)->setIsCompleted(true);
    hold(2);
    hold(3, LearnerB)->setIsCompleted(true);
    hold(5)->setIsCompleted(true);  // listed nowhere
    struct Case {
        std::vector<std::int64_t> ids;
        bool all;
        std::int64_t completed, notCompleted;
    };
    // Long lists are counted another way: IDs listed twice, held by another learner or not at all.
    std::vector<std::int64_t> longList{1, 1, 2, 2, 3};
    // Adds 400 IDs nobody holds, 405 entries in all. For learner A only 1 (completed) and 2 (not
    // completed) count, each once although listed twice, which gives 1 and 1.
    for (std::int64_t id = 1000; id < 1400; ++id) longList.push_back(id);
    // IDs the learner has no record of are ignored, so {1, 99} is all completed. If no listed ID
    // is held, as for {3} or an empty list, the answer is false and not true by default.
    const Case cases[] = {
        {{1}, true, 1, 0}, {{1, 2}, false, 1, 1}, {{1, 99}, true, 1, 0}, {{3}, false, 0, 0}, {{}, false, 0, 0},
        {longList, false, 1, 1},
    };
    // The same answers are expected before and after the save, so pending changes in main() have
    // to be counted too.
    for (bool saved : {false, true}) {
        if (saved) { ASSERT_TRUE(main()->save()); }
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (saved ? "saved, " : "unsaved, ") << c.ids.size() << " IDs");
            EXPECT_EQ(NUVLearnPersistentService::assetsCompleted(c.ids), c.all);
            EXPECT_EQ(NUVLearnPersistentService::getCompletionStatusCount(c.ids, true), c.completed);
            EXPECT_EQ(NUVLearnPersistentService::getCompletionStatusCount(c.ids, false), c.notCompleted);
        }
    }
    // A record without a completion counts as not completed, in a long list too.
    hold(4)->setIsCompleted(std::nullopt);
    longList.push_back(4);
    // Assets 2 and 4 make two, both here and in the short list below.
    EXPECT_EQ(NUVLearnPersistentService::getCompletionStatusCount(longList, false), 2);
    EXPECT_EQ(NUVLearnPersistentService::getCompletionStatusCount({2, 4}, false), 2);
}

TEST_F(LearnCompletionTest, SectionsCompleteOnlineOrOfflineAndTheCollectionOnlyOffline) {
    hold(7);
    hold(8);
    hold(9);
    // Two of four required; the learner holds two of them (available 2).
    collection(1, {{{entityOf("ASSET", 7), entityOf("ASSET", 8), entityOf("ASSET", 50), entityOf("COURSE", 51)}, 2}});
    ASSERT_TRUE(main()->save());
    const std::string sectionPost = NUVLearnPersistentService::RecommedationSectionCompletedNotification;
    const std::string collectionPost = NUVLearnPersistentService::RecommedationCompletedNotification;
    // One of the two required entities is done, so nothing is posted yet.
    complete(7);
    EXPECT_EQ(postsNamed(sectionPost), 0);
    // The second required entity completes the section, but online the collection itself stays
    // open.
    complete(8);
    ASSERT_EQ(postsNamed(sectionPost), 1);
    // Asset notifications land in posted_ as well, so the section's post is searched for by name.
    auto info = std::find_if(posted_.begin(), posted_.end(), [&](const auto& p) { return p.first == sectionPost; })->second;
    EXPECT_EQ(info["guidedLearningID"], platform::Value(1));
    EXPECT_EQ(info["sectionID"], platform::Value(10));
    EXPECT_FALSE(learnerCollection(1)->isCompleted().value_or(false));
    EXPECT_EQ(postsNamed(collectionPost), 0);

    // Offline, the next check posts the section again and completes the learner's collection.
    setOnline(false);
    // Asset 9 is in no section; completing it still triggers the check of the learner's
    // collections, which finds section 10 complete again.
    complete(9);
    EXPECT_EQ(postsNamed(sectionPost), 2);
    EXPECT_EQ(learnerCollection(1)->isCompleted(), true);
    EXPECT_EQ(postsNamed(collectionPost), 1);
}

TEST_F(LearnCompletionTest, NestedCollectionsCompleteTheirParentsAndCyclesAreCut) {
    // Collections only complete offline, and nesting depends on that.
    setOnline(false);
    hold(9);
    // Asset 9 completes collection 5, whose completion then meets the one entity that collection 4
    // requires.
    collection(4, {{{entityOf("RECOMMENDATION", 5)}, 1}});
    collection(5, {{{entityOf("ASSET", 9)}, 1}});
    // 2 and 3 contain each other; unguarded, the check would never end.
    collection(2, {{{entityOf("RECOMMENDATION", 3)}, 1}});
    collection(3, {{{entityOf("RECOMMENDATION", 2)}, 1}});
    // Without a required count a section is complete from the start.
    collection(6, {{{entityOf("ASSET", 60)}, -1}});
    ASSERT_TRUE(main()->save());
    // This single completion settles all five collections. 2 and 3 stay open because each waits
    // for the other, and 6 completes although nobody holds asset 60.
    complete(9);
    const std::pair<std::int64_t, bool> expected[] = {{4, true}, {5, true}, {2, false}, {3, false}, {6, true}};
    for (auto [id, done] : expected) EXPECT_EQ(learnerCollection(id)->isCompleted().value_or(false), done) << id;
}

TEST_F(LearnCompletionTest, BackEndAwardsMarkCollectionsAndOnlyCourses) {
    // With no sections and the network online, only the award itself can complete this collection.
    collection(1, {});
    hold(20, LearnerA, "COURSE");
    hold(21, LearnerA, "HTML");
    ASSERT_TRUE(main()->save());
    NUVLearnPersistentService::markGuidedLearningCompleted({1});
    // Both assets are passed, but 21 has the content type HTML and so stays incomplete.
    NUVLearnPersistentService::markCoursesCompleted({20, 21});
    drain();
    EXPECT_EQ(learnerCollection(1)->isCompleted(), true);
    ASSERT_EQ(postsNamed(NUVLearnPersistentService::RecommedationCompletedNotification), 1);
    // back() must be the collection's post, with 1 + 500 = 501; a later post for course 20 would
    // carry 9020 and fail here.
    EXPECT_EQ(posted_.back().second["principalAssetID"], platform::Value(501));
    EXPECT_EQ(learnerRecord(20, LearnerA)->isCompleted(), true);
    EXPECT_EQ(learnerRecord(21, LearnerA)->isCompleted(), false);
}

}  // namespace

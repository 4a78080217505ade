/*
 * Gives a test a new store, a signed-in learner and a navigation controller in the key window,
 * then lets it insert records, tap an entry and read back what came on screen. The record helpers
 * insert into one main context and save writes it out, while the learn, achievement, discover and
 * event services are pointed at the same store. An entry wraps such a record; tap hands it to the
 * presenter and settles the driver, after which the recorded screens, the routed list and the log
 * lines tell the outcome. Setup changes process-wide state such as the session, hooks and log
 * sink, so teardown has to put it back in a fixed order.
 */
#pragma once
// The learning-path presenter over a store of its own: the signed-in learner's assets, courses and
// collections with the badges they name, and training events holding a course. The presenter is
// called as the path screen calls it, from a navigation controller in the key window; the badge
// and session hooks are installed with screens that keep what they were given, and the console's
// lines are kept.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/ui/NUVProgramScreens.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/LearnerPathDetailPresentationHandler.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace presentertest {

using zova::AssetType;
using zova::NUVProgramScreens;
using zova::ZOVAEntity;
using Entry = std::shared_ptr<ZOVAEntity>;

// A screen a hook made: what it was given.
class RecordedScreen : public platform::ViewController {
public:
    std::string_view className() const override { return "RecordedScreen"; }
    // The hook that made the screen fills in its own field and leaves the other empty, so a test
    // can tell from them which hook ran.
    std::optional<NUVProgramScreens::BadgeDetail> badge;
    std::optional<NUVProgramScreens::SessionDetail> session;
};

class PresenterTest : public UITest {
protected:
    // Set on the session and on each learner-bound record below, so the records belong to whoever
    // is signed in.
    static constexpr std::int64_t Learner = 931;
    // Serves twice: tap passes it as the path the entry was opened from, and asset() stores it as
    // the primary collection's principal id. An asset made here therefore names the opened path as
    // its primary collection.
    static constexpr std::int64_t PathID = 9103;

    void SetUp() override {
        UITest::SetUp();
        // The main bundle path is process-wide, so the old one is kept here for TearDown to put
        // back.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        platform::Bundle::setMainPath("");
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // The entities are registered on the builder before the store is made from it. A failed
        // ASSERT_TRUE returns from SetUp at once, yet TearDown still runs, so TearDown must cope
        // with members that were not set.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        ASSERT_TRUE(zova::registerDiscoverEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        main_ = store_->mainObjectContext();
        ASSERT_TRUE(main_);
        // The services get a plain pointer and store_ stays the owner, which is why they must be
        // detached before the store is destroyed.
        useStore(store_.get());
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(main_);
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerLearnerPathPresentationLayouts();

        // The detail is copied into the screen, so it can be read after the hook has returned. The
        // cast gives the lambda the base pointer as its return type; recorded() casts back to the
        // real type.
        NUVProgramScreens::badgeDetailHook().install([](const NUVProgramScreens::BadgeDetail& detail) {
            auto screen = std::make_shared<RecordedScreen>();
            screen->badge = detail;
            return std::static_pointer_cast<platform::ViewController>(screen);
        });
        NUVProgramScreens::sessionDetailHook().install([](const NUVProgramScreens::SessionDetail& detail) {
            auto screen = std::make_shared<RecordedScreen>();
            screen->session = detail;
            return std::static_pointer_cast<platform::ViewController>(screen);
        });
        zova::LearnerPathDetailPresentationHandler::routedCapture().observe(
            "", [this](platform::Object&, const zova::ActivityEntityInfo& info, const std::string& from, std::int64_t fromID) {
                // The arguments come by reference, so they are copied to stay readable once the
                // callback is over.
                routed.push_back({info, from, fromID});
            });
        // The sink captures the shared buffer by value and not the fixture, so the buffer lives as
        // long as the sink does. The mutex covers lines logged from another thread. A line is kept
        // as category, colon and text, as in "programs: some text".
        platform::Log::setSink([lines = lines_](const platform::Log::Entry& entry) {
            std::lock_guard lock(lines->mutex);
            lines->entries.push_back(std::string(entry.category) + ": " + std::string(entry.text));
        });

        // A plain root screen, so an untouched stack has exactly one controller; nothingShown()
        // counts on that.
        home = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        driver->settle();
    }
    // Screens go first, while the store, the session and the hooks still exist, and the driver
    // settles so that pending work can finish against them. Only then are the hooks cleared, the
    // services detached and the store destroyed.
    void TearDown() override {
        // The navigation controller is null when SetUp stopped at a failed assertion, hence the
        // first check.
        if (navigation && navigation->presentedViewController()) navigation->dismiss(false);
        driver->settle();
        window->setRootViewController(nullptr);
        navigation.reset();
        home.reset();
        presenter.reset();
        driver->settle();
        platform::Log::setSink({});
        NUVProgramScreens::badgeDetailHook().reset();
        NUVProgramScreens::sessionDetailHook().reset();
        zova::NUVStoryboardAdditions::resetForTesting();
        platform::LayoutResource::reset();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        // Must come before store_.reset(), or the services would be left holding a pointer to a
        // destroyed store.
        useStore(nullptr);
        // The fixture's hold on the context is dropped before the store that handed it out goes
        // away.
        main_.reset();
        store_.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    // Points the four services at one store, or detaches them when given null. The metrics manager
    // is not covered: it takes a context and is set separately.
    static void useStore(zova::NUVPersistentStore* store) {
        zova::NUVLearnPersistentService::useStore(store);
        zova::NUVAchievementPersistentService::setStore(store);
        zova::DiscoverPersistentService::useStore(store);
        zova::NUVTrainingEventsPersistentService::useStore(store);
    }

    // ---- records

    std::shared_ptr<zova::NUVLearnAssetUserData> asset(std::int64_t id, bool completed = false,
                                                       const std::vector<std::int64_t>& badgeIDs = {},
                                                       std::optional<std::string> deliveryTypes = std::nullopt) {
        // The shared values sit on the metadata and the learner's own state on the user record;
        // both carry the same asset id and are linked by setMetaData.
        auto meta = main_->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(id);
        // The same offset as in entry(), so the record and the entry wrapping it agree: id 12
        // gives principal id 50012 in both.
        meta->setPrincipalAssetID(id + 50000);
        meta->setTitle("Asset " + std::to_string(id));
        meta->setDesc("About asset " + std::to_string(id));
        meta->setAssetContentType(std::string("VIDEO"));
        meta->setVisibleInTrainingMode(true);
        meta->setBadgeIDs(integers(badgeIDs));
        meta->setAssetImageURL("https://cdn.zova.example/assets/" + std::to_string(id) + ".png");
        meta->setDarkImageURL("https://cdn.zova.example/assets/" + std::to_string(id) + "-dark.png");
        meta->setPrimaryCollectionPrincipalId(PathID);
        meta->setCourseDeliveryTypes(std::move(deliveryTypes));
        auto user = main_->insert<zova::NUVLearnAssetUserData>();
        user->setLearnerID(Learner);
        user->setAssetID(id);
        user->setIsCompleted(completed);
        user->setIsDownloaded(false);
        user->setMetaData(meta);
        return user;
    }
    // Builds the same pair as asset(), but here the training mode flag belongs to the learner's
    // record and not to the metadata.
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection(std::int64_t id, bool completed = false,
                                                                const std::vector<std::int64_t>& badgeIDs = {}) {
        auto meta = main_->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(id);
        meta->setPrincipalID(id + 50000);
        meta->setTitle("Collection " + std::to_string(id));
        meta->setBadgeIDs(integers(badgeIDs));
        auto user = main_->insert<zova::NUVGuidedLearningUserData>();
        user->setLearnerID(Learner);
        user->setGuidedLearningID(id);
        user->setIsCompleted(completed);
        user->setIsVisible(true);
        user->setVisibleInTrainingMode(true);
        user->setGuidedLearningMetaData(meta);
        return user;
    }
    // A badge the learner sees, earned or not.
    std::shared_ptr<zova::NUVAchievementBadgeUserData> badge(std::int64_t id, bool earned) {
        // Assets and collections name badges by number alone, so a test that lists a badge id
        // there also calls this with the same id to have a record behind it.
        auto definition = main_->insert<zova::NUVAchievementBadgeMetaData>();
        definition->setBadgeID(id);
        definition->setTitle("Badge " + std::to_string(id));
        definition->setIsProgramBadge(false);
        auto record = main_->insert<zova::NUVAchievementBadgeUserData>();
        record->setLearnerID(Learner);
        record->setBadgeID(id);
        record->setIsVisibleToUser(true);
        record->setEarnedBadge(earned);
        record->setMetaData(definition);
        return record;
    }
    // A registered event of the learner, starting tomorrow, whose one session teaches the course.
    std::shared_ptr<zova::NUVTrainingSession> eventTeaching(std::int64_t courseID) {
        // The other ids are derived from the course: course 300 gives event 400 and session 500.
        auto event = main_->insert<zova::NUVTrainingEvent>();
        event->setEventID(courseID + 100);
        event->setLearnerID(Learner);
        event->setStatus(std::string("registered"));
        // 86400 seconds is one day after the fixture's start time. The dates are stored in
        // milliseconds, so the 3'600'000 added for the end makes the event one hour long.
        const std::int64_t tomorrow = start.addingTimeInterval(86400).millisecondsSince1970();
        event->setStartDate(tomorrow);
        event->setEndDate(tomorrow + 3'600'000);
        auto session = main_->insert<zova::NUVTrainingSession>();
        session->setSessionID(courseID + 200);
        session->setLearnerID(Learner);
        session->setTitle("Session of " + std::to_string(courseID));
        auto course = main_->insert<zova::NUVTrainingCourse>();
        course->setCourseID(courseID);
        session->setCourse(course);
        // The returned session is linked to both its course and its event, so a test can reach all
        // three from it.
        session->setEvent(event);
        return session;
    }
    // The record helpers only insert, so call this once the records are made and before a tap that
    // has to find them in the store.
    void save() {
        store_->saveContext(main_);
        driver->settle();
    }

    // An entry of the path holding the record.
    static Entry entry(AssetType kind, std::int64_t id, std::shared_ptr<platform::ManagedObject> record,
                       std::optional<bool> locked = false, bool showBadge = false) {
        auto made = std::make_shared<ZOVAEntity>(id, id + 50000, kind);
        made->entity = std::move(record);
        // Three states are possible: locked, unlocked, or no value at all, which is the default
        // and differs from an explicit false.
        made->isLocked = locked;
        made->showBadge = showBadge;
        return made;
    }
    // Boxes each number as a platform value. An empty vector gives an empty array value, so a
    // record without badges holds an empty list and not a missing one.
    static platform::Value integers(const std::vector<std::int64_t>& values) {
        platform::Array list;
        for (auto value : values) list.push_back(platform::Value(value));
        return platform::Value(std::move(list));
    }

    // ---- calling and reading back

    void tap(const Entry& tapped, bool withNavigation = true) {
        // Passing false for withNavigation hands the presenter a null controller, for a call made
        // with nowhere to present from. Settling afterwards lets a transition finish before the
        // test looks.
        presenter->presentContentLocked(tapped, withNavigation ? navigation : nullptr, "learningSeeAll", PathID);
        driver->settle();
    }
    // The presented navigation controller, if any.
    std::shared_ptr<platform::NavigationController> presentedSheet() const {
        // The result is null when nothing is presented and also when what is presented is not a
        // navigation controller.
        return std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController());
    }
    // The recorded screen pushed or at the root of the presented sheet.
    std::shared_ptr<RecordedScreen> recorded() const {
        // A sheet wins over the stack. If its root is some other kind of screen the result is
        // null, and the stack beneath is not searched.
        if (auto sheet = presentedSheet(); sheet && !sheet->viewControllers().empty())
            return std::dynamic_pointer_cast<RecordedScreen>(sheet->viewControllers().front());
        // With no sheet the top of the stack is tried; home is not a recorded screen, so an
        // untouched stack gives null.
        return std::dynamic_pointer_cast<RecordedScreen>(navigation->topViewController());
    }
    bool nothingShown() const { return !navigation->presentedViewController() && navigation->viewControllers().size() == 1; }
    // Returns to the home screen and forgets routed entries and log lines, so one test can make
    // several taps. Records in the store are kept.
    void closeEverything() {
        if (navigation->presentedViewController()) navigation->dismiss(false);
        driver->settle();
        (void)navigation->popToRootViewController(false);
        driver->settle();
        routed.clear();
        std::lock_guard lock(lines_->mutex);
        lines_->entries.clear();
    }
    // Copies the lines under the lock, so the caller can walk them while logging goes on.
    std::vector<std::string> logLines() const {
        std::lock_guard lock(lines_->mutex);
        return lines_->entries;
    }

    struct Routed {
        zova::ActivityEntityInfo info;
        std::string from;
        std::int64_t fromID;
    };
    std::vector<Routed> routed;
    std::shared_ptr<platform::ViewController> home;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<zova::LearnerPathDetailPresentationHandler> presenter =
        std::make_shared<zova::LearnerPathDetailPresentationHandler>();
    std::unique_ptr<zova::NUVPersistentStore> store_;
    // Declared after store_, so it is destroyed first should the fixture go away without a full
    // teardown.
    std::shared_ptr<platform::ManagedObjectContext> main_;

private:
    struct Lines {
        std::mutex mutex;
        std::vector<std::string> entries;
    };
    // Shared with the log sink, which holds its own reference to it.
    std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
    std::string savedBundle_;
};

}  // namespace presentertest

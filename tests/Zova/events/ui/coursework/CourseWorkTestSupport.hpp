/*
 * Builds one fresh world for each case and takes it apart again afterwards. SetUp replaces the
 * shared state (bundle path, texts, session, clock, time zone, locale, layouts), then makes the
 * store and puts the navigation controller in the window; TearDown stops background work before it
 * lets the store go. A case hands an event's JSON to importEvent, which sets the back end's reply,
 * runs the app's own details fetch and returns the record the main context then holds. Request
 * counts run from the last clearRequests.
 */
#pragma once
// The event screens' cells and the course-work screen in a phone window over a navigation
// controller: the manual clock in July in New York (en_US), learner 501 signed in, a store of the
// learn, event and metrics records, and the local back end answering the events routes as each
// case sets them. Events reach the store the way the app gets them: their details fetched from
// the back end.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVCourseActiveQSPController.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/events/data/EventStoreTestSupport.hpp"
#include "tests/support/backend/EventRoutes.hpp"

namespace courseworktest {

using eventtest::Day;
using eventtest::Hour;
using eventtest::Learner;
using eventtest::Now;
using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::backend::BackendReply;

class CourseWorkTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Read before the path is changed below, so that TearDown can put back the bundle other
        // suites expect.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        // The screens read the app's own texts and layouts.
        platform::Bundle::setMainPath("");
        zova::NUVLocalization::sharedLocalizer().clear();
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-501");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        platform::Locale::setCurrent("en_US");
        // Pictures and the database folder left on disk by an earlier case go before the store is
        // made. A leftover picture would be shown without a download and upset the request counts.
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() +
                                                                 "/Database");
        store_ = eventtest::makeEventStore();
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerCourseWorkLayouts();
        home = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        // Requests made while the window came up are forgotten, so a case counts only its own.
        backend().clearRequests();
    }
    void TearDown() override {
        // Order matters from here: running work ends first, then the controllers go, then the
        // services lose the store, and only then is the store destroyed.
        driver->settle();
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        zova::NUVCourseActiveQSPController::sharedInstance()->stop();
        zova::NUVEventsFetchRetryController::sharedInstance()->stop();
        driver->runUntilIdle();
        navigation.reset();
        home.reset();
        settle();
        // The empty block waits for a turn on the background context, while the store behind it
        // still exists.
        if (auto background = zova::NUVTrainingEventsPersistentService::backgroundContext()) background->performAndWait([] {});
        // The services are pointed away from the store before store_, its owner, destroys it;
        // otherwise they would keep using a dead object.
        zova::NUVTrainingEventsPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        settle();
        store_.reset();
        zova::ContentScreenHooks::courseWorkHook().reset();
        zova::NUVStoryboardAdditions::resetForTesting();
        apitest::resetSession();
        platform::LayoutResource::reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Bundle::setMainPath(savedBundle_);
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
        UITest::TearDown();
    }

    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    zovatest::EventRoutes& routes() { return routes_; }
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    // The condition is never true, so this waits out the whole time. It serves checks that
    // something did not happen, where there is no event to wait for.
    static void settle(double seconds = 0.2) { (void)apitest::waitFor([] { return false; }, seconds); }
    static bool waitFor(const std::function<bool()>& done, double seconds = 20) { return apitest::waitFor(done, seconds); }
    // Compares the whole path, without the base URL, so "/images/a.png" does not count a request
    // for "/images/a.png.bak".
    std::size_t requestsTo(const std::string& path) {
        std::size_t count = 0;
        for (const auto& request : backend().requests())
            if (request.path == path) ++count;
        return count;
    }

    // The event's details answered by the back end, fetched and stored; the main context's record.
    std::shared_ptr<zova::NUVTrainingEvent> importEvent(const Dictionary& event) {
        // An event without an id is treated as id 0, for the route, the fetch and the lookup
        // alike.
        const std::int64_t id = event["id"].integerValue().value_or(0);
        routes().event(id, BackendReply::json(zovatest::EventRoutes::json(Value(event))));
        // Shared with the completion, which may still run after a wait that timed out has
        // returned. The flag tells that the fetch ended; the returned record tells what was
        // stored.
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(id, [done](const std::optional<platform::Error>&) { *done = true; });
        EXPECT_TRUE(waitFor([done] { return done->load(); })) << "event " << id << " stored";
        settle();
        return storedEvent(id);
    }
    // Null when the fetch fails, when no record has the id, and also when several do, so a
    // duplicate shows up as a missing event.
    std::shared_ptr<zova::NUVTrainingEvent> storedEvent(std::int64_t id) {
        auto found = store_->mainObjectContext()->fetch<zova::NUVTrainingEvent>(
            platform::Fetch<zova::NUVTrainingEvent>(zova::NUVTrainingEvent::eventIDKey == id));
        return found && found->size() == 1 ? found->front() : nullptr;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ViewController> home;
    std::shared_ptr<platform::NavigationController> navigation;

private:
    std::string savedBundle_;
    // Made with the fixture object, so before SetUp runs, and anew for each case.
    zovatest::EventRoutes routes_{apitest::world().backend};
};

}  // namespace courseworktest

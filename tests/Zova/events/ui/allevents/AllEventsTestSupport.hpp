#pragma once
// The all-events list over the events service's world (the store in the test's container, learner
// 501 signed in, the manual clock at 2026-07-15 16:00 UTC in New York, en_US, the events routes of
// the local back end): a phone window (or the tablet profile) over a navigation controller whose
// root is a plain screen, the group's layouts and scene screens registered. A case serves its own
// events list, imports it through the real list request and opens the list as For You does: the
// three lists read, set, the screen pushed.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/allevents/AllEventsCell.hpp"
#include "Zova/events/ui/allevents/AllEventsSectionHeaderView.hpp"
#include "Zova/events/ui/allevents/AllEventsViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/events/data/EventServiceTestSupport.hpp"
#include "tests/support/SourceTree.hpp"

namespace alleventstest {

using eventservicetest::Answer;
using eventtest::Day;
using eventtest::Hour;
using eventtest::Now;
using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::AllEventsViewController;
using zova::EventFilter;
using zova::EventSortByType;

inline std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// An event object of the list reply; a case adds what it tests.
inline Dictionary event(std::int64_t id, const std::string& title, const std::string& status, std::optional<std::int64_t> start,
                        const std::string& type = "Classroom") {
    Dictionary object{{"id", id}, {"title", title}, {"type", type}, {"status", status},
                      {"localizationKey", "VST.EVENT.STATUS." + platform::Text::uppercased(status)}};
    if (start) {
        object.set("startDateTime", *start);
        object.set("endDateTime", *start + 2 * Hour);
    }
    return object;
}
// A session whose course has its pre-work quiz open (passed: done) and the course's completion.
inline Value sessionWithQuiz(std::int64_t id, std::int64_t start, bool passed, bool courseCompleted) {
    Dictionary quiz{{"type", "QUIZ"}, {"isPassed", passed}, {"isCompleted", passed}};
    Dictionary course{{"id", id * 10},
                      {"title", "Course " + std::to_string(id)},
                      {"isCompleted", courseCompleted},
                      {"assessments", Value(Dictionary{{"preWork", Array{Value(quiz)}}, {"postWork", Array{}}})}};
    return Value(Dictionary{{"id", id}, {"title", "Session " + std::to_string(id)}, {"startDateTime", start},
                            {"endDateTime", start + Hour}, {"course", Value(course)}});
}

class AllEventsTest : public eventservicetest::EventServiceTest {
protected:
    void SetUp() override {
        EventServiceTest::SetUp();
        useShippedTexts();
        // What a screen captures goes to this store, read back on the main context.
        metrics_ = store().newBackgroundContext();
        metrics_->setMergePolicy(platform::ManagedObjectContext::MergePolicy::PropertyObjectTrump);
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(metrics_);
        platform::Animation::setEndsImmediately(true);
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(profile());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        home = std::make_shared<platform::ViewController>();
        home->setTitle("For You");
        navigation = platform::NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerAllEventsLayouts();
        driver->runUntilIdle();
    }
    void TearDown() override {
        if (navigation && navigation->presentedViewController()) navigation->dismiss(false);
        zova::ContentScreenHooks::eventDetailHook().reset();
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        navigation.reset();
        home.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::CaptureHooks::shared().reset();
        platform::Accessibility::shared().reset();
        platform::Animation::setEndsImmediately(false);
        zova::NUVStoryboardAdditions::resetForTesting();
        metrics_->performAndWait([] {});
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        metrics_.reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        EventServiceTest::TearDown();
    }
    virtual platform::DeviceProfile profile() const { return platform::DeviceProfile::phone(); }

    // The demo back end's English texts as the learner's tables, so that rows, sections and
    // orders read as a user reads them.
    static void useShippedTexts() {
        auto details = apitest::learner(eventtest::Learner, "auth-" + std::to_string(eventtest::Learner));
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        auto file = platform::readFile(zovatest::sourcePath("tools/backend/data/localizations.json"));
        ASSERT_TRUE(file);
        auto tables = platform::JSON::parse(*file);
        ASSERT_TRUE(tables && tables->dictionary());
        const platform::Value& english = (*tables)["en_US"];
        ASSERT_TRUE(english.dictionary());
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(*english.dictionary(), "en_US", &error))
            << error.localizedDescription();
        zova::NUVLocalization::sharedLocalizer().clear();
        ASSERT_EQ(text("VST.EVENT.TYPE.CLASSROOM.TITLE"), "Classroom");
    }

    // The list served and imported through the events list request.
    void importEvents(const Array& events) {
        routes.listEvents(events);
        Answer answer;
        fetchList(answer);
        ASSERT_FALSE(answer.code()) << answer.message();
    }
    // The scene's screen given the three lists as For You reads them (none: `events` never set),
    // pushed and shown.
    std::shared_ptr<AllEventsViewController> openList(bool withEvents = true) {
        auto screen = std::dynamic_pointer_cast<AllEventsViewController>(zova::NUVStoryboardAdditions::instantiateAllEventsVC());
        EXPECT_TRUE(screen) << "the scene makes the list";
        if (!screen) return nullptr;
        if (withEvents) {
            bool answered = false;
            zova::NUVTrainingEventsPersistentService::fetchEventsForForYou(
                [&](const AllEventsViewController::Events& invited, const AllEventsViewController::Events& active,
                    const AllEventsViewController::Events& past) {
                    screen->events = AllEventsViewController::EventLists{invited, active, past};
                    answered = true;
                });
            EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return answered; }, 20));
        }
        navigation->pushViewController(screen, false);
        driver->runUntilIdle();
        window->layoutIfNeeded();
        return screen;
    }

    static std::vector<std::string> titles(const AllEventsViewController& screen) {
        std::vector<std::string> shown;
        if (screen.filteredEvents)
            for (const auto& row : *screen.filteredEvents) shown.push_back(row->title().value_or("-"));
        return shown;
    }
    // The realised row of the event titled so, none when it is not on screen.
    static std::shared_ptr<zova::AllEventsCell> rowTitled(AllEventsViewController& screen, const std::string& title) {
        for (const auto& cell : screen.listView()->visibleCells())
            if (auto row = std::dynamic_pointer_cast<zova::AllEventsCell>(cell))
                if (auto label = row->eventTitle(); label && label->text() == std::optional<std::string>(title)) return row;
        return nullptr;
    }
    void selectSegment(AllEventsViewController& screen, EventFilter filter) {
        auto segments = screen.sectionHeaderView()->segmentedControl();
        segments->setSelectedSegmentIndex(zova::eventfilter::rawValue(filter));
        screen.sectionHeaderView()->segmentControlChanged();
        driver->runUntilIdle();
        window->layoutIfNeeded();
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> home;
    std::shared_ptr<platform::NavigationController> navigation;

private:
    std::shared_ptr<platform::ManagedObjectContext> metrics_;
};

}  // namespace alleventstest

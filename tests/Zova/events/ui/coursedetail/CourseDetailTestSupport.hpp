#pragma once
// The older course detail in a phone window over a navigation controller: the events service's
// test world (loopback back end, the store, learner 501, the manual clock in New York), the event
// screens' layouts registered, the metrics manager storing into the main context, and a recording
// handler for the addresses the app opens. Events come from the back end's list (EventRoutes);
// each event's details route answers the same object unless a case sets another.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/ExternalURLOpener.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventsRegistration.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/events/data/EventServiceTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace coursedetailtest {

using eventtest::Day;
using eventtest::Hour;
using eventtest::Now;
using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVCourseDetailViewController;
using zova::NUVTrainingEvent;
using zova::backend::BackendReply;

inline std::string text(const std::string& key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

inline Dictionary assessment(const char* type, std::int64_t id, bool completed = false) {
    return Dictionary{{"type", type},           {"assessmentID", id},   {"principalAssessmentID", id + 9000},
                      {"title", std::string(type) + " " + std::to_string(id)}, {"isCompleted", completed}, {"isPassed", completed}};
}
inline Dictionary resource(std::int64_t assetID, std::int64_t position) {
    return Dictionary{{"assetID", assetID}, {"displayPosition", position}};
}
// A course with its pre-work and post-work.
inline Dictionary courseWith(std::int64_t id, Array pre, Array preResources, Array post = {}, Array postResources = {}) {
    Dictionary course = eventtest::courseJSON(id);
    course.set("principalId", id + 50000);
    course.set("status", "IN_PROGRESS");
    course.set("assessments", Dictionary{{"preWork", std::move(pre)}, {"postWork", std::move(post)}});
    course.set("resources", Dictionary{{"preWork", std::move(preResources)}, {"postWork", std::move(postResources)}});
    return course;
}
inline Dictionary sessionWith(std::int64_t id, std::optional<Dictionary> course, bool postActive = false,
                              std::optional<std::string> location = "Room 1") {
    Dictionary session = eventtest::sessionJSON(id, Now + 3 * Day);
    session.set("isActive", postActive);
    session.set("postResourceActive", postActive);
    if (location) session.set("location", *location);
    if (course) session.set("course", *course);
    return session;
}
// An event of a type and status with the sessions given, ending in the future unless `ended`.
inline Dictionary eventWith(std::int64_t id, const std::string& type, const std::string& status, Array sessions, bool ended = false) {
    Dictionary event = eventtest::eventJSON(id, status, ended ? Now - 3 * Day : Now + 3 * Day);
    event.set("type", type);
    event.set("eventStatus", "OPEN");
    event.set("registrationUrl", "https://events.zova.example/" + std::to_string(id) + "/register");
    event.set("thankyouUrl", "https://events.zova.example/" + std::to_string(id) + "/check-in");
    event.set("venue", Dictionary{{"id", 77}, {"name", "Hall A"}, {"addressLine1", "1 Main St"}, {"city", "Boston"}, {"countryName", "USA"}});
    event.set("sessions", std::move(sessions));
    return event;
}

class OlderCourseDetailTest : public eventservicetest::EventServiceTest {
protected:
    void SetUp() override {
        EventServiceTest::SetUp();
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        home = std::make_shared<platform::ViewController>();
        home->setTitle("Events");
        navigation = platform::NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerEventsLayouts();
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(main());
        openedRecord_ = containerPath() + "/opened.txt";
        (void)platform::FileManager::defaultManager().removeItem(openedRecord_);
        const std::string handler = containerPath() + "/handler.sh";
        const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + openedRecord_ + "'\n";
        ASSERT_TRUE(platform::writeFileAtomically(handler, platform::Data(script.begin(), script.end()), 0700));
        ASSERT_EQ(setenv("ZOVA_URL_HANDLER", handler.c_str(), 1), 0);
    }
    void TearDown() override {
        settle();
        if (navigation->presentedViewController()) navigation->dismiss(false);
        settle();
        unsetenv("ZOVA_URL_HANDLER");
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
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        zova::NUVStoryboardAdditions::resetForTesting();
        EventServiceTest::TearDown();
    }

    static std::string containerPath() { return zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath(); }

    // Runs the main queue, moving the manual clock on a little each round, until the condition holds.
    static bool settleUntil(const std::function<bool()>& done, double seconds = 20) {
        const int rounds = static_cast<int>(seconds / 0.02);
        for (int i = 0; i < rounds; ++i) {
            if (platform::RunLoop::main().runUntil(done, 0.02)) return true;
            platform::Clock::shared().advance(0.05);
        }
        return done();
    }
    static void settle() { (void)settleUntil([] { return false; }, 0.4); }

    void storeEvents(const std::vector<Dictionary>& events) {
        Array list;
        for (const auto& event : events) {
            list.push_back(Value(event));
            routes.event(event.find("id")->integerValue().value_or(0), BackendReply::json(zovatest::EventRoutes::json(Value(event))));
        }
        routes.listEvents(list);
        eventservicetest::Answer answer;
        fetchList(answer);
        ASSERT_FALSE(answer.error) << answer.message();
    }
    std::shared_ptr<NUVTrainingEvent> storedEvent(std::int64_t id) {
        settle();
        return NUVTrainingEvent::fetchRequestForEventID(id, main());
    }
    static std::shared_ptr<zova::NUVTrainingSession> sessionOf(const std::shared_ptr<NUVTrainingEvent>& event, std::int64_t id) {
        if (!event) return nullptr;
        for (const auto& session : event->sessions().objects())
            if (session->sessionID() == id) return session;
        return nullptr;
    }

    // The screen as the scene makes it, for the stored event and its session, pushed and shown.
    std::shared_ptr<NUVCourseDetailViewController> open(std::int64_t eventID, std::int64_t sessionID, bool singleCourse,
                                                        bool showPostQSP = false) {
        auto screen = std::dynamic_pointer_cast<NUVCourseDetailViewController>(zova::NUVStoryboardAdditions::instantiateCourseDetail());
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        auto event = storedEvent(eventID);
        EXPECT_TRUE(event);
        screen->event = event;
        screen->session = sessionOf(event, sessionID);
        screen->isASingleCourseEvent = singleCourse;
        screen->showPostQSP = showPostQSP;
        navigation->pushViewController(screen, false);
        driver->settle();
        settle();
        return screen;
    }

    std::vector<std::string> openedAddresses() {
        std::vector<std::string> lines;
        auto bytes = platform::readFile(openedRecord_);
        std::string all = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        std::size_t start = 0;
        for (auto end = all.find('\n'); end != std::string::npos; start = end + 1, end = all.find('\n', start))
            lines.push_back(all.substr(start, end - start));
        return lines;
    }
    std::vector<std::string> waitForOpened(std::size_t count) {
        (void)apitest::waitFor([&] { return openedAddresses().size() >= count; }, 20);
        return openedAddresses();
    }
    std::vector<storedeventstest::StoredEvent> courseViews() {
        std::vector<storedeventstest::StoredEvent> found;
        for (auto& event : storedeventstest::storedEventsIn(main()))
            if (event.name == std::string("CourseViewedEvent")) found.push_back(event);
        return found;
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> home;
    std::shared_ptr<platform::NavigationController> navigation;

private:
    std::string openedRecord_;
};

}  // namespace coursedetailtest

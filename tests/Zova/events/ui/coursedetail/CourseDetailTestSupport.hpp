/*
 * Builds back-end JSON from the inside out and opens the course detail on what was stored from it.
 * Assessments and resources go into a course, the course into a session and the sessions into an
 * event; a test stores the events first, then calls open() with the ids it chose. open() reads the
 * event back from the store, finds the session in it and pushes the screen, so a test exercises
 * stored objects and not the JSON itself. The fixture also points the shared metrics manager at
 * the main context, from which courseViews() reads.
 */
#pragma once
// The older course detail over the event detail tests' world (phone window, navigation controller,
// loopback back end, store, manual clock, recording URL handler), with the metrics manager storing
// into the main context. Events come from the back end's list (EventRoutes); each event's details
// route answers the same object unless a case sets another.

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
#include "tests/Zova/events/ui/detail/EventDetailTestSupport.hpp"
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

// Expected texts go through the same localizer by key, so the tests do not depend on a particular
// wording.
inline std::string text(const std::string& key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The type is written exactly as given, which lets a test pass an unusual spelling. Other values
// are derived: "QUIZ" with id 3 gets the title "QUIZ 3" and the principal id 9003, and completed
// sets the passed flag too.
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
    // Keeps the principal id distinct from the course id, so a mix-up of the two shows in a test:
    // 8421 becomes 58421.
    course.set("principalId", id + 50000);
    course.set("status", "IN_PROGRESS");
    // Both keys are written even when a list is empty, so a course without post-work has an empty
    // list and not a missing one.
    course.set("assessments", Dictionary{{"preWork", std::move(pre)}, {"postWork", std::move(post)}});
    course.set("resources", Dictionary{{"preWork", std::move(preResources)}, {"postWork", std::move(postResources)}});
    return course;
}
inline Dictionary sessionWith(std::int64_t id, std::optional<Dictionary> course, bool postActive = false,
                              std::optional<std::string> location = "Room 1") {
    Dictionary session = eventtest::sessionJSON(id, Now + 3 * Day);
    // One argument drives both flags, so post-work assessments and post-work resources open and
    // close together.
    session.set("isActive", postActive);
    session.set("postResourceActive", postActive);
    // Without a location or a course the key is not written here, and the session keeps whatever
    // sessionJSON gave it.
    if (location) session.set("location", *location);
    if (course) session.set("course", *course);
    return session;
}
// An event of a type and status with the sessions given, ending in the future unless `ended`.
inline Dictionary eventWith(std::int64_t id, const std::string& type, const std::string& status, Array sessions, bool ended = false) {
    Dictionary event = eventtest::eventJSON(id, status, ended ? Now - 3 * Day : Now + 3 * Day);
    event.set("type", type);
    // The event's own state, separate from the learner's status passed in; a test that needs a
    // closed event overwrites it afterwards.
    event.set("eventStatus", "OPEN");
    event.set("registrationUrl", "https://events.zova.example/" + std::to_string(id) + "/register");
    event.set("thankyouUrl", "https://events.zova.example/" + std::to_string(id) + "/check-in");
    event.set("venue", Dictionary{{"id", 77}, {"name", "Hall A"}, {"addressLine1", "1 Main St"}, {"city", "Boston"}, {"countryName", "USA"}});
    event.set("sessions", std::move(sessions));
    return event;
}

// Ties the metrics manager to the base fixture's lifetime and supplies the steps for putting a
// stored session on screen.
class OlderCourseDetailTest : public eventdetailtest::EventDetailTest {
protected:
    void SetUp() override {
        // The base has to be set up first, because main() is used two lines further on.
        EventDetailTest::SetUp();
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(main());
    }
    void TearDown() override {
        // The manager is a singleton that outlives the test, so it lets go of the context before
        // the base fixture is torn down.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        EventDetailTest::TearDown();
    }

    // Gives null for a null event as well as for an id the event does not have, so callers can
    // pass on a lookup result unchecked.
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
        // The fatal assertions return without a value and cannot be used in a function with a
        // result, hence the expectation followed by an explicit return.
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        auto event = storedEvent(eventID);
        EXPECT_TRUE(event);
        // The properties are set before the push, since settling afterwards carries the screen
        // through its first appearance.
        screen->event = event;
        screen->session = sessionOf(event, sessionID);
        screen->isASingleCourseEvent = singleCourse;
        screen->showPostQSP = showPostQSP;
        navigation->pushViewController(screen, false);
        driver->settle();
        settle();
        return screen;
    }

    std::vector<std::string> waitForOpened(std::size_t count) { return openedAddresses(count); }
    std::vector<storedeventstest::StoredEvent> courseViews() {
        std::vector<storedeventstest::StoredEvent> found;
        // Takes the stored metrics of the main context, where SetUp sends them, and keeps the
        // course views alone.
        for (auto& event : storedeventstest::storedEventsIn(main()))
            if (event.name == std::string("CourseViewedEvent")) found.push_back(event);
        return found;
    }
};

}  // namespace coursedetailtest

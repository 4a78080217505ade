/*
 * Carries an event from a JSON object to an open screen. The free functions build the JSON from
 * the inside out, from work items to course, session and event. The fixture serves the events
 * through the routes, imports them into the store and pushes the screen on a navigation
 * controller. What the screen opens is kept in two places: the hooks write to the vector opened,
 * and addresses leaving the app go through a shell script into a text file. Tests call storeEvents
 * first, then open or storedEvent, and settle() after an action whose work is queued.
 */
#pragma once
// The event detail in a phone window over a navigation controller: the events service's test world
// (loopback back end, the store, learner 501, the manual clock at the events tests' time), the
// events screens' layouts and hooks registered, the screens the detail opens through the content
// hooks recorded here (course work, quiz, schedule, parent collections), the maps base set and
// the addresses the app opens recorded by a handler program. Events come from the back end's list
// (EventRoutes), each case giving its own.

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
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/admin/ui/AdminScreensRegistration.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/EventsRegistration.hpp"
#include "Zova/events/ui/detail/EventDetailCollectionViewController.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/events/data/EventServiceTestSupport.hpp"

namespace eventdetailtest {

using eventservicetest::Answer;
using eventtest::Day;
using eventtest::Hour;
using eventtest::Now;
using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::EventDetailCollectionViewController;
using zova::NUVTrainingEvent;
using zova::backend::BackendReply;
using Kind = EventDetailCollectionViewController::SectionKind;
using Row = EventDetailCollectionViewController::CourseWork;

constexpr const char* MapsBase = "https://maps.zova.example";

// Expected texts come from the localizer by key, so the tests do not depend on the wording of a
// language.
inline std::string text(const std::string& key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// An item of a course's course work: an assessment of `type`, or a resource (no type).
inline Dictionary assessment(const char* type, std::int64_t id, bool completed = false, std::optional<std::int64_t> principal = {}) {
    // The id is stored under two keys, and the title is made from both arguments: "QUIZ" and 1
    // give "QUIZ 1". A completed assessment also counts as passed.
    Dictionary item{{"type", type}, {"id", id}, {"assessmentID", id}, {"title", std::string(type) + " " + std::to_string(id)},
                    {"isCompleted", completed}, {"isPassed", completed}};
    // Without a principal the key is absent and not zero, so a case can tell an assessment that
    // has none from one whose principal has an id.
    if (principal) item.set("principalAssessmentID", *principal);
    return item;
}
inline Dictionary resource(std::int64_t assetID, std::int64_t position, bool completed = false) {
    // The title follows from the id, so asset 2001 is called "Asset 2001".
    return Dictionary{{"assetID", assetID}, {"title", "Asset " + std::to_string(assetID)}, {"displayPosition", position},
                      {"isCompleted", completed}};
}
// A course with its pre-work and post-work.
inline Dictionary courseWith(std::int64_t id, Array preAssessments, Array preResources, Array postAssessments = {},
                             Array postResources = {}) {
    // Starts from the events tests' course and sets the fields that the detail's cases need. For
    // id 8101 the part number is "PN-8101" and the principal id 58101, which differs from the
    // course id so that mixing up the two shows.
    Dictionary course = eventtest::courseJSON(id);
    course.set("partNumber", "PN-" + std::to_string(id));
    course.set("principalId", id + 50000);
    // Work is grouped first by sort and then by time, pre or post. The arrays are taken by value
    // and moved in, so a caller's temporary is not copied again.
    course.set("assessments", Dictionary{{"preWork", std::move(preAssessments)}, {"postWork", std::move(postAssessments)}});
    course.set("resources", Dictionary{{"preWork", std::move(preResources)}, {"postWork", std::move(postResources)}});
    return course;
}
// A session holding a course (none: no course).
inline Dictionary sessionWith(std::int64_t id, std::optional<Dictionary> course, std::int64_t start = Now + 3 * Day) {
    // The default start is three days after Now, the same as for an event that has not ended.
    Dictionary session = eventtest::sessionJSON(id, start);
    session.set("isActive", true);
    session.set("postResourceActive", true);
    // Without a course the key is not set here, which differs from a course that has no work.
    if (course) session.set("course", *course);
    return session;
}
// An event of a type and status with the sessions given (ending in the future unless `ended`).
inline Dictionary eventWith(std::int64_t id, const std::string& type, const std::string& status, Array sessions,
                            bool ended = false) {
    // Three days to either side of Now keeps the event well clear of the present, so the small
    // clock steps made by settle() do not change whether it has ended.
    const std::int64_t start = ended ? Now - 3 * Day : Now + 3 * Day;
    Dictionary event = eventtest::eventJSON(id, status, start);
    event.set("type", type);
    event.set("eventStatus", "OPEN");
    // Both addresses contain the event id, so a recorded address tells which event it came from.
    event.set("registrationUrl", "https://events.zova.example/" + std::to_string(id) + "/register");
    event.set("thankyouUrl", "https://events.zova.example/" + std::to_string(id) + "/check-in");
    event.set("sessions", std::move(sessions));
    return event;
}
inline Array sessionsOf(std::int64_t firstID, int count) {
    Array sessions;
    // Session ids run on from firstID and the course ids lie 100 higher: sessionsOf(71000, 2)
    // gives sessions 71000 and 71001 with courses 71100 and 71101. The courses have no work. A
    // count of 0 gives an empty array.
    for (int i = 0; i < count; ++i) sessions.push_back(Value(sessionWith(firstID + i, courseWith(firstID + i + 100, {}, {}))));
    return sessions;
}

// Owns the application, window and navigation for one test and undoes the global state it sets.
// Derived tests use the protected members directly.
class EventDetailTest : public eventservicetest::EventServiceTest {
protected:
    void SetUp() override {
        // The base goes first because the store, the routes and the clock used below belong to it.
        EventServiceTest::SetUp();
        app = std::make_shared<platform::Application>();
        // Made the shared application before the window and the controllers exist, so code that
        // asks for the shared one during the rest of the set-up gets this object.
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        home = std::make_shared<platform::ViewController>();
        home->setTitle("Events");
        // The detail is pushed on top of this root, so the stack has a screen to go back to.
        navigation = platform::NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        // Clears what an earlier test registered, so the two registrations below start from an
        // empty state.
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerEventsLayouts();
        zova::registerAdminScreens();
        recordOpenedScreens();
        platform::ExternalURLOpener::setMapsBaseURL(MapsBase);
        // The record lies in the container's documents directory, and the file is removed first so
        // that lines from an earlier run are not read as this test's. It may well not exist, hence
        // the ignored result.
        openedRecord_ = containerPath() + "/opened.txt";
        (void)platform::FileManager::defaultManager().removeItem(openedRecord_);
        const std::string handler = containerPath() + "/handler.sh";
        // The script appends its first argument and a newline to the record. printf with a fixed
        // format writes the address as it is, percent signs included. The path stands in single
        // quotes, so it may contain spaces but not a single quote.
        const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + openedRecord_ + "'\n";
        // The mode 0700 includes the execute bit, without which the script could not be run as a
        // program. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(platform::writeFileAtomically(handler, platform::Data(script.begin(), script.end()), 0700));
        ASSERT_EQ(setenv("ZOVA_URL_HANDLER", handler.c_str(), 1), 0);
    }
    void TearDown() override {
        // Queued work runs now, while the screens and the driver still exist. The second settle()
        // does the same for what the dismissal queues.
        settle();
        if (navigation->presentedViewController()) navigation->dismiss(false);
        settle();
        unsetenv("ZOVA_URL_HANDLER");
        platform::ExternalURLOpener::setMapsBaseURL(std::nullopt);
        // The recorders capture this, so they have to be taken out before the fixture is
        // destroyed; a later call would write to a dead vector.
        zova::ContentScreenHooks::courseWorkHook().reset();
        zova::ContentScreenHooks::quizHook().reset();
        zova::ContentScreenHooks::eventScheduleHook().reset();
        zova::ContentScreenHooks::parentCollectionsHook().reset();
        driver->runUntilIdle();
        // The driver was built on the application and the window holds the navigation as its root,
        // so the fixture's references go in that order, with the application last.
        driver.reset();
        window.reset();
        navigation.reset();
        home.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        // Releasing the objects can queue more work, and one pass may queue the next, so the loop
        // goes on until a pass reports nothing done.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::CaptureHooks::shared().reset();
        zova::ContentScreenHooks::eventDetailHook().reset();
        zova::ContentScreenHooks::sheetNavigationHook().reset();
        zova::NUVStoryboardAdditions::resetForTesting();
        // The base is torn down last, since the steps above still need its world.
        EventServiceTest::TearDown();
    }

    static std::string containerPath() { return zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath(); }

    // Runs the main queue, moving the manual clock on a little each round, until the condition
    // holds; whether it did.
    static bool settleUntil(const std::function<bool()>& done, double seconds = 20) {
        // One round lasts up to 0.02 s of real time, so the default of 20 s makes 1000 rounds. The
        // manual clock moves 0.05 a round, at most 1000 x 0.05 = 50 in total, which lets delayed
        // work come due without a long wait.
        const int rounds = static_cast<int>(seconds / 0.02);
        for (int i = 0; i < rounds; ++i) {
            if (platform::RunLoop::main().runUntil(done, 0.02)) return true;
            platform::Clock::shared().advance(0.05);
        }
        // The last round moves the clock after its check, so the condition is looked at once more.
        return done();
    }
    // The condition is false on purpose, so the full 0.4 / 0.02 = 20 rounds run. Use settleUntil
    // when there is something definite to wait for, since this costs its whole time on each call.
    static void settle() { (void)settleUntil([] { return false; }, 0.4); }

    // The events the back end lists, imported into the store; each one's details route answers
    // the same object.
    void storeEvents(const std::vector<Dictionary>& events) {
        Array list;
        for (const auto& event : events) {
            list.push_back(Value(event));
            // The details route is set up before the list is fetched, so a details request made at
            // once finds its answer. An event without an id would be filed under 0.
            routes.event(event.find("id")->integerValue().value_or(0), BackendReply::json(zovatest::EventRoutes::json(Value(event))));
        }
        routes.listEvents(list);
        Answer answer;
        fetchList(answer);
        // A fatal assertion in a helper leaves only the helper, not the calling test. That is why
        // tests still check the pointer that storedEvent returns.
        ASSERT_FALSE(answer.error) << answer.message();
    }
    std::shared_ptr<NUVTrainingEvent> storedEvent(std::int64_t id) {
        // Lets work left over from the import finish before the fetch.
        settle();
        return NUVTrainingEvent::fetchRequestForEventID(id, main());
    }
    // The screen for a stored event, pushed (not animated) and shown, its first details request
    // answered.
    std::shared_ptr<EventDetailCollectionViewController> open(std::int64_t id) {
        auto screen = EventDetailCollectionViewController::make(storedEvent(id));
        // Counted before the push, so requests already made for this event do not end the wait:
        // with one earlier request, the wait goes on until there are two. storedEvent has run by
        // then and cannot disturb the count.
        const std::size_t before = requestsTo("/events/" + std::to_string(id)).size();
        navigation->pushViewController(screen, false);
        // An EXPECT and not an ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(settleUntil([&] { return requestsTo("/events/" + std::to_string(id)).size() > before; }));
        settle();
        return screen;
    }
    // The items a grid shows, section by section (realised cells only).
    template <class Cell>
    std::shared_ptr<Cell> cellAt(const std::shared_ptr<EventDetailCollectionViewController>& screen, Kind kind, std::size_t item = 0) {
        auto found = std::find(screen->sections.begin(), screen->sections.end(), kind);
        // A kind that is not in the current plan gives null, so callers assert the cell before
        // using it.
        if (found == screen->sections.end()) return nullptr;
        auto grid = screen->collectionView();
        grid->layoutIfNeeded();
        const platform::IndexPath path = platform::IndexPath::forItem(item, static_cast<std::size_t>(found - screen->sections.begin()));
        // The grid makes cells for what is in view, so the item is scrolled to without animation.
        // The layout before it gives the grid current positions, and the one after it creates the
        // cell.
        grid->scrollToItem(path, 0, false);
        grid->layoutIfNeeded();
        // A cell of another class gives null as well, so a wrong cell type fails the caller's
        // assertion.
        return std::dynamic_pointer_cast<Cell>(grid->cellForItem(path));
    }

    // The addresses opened outside the app so far, waiting up to 20 s for `count` of them.
    std::vector<std::string> openedAddresses(std::size_t count = 0) {
        // Reads the whole file again on each call, because the handler runs as a separate process
        // and adds lines in its own time. A file that is not there yet counts as empty.
        auto read = [this] {
            std::vector<std::string> lines;
            auto bytes = platform::readFile(openedRecord_);
            std::string all = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
            // Splits at newlines: "a\nb\n" gives a and b, with no empty entry after the last
            // newline, since the position then equals the length.
            for (std::size_t at = 0; at < all.size();) {
                auto end = all.find('\n', at);
                if (end == std::string::npos) end = all.size();
                lines.push_back(all.substr(at, end - at));
                at = end + 1;
            }
            return lines;
        };
        // With a count of 0 there is no wait. When the time runs out the lines found so far are
        // returned, so the caller has to compare the result.
        if (count > 0) (void)settleUntil([&] { return read().size() >= count; });
        return read();
    }

    // What the content hooks were asked for.
    struct Opened {
        std::string screen;
        std::string detail;
    };
    std::vector<Opened> opened;
    void recordOpenedScreens() {
        // The hooks must return a screen for the detail to show, so they hand out plain
        // controllers that carry nothing but a title.
        auto standIn = [](const std::string& title) {
            auto screen = std::make_shared<platform::ViewController>();
            screen->setTitle(title);
            return screen;
        };
        zova::ContentScreenHooks::courseWorkHook().install([this, standIn](const std::shared_ptr<NUVTrainingEvent>& event,
                                                                           zova::CourseWorkType kind) -> zova::ContentScreenHooks::Screen {
            // The detail is the event id and the kind, for example "8000 pre". A missing event is
            // written as 0, so it shows up in the comparison and does not crash the recorder.
            opened.push_back({"courseWork", std::to_string(event ? event->eventID().value_or(0) : 0) +
                                                (kind == zova::CourseWorkType::Pre ? " pre" : " post")});
            return standIn("CourseWork");
        });
        zova::ContentScreenHooks::quizHook().install([this, standIn](const std::shared_ptr<zova::NUVTrainingCourse>& course,
                                                                     std::int64_t assessmentID, bool enabled) -> zova::ContentScreenHooks::Screen {
            // Course id, assessment id and state in one string, for example "8101 1 enabled".
            opened.push_back({"quiz", std::to_string(course ? course->courseID().value_or(0) : 0) + " " + std::to_string(assessmentID) +
                                          (enabled ? " enabled" : " disabled")});
            return standIn("Quiz");
        });
        zova::ContentScreenHooks::eventScheduleHook().install(
            [this, standIn](const std::shared_ptr<NUVTrainingEvent>& event) -> zova::ContentScreenHooks::Screen {
                opened.push_back({"schedule", std::to_string(event ? event->eventID().value_or(0) : 0)});
                return standIn("Schedule");
            });
        zova::ContentScreenHooks::parentCollectionsHook().install(
            [this, standIn](const std::vector<zova::ContentScreenHooks::Collection>& collections) -> zova::ContentScreenHooks::Screen {
                // The ids are joined with commas in the order given, so both the choice and the
                // order of the collections can be checked.
                std::string IDs;
                for (const auto& collection : collections)
                    IDs += (IDs.empty() ? "" : ",") + std::to_string(collection->guidedLearningID().value_or(0));
                opened.push_back({"parentCollections", IDs});
                return standIn("Parents");
            });
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> home;
    std::shared_ptr<platform::NavigationController> navigation;

private:
    std::string openedRecord_;
};

}  // namespace eventdetailtest

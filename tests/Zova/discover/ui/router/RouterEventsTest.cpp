// The training routes over events stored from the back end: a course (its session, else the
// asset standing in for it, else neither), an event, and an event's session presented with its
// schedule and course work in a form sheet of the event kind.

#include <gtest/gtest.h>

#include "RouterTestSupport.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"

namespace routertest::events {
namespace {

using zova::NUVTrainingEvent;
using zova::NUVTrainingSession;

// The event of the cases: a day ahead, open, the learner registered. Its first session teaches
// course 7101 and its second course 7102; each course's course work is what the case gives.
constexpr std::int64_t EventID = 5301;
constexpr std::int64_t FirstSessionID = 6301;
constexpr std::int64_t SecondSessionID = 6302;
// Each course belongs to just one session, which is what lets stored() find a session by its
// course ID. Giving both sessions the same course would make that lookup ambiguous.
constexpr std::int64_t FirstCourseID = 7101;
constexpr std::int64_t SecondCourseID = 7102;

// The cases fill this by position, so the order of the members matters: pre-work quizzes, pre-work
// resources, post-work quizzes, post-work resources. All four have the same type, so a swap would
// still compile and quietly turn, say, {{}, {}, {quiz(83)}, {}} from post-work into something
// else.
struct CourseWork {
    platform::Array preWorkAssessments, preWorkResources, postWorkAssessments, postWorkResources;
};

// The item names no course of its own; it belongs to the course whose work it is nested in. The
// type is a parameter because the route tells items apart by it, letter case included.
platform::Dictionary quiz(std::int64_t assessmentID, const char* type = "QUIZ") {
    return platform::Dictionary{{"principalAssessmentID", assessmentID}, {"type", type}, {"title", "Check " + std::to_string(assessmentID)}};
}
platform::Dictionary resource(std::int64_t assetID) {
    return platform::Dictionary{{"assetID", assetID}, {"type", "resource"}, {"title", "Read " + std::to_string(assetID)},
                                {"displayPosition", 1}};
}

// Builds the event as the back end would send it, with times in milliseconds. With start a day
// after now, the first session runs from start to start + 1 h, the second from start + 1 h to
// start + 2 h, and the event ends at start + 3 h.
platform::Dictionary event(std::int64_t now, const CourseWork& first, const CourseWork& second = {}) {
    const std::int64_t hour = 3'600'000, start = now + 24 * hour;
    // The four lists are written even when empty, so a case without course work differs from the
    // others only in its items, not in the shape of the data.
    auto course = [](std::int64_t id, const char* title, const CourseWork& work) {
        return platform::Dictionary{
            {"id", id},
            {"title", title},
            {"resources", platform::Dictionary{{"preWork", work.preWorkResources}, {"postWork", work.postWorkResources}}},
            {"assessments", platform::Dictionary{{"preWork", work.preWorkAssessments}, {"postWork", work.postWorkAssessments}}}};
    };
    auto session = [&](std::int64_t id, const char* title, std::int64_t from, platform::Dictionary taught) {
        return platform::Dictionary{{"id", id},           {"title", title},          {"startDateTime", from},
                                    {"endDateTime", from + hour}, {"course", std::move(taught)}};
    };
    return platform::Dictionary{
        {"id", EventID},
        {"title", "Store Launch Day"},
        {"type", "Classroom"},
        {"status", "Registered"},
        {"eventStatus", "OPEN"},
        {"timeZone", "Europe/Paris"},
        {"startDateTime", start},
        {"endDateTime", start + 3 * hour},
        {"sessions", platform::Array{session(FirstSessionID, "Morning Walkthrough", start, course(FirstCourseID, "Walkthrough", first)),
                                     session(SecondSessionID, "Afternoon Drill", start + hour,
                                             course(SecondCourseID, "Drill", second))}}};
}

class RouterEventsTest : public RouterTest {
protected:
    static std::int64_t now() { return platform::Clock::shared().now().millisecondsSince1970(); }
    // Recorded events are cleared after the store, so that a later check of eventNames() sees only
    // what the route itself records.
    void storeEvent(const CourseWork& first, const CourseWork& second = {}) {
        storeEvents({event(now(), first, second)});
        clearEvents();
    }
    // The stored event and its session of the ID, as the main context holds them.
    std::pair<std::shared_ptr<NUVTrainingEvent>, std::shared_ptr<NUVTrainingSession>> stored(std::int64_t sessionID) {
        // The lookup goes by course, so the session ID is first turned into its course: 6301 gives
        // 7101, and any other ID gives 7102. Both halves of the pair are null when nothing is
        // found, which callers check before relying on them.
        auto found = zova::NUVTrainingEventsPersistentService::applicableSessionForCourse(
            sessionID == FirstSessionID ? FirstCourseID : SecondCourseID);
        return {found.first, found.second};
    }
    // Gives the info a session route needs: the session as the entity, its event beside it, and
    // the event's ID. It always describes the first session, and storeEvent() must have run before
    // it.
    ActivityEntityInfo sessionInfo(const std::string& type = "eventsession",
                                   std::optional<std::string> sessionPath = std::nullopt) {
        auto [storedEvent, session] = stored(FirstSessionID);
        // An expectation and not an assertion, because a fatal assertion can only be used in a
        // function that returns void.
        EXPECT_TRUE(storedEvent && session);
        auto info = entity(type, FirstSessionID);
        info.setObject(ActivityEntityInfo::EntityKey, session);
        info.setObject(ActivityEntityInfo::EventKey, storedEvent);
        info.set("eventID", EventID);
        // Without a path the key stays absent instead of being set to an empty text, which is the
        // state in which the route asks for no course work.
        if (sessionPath) info.set(ActivityEntityInfo::SessionPathKey, *sessionPath);
        return info;
    }
    // The sheet's screens: each stand-in's destination, and the given facts of the last.
    std::vector<std::string> sheetScreens() {
        std::vector<std::string> names;
        auto stack = presentedStack();
        if (!stack) return names;
        for (const auto& screen : stack->viewControllers()) {
            auto standIn = std::dynamic_pointer_cast<ContentStandInViewController>(screen);
            names.push_back(standIn ? standIn->destination() : std::string(screen->className()));
        }
        return names;
    }
    std::shared_ptr<ContentStandInViewController> sheetScreen(std::size_t index) {
        auto stack = presentedStack();
        if (!stack || index >= stack->viewControllers().size()) return nullptr;
        return std::dynamic_pointer_cast<ContentStandInViewController>(stack->viewControllers()[index]);
    }
};

// The second course is used so that the search has to go past the event's first session: 7102 must
// lead to session 6302.
TEST_F(RouterEventsTest, ACourseOpensTheLearnersSessionWithTheLinkToItsEvent) {
    storeEvent({});
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "pushed");
        // Each pass starts from the bare navigation stack; otherwise the count of two below, the
        // root and the pushed screen, would grow from pass to pass.
        closeEverything();
        route(entity("course", SecondCourseID), modal);
        auto detail = shownStandIn();
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->destination(), ContentScreenHooks::SessionDetailClass);
        EXPECT_EQ(detail->fact("session"), "Afternoon Drill (ID 6302)");
        EXPECT_EQ(detail->fact("showLinkToEvent"), "true");
        EXPECT_EQ(detail->fact("unavailableSession"), "none");
        if (modal) {
            ASSERT_TRUE(presentedStack());
            EXPECT_EQ(presentedStack()->modalPresentationStyle(), Style::FullScreen);
        } else {
            EXPECT_EQ(navigation->viewControllers().size(), 2u);
        }
        EXPECT_TRUE(eventNames(0).empty()) << "a course records nothing";
    }
}

// No event is stored here, so no session teaches these courses, and the asset with the same ID as
// the course takes the session's place.
TEST_F(RouterEventsTest, ACourseWithoutASessionStandsInWithItsAssetTheChallengeReadPieceByPiece) {
    struct Case {
        std::int64_t assetID;
        platform::Value deliveryTypes;
        bool challenge;
    };
    // The text is split at commas and each piece is compared whole, ignoring letter case but not
    // spaces. "VIRTUAL,,CHALLENGE" matches with its third piece in spite of the empty one, while
    // "challenge " keeps its trailing space and "challenges" is a longer word, so neither matches.
    // A null value and a lone comma hold no such piece.
    const std::vector<Case> cases{
        {9311, "Classroom,challenge", true}, {9312, "challenge ", false}, {9313, " challenge", false},
        {9314, platform::Value(), false},    {9315, "VIRTUAL,,CHALLENGE", true}, {9316, "challenges", false},
        {9317, ",", false},
    };
    std::vector<platform::Dictionary> assets;
    for (const auto& c : cases) {
        auto fields = asset(c.assetID, "Course stand-in");
        fields.set("courseDeliveryTypes", c.deliveryTypes);
        fields.set("primaryCollectionPrincipalId", 8200);
        assets.push_back(std::move(fields));
    }
    storeAssets(assets);
    std::optional<zova::ContentScreenHooks::SessionDetail> given;
    // The hook keeps a copy of the whole detail, so that the fields of the unavailable session can
    // be compared one by one, and returns a plain screen for the route to push.
    install(ContentScreenHooks::sessionDetailHook(), [&](const ContentScreenHooks::SessionDetail& detail) {
        given = detail;
        return std::make_shared<ViewController>();
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assetID);
        closeEverything();
        // Without the reset, a route that never reached the hook would pass on the detail left by
        // the case before.
        given.reset();
        route(entity("course", c.assetID));
        ASSERT_TRUE(given);
        EXPECT_FALSE(given->session);
        EXPECT_FALSE(given->showLinkToEvent);
        ASSERT_TRUE(given->unavailableSession);
        const auto& unavailable = *given->unavailableSession;
        EXPECT_EQ(unavailable.isChallengeCourse, c.challenge);
        EXPECT_EQ(unavailable.title, "Course stand-in");
        EXPECT_EQ(unavailable.sessionID, c.assetID);
        // The principal ID is a separate number from the asset's own ID: asset 9311 is expected to
        // give 59311 here and 9311 as the session ID above.
        EXPECT_EQ(unavailable.principalSessionID, c.assetID + 50000);
        EXPECT_EQ(unavailable.partNumber, std::nullopt);
        EXPECT_EQ(unavailable.primaryCollectionID, 8200);
        EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the screen the hook made, pushed";
    }
    // Neither a session nor an asset: the screen shows all the same, with neither.
    closeEverything();
    given.reset();
    route(entity("course", 424242));
    ASSERT_TRUE(given);
    EXPECT_FALSE(given->session);
    EXPECT_FALSE(given->unavailableSession);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(RouterEventsTest, AnEventOpensItsDetailOrTheAlertWithoutIt) {
    storeEvent({});
    auto [storedEvent, session] = stored(FirstSessionID);
    ASSERT_TRUE(storedEvent);
    auto info = entity("event", EventID);
    // The route shows the object carried under this key, so the info needs the stored event as
    // well as its ID.
    info.setObject(ActivityEntityInfo::EntityKey, storedEvent);
    for (bool modal : {false, true}) {
        SCOPED_TRACE(modal ? "modal" : "pushed");
        closeEverything();
        route(info, modal);
        ASSERT_TRUE(shownStandIn());
        EXPECT_EQ(shownStandIn()->destination(), ContentScreenHooks::EventDetailClass);
        EXPECT_EQ(shownStandIn()->fact("event"), "Store Launch Day (ID 5301)");
        if (modal) {
            ASSERT_TRUE(presentedStack());
            EXPECT_EQ(presentedStack()->modalPresentationStyle(), Style::Automatic) << "not full screen";
        }
    }
    // The session as the entity is not an event.
    closeEverything();
    // The type and the ID are both right here, so the alert can only come from the kind of object
    // carried.
    auto wrong = entity("event", EventID);
    wrong.setObject(ActivityEntityInfo::EntityKey, session);
    route(wrong);
    EXPECT_TRUE(unavailableAlertShown());
    // A hook that makes no screen: nothing at all.
    closeEverything();
    // An empty screen is told apart from a missing event: the event is there, so no alert appears
    // either. The hook stays installed, so this part has to come last.
    install(ContentScreenHooks::eventDetailHook(), [](const std::shared_ptr<NUVTrainingEvent>&) { return ContentScreenHooks::Screen(); });
    route(info);
    EXPECT_TRUE(nothingShown());
}

// The session path picks pre-work or post-work, and the number of items collected then picks the
// fourth screen. A lone quiz or survey opens directly, none or several open the course-work list,
// and a lone item of another type adds no screen.
TEST_F(RouterEventsTest, ASessionPresentsItsEventScheduleAndCourseWorkInAnEventSheet) {
    struct Case {
        const char* name;
        CourseWork first, second;
        std::optional<std::string> sessionPath;
        std::vector<std::string> screens;
        const char* courseWorkKind;  // of the course-work list, when it ends the sheet
    };
    const std::vector<std::string> three{ContentScreenHooks::EventDetailClass, ContentScreenHooks::EventScheduleClass,
                                         ContentScreenHooks::SessionDetailClass};
    // Works on a copy of the three common screens, so one case's last screen does not leak into
    // the next.
    auto with = [&](const char* last) {
        auto screens = three;
        screens.push_back(last);
        return screens;
    };
    // In each row the first braces are the first course's work and the second braces the second's.
    // In "two items across sessions" one quiz and one resource make two, although the routed
    // session has only the quiz, so items are counted over the whole event. In "PostWork opens
    // pre-work" the two resources give the list; read as post-work, the single quiz 83 would have
    // opened on its own.
    const std::vector<Case> cases{
        {"no session path", {{quiz(81)}, {}, {}, {}}, {}, std::nullopt, three, ""},
        {"one quiz of the pre-work", {{quiz(81)}, {}, {}, {}}, {}, "prework", with(ContentScreenHooks::QuizClass), ""},
        {"one survey", {{quiz(82, "SURVEY")}, {}, {}, {}}, {}, "prework", with(ContentScreenHooks::QuizClass), ""},
        // Another text than the exact word is pre-work: the post-work quiz is not collected.
        {"PostWork opens pre-work", {{}, {resource(91), resource(92)}, {quiz(83)}, {}}, {}, "PostWork",
         with(ContentScreenHooks::CourseWorkClass), "prework"},
        {"postwork", {{}, {}, {quiz(83)}, {}}, {}, "postwork", with(ContentScreenHooks::QuizClass), ""},
        {"two items across sessions", {{quiz(81)}, {}, {}, {}}, {{}, {resource(93)}, {}, {}}, "prework",
         with(ContentScreenHooks::CourseWorkClass), "prework"},
        {"no item", {}, {}, "prework", with(ContentScreenHooks::CourseWorkClass), "prework"},
        // One item that is no quiz, poll or survey: nothing is added.
        {"one resource", {{}, {resource(91)}, {}, {}}, {}, "prework", three, ""},
        {"one quiz without its assessment", {{platform::Dictionary{{"type", "QUIZ"}}}, {}, {}, {}}, {}, "prework", three, ""},
        {"one quiz in lower case", {{quiz(84, "quiz")}, {}, {}, {}}, {}, "prework", three, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeEverything();
        // Must come before sessionInfo(), which takes its event and session from the store and
        // would otherwise carry the previous case's course work.
        storeEvent(c.first, c.second);
        route(sessionInfo("eventsession", c.sessionPath));
        EXPECT_EQ(sheetScreens(), c.screens);
        auto stack = presentedStack();
        // The comparison of screens above does not stop the test when it fails, so the sheet is
        // asserted before it is used.
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->modalPresentationStyle(), Style::FormSheet);
        EXPECT_EQ(stack->preferredContentSize(), zova::modal::scaledSheetSize(zova::Modal::Event));
        auto detail = sheetScreen(0);
        ASSERT_TRUE(detail);
        EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
        EXPECT_EQ(detail->fact("event"), "Store Launch Day (ID 5301)");
        EXPECT_EQ(sheetScreen(1)->fact("event"), "Store Launch Day (ID 5301)");
        EXPECT_EQ(sheetScreen(2)->fact("session"), "Morning Walkthrough (ID 6301)");
        EXPECT_EQ(sheetScreen(2)->fact("showLinkToEvent"), "false");
        // An empty text marks a case whose sheet does not end in the list. The field is
        // dereferenced to test for that, so it must never be null.
        if (*c.courseWorkKind) {
            EXPECT_EQ(sheetScreen(3)->fact("kind"), c.courseWorkKind);
        }
    }
}

TEST_F(RouterEventsTest, TheQuizIsMadeForItsCourseAndAssessmentWithItsFlag) {
    // The quiz sits in the second course while the routed session teaches the first. A quiz screen
    // made for the routed session's course would show 7101 and fail.
    storeEvent({}, {{quiz(85)}, {}, {}, {}});
    route(sessionInfo("EventSession", "prework"));
    // Asserted first because the quiz is looked up by its index: three event screens, then the
    // quiz at 3.
    ASSERT_EQ(sheetScreens().size(), 4u);
    auto quizScreen = sheetScreen(3);
    ASSERT_TRUE(quizScreen);
    EXPECT_EQ(quizScreen->fact("course"), "Drill (ID 7102)") << "the course of the item's course ID";
    EXPECT_EQ(quizScreen->fact("assessmentID"), "85");
    EXPECT_EQ(quizScreen->fact("isQSPEnabled"), "true") << "an open event's";
}

TEST_F(RouterEventsTest, TheSheetIsAFormSheetWhateverTheFlagAndNothingWhenNoScreenCanBeMade) {
    storeEvent({});
    for (bool modal : {false, true}) {
        closeEverything();
        route(sessionInfo(), modal);
        ASSERT_TRUE(presentedStack());
        EXPECT_EQ(presentedStack()->modalPresentationStyle(), Style::FormSheet);
        // Still only the root: the sheet is presented over the stack, and nothing is pushed even
        // when the modal flag is false.
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
    }
    // The schedule cannot be made and no course work is asked for: no empty sheet.
    closeEverything();
    // Only the schedule fails, yet the event and session details are dropped with it: the three
    // screens go into the sheet together or not at all.
    install(ContentScreenHooks::eventScheduleHook(),
            [](const std::shared_ptr<NUVTrainingEvent>&) { return ContentScreenHooks::Screen(); });
    route(sessionInfo());
    EXPECT_TRUE(nothingShown());
    // With course work the sheet holds just that.
    closeEverything();
    // The failing schedule hook is still installed. No course has any items, so the path leads to
    // the list, which becomes the sheet's only screen.
    route(sessionInfo("eventsession", "prework"));
    EXPECT_EQ(sheetScreens(), (std::vector<std::string>{ContentScreenHooks::CourseWorkClass}));
}

TEST_F(RouterEventsTest, TheSheetsNavigationControllerComesFromItsHook) {
    storeEvent({});
    // The test keeps the pointer to compare identity below: the sheet must be this very
    // controller, filled with the usual three screens, and not another one like it.
    auto made = std::make_shared<NavigationController>();
    made->setTitle("toolbar stack");
    install(ContentScreenHooks::sheetNavigationHook(), [made] { return made; });
    route(sessionInfo());
    EXPECT_EQ(presentedStack(), made);
    EXPECT_EQ(sheetScreens().size(), 3u);
}

// Each info lacks just one of the two objects, so each is shown to be required by itself. Having
// the event does not make the route find the session from its ID, nor the other way round.
TEST_F(RouterEventsTest, ASessionWithoutItsEventOrItselfGivesTheAlert) {
    storeEvent({});
    auto [storedEvent, session] = stored(FirstSessionID);
    auto noEvent = entity("eventsession", FirstSessionID);
    noEvent.setObject(ActivityEntityInfo::EntityKey, session);
    auto noSession = entity("eventsession", FirstSessionID);
    noSession.setObject(ActivityEntityInfo::EventKey, storedEvent);
    for (const auto& info : {noEvent, noSession}) {
        closeEverything();
        route(info, true);
        EXPECT_TRUE(unavailableAlertShown());
    }
}

}  // namespace
}  // namespace routertest::events

// The quiz screen on the real web engine against the demo tenant: the content host's course quiz
// page loads, its button's assessments call on the "api" channel reaches the assessments route
// for the course's quiz and the answer's title shows on the page; the same page served from
// another host gets nothing through.
//
// The real engine needs a display: the case runs in a child process under scripts/with-display.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/qsp/NUVCourseQSPViewController.hpp"
#include "tests/Zova/web/ui/RealEngineTestSupport.hpp"
#include "tests/support/backend/AssessmentRoutes.hpp"
#include "tests/support/WebEngineChild.hpp"

extern char** environ;

namespace {

// These ids also appear in places the compiler can't link to them: the canned reply below spells
// out 8101 by hand, so a changed constant needs that JSON changed with it.
constexpr std::int64_t QuizWebKitCourse = 7101;
constexpr std::int64_t QuizWebKitAssessment = 8101;
constexpr const char* QuizWebKitPage = "/public/zova_build/course_qsp_package/index.html";

// The fixture owns the stored course and the screen, so each helper depends on an earlier step:
// storeCourse fills `course`, the test creates `screen` from it, and pageText dereferences that
// screen's web view.
class QuizScreenWebKitTest : public realenginetest::RealEngineTest {
protected:
    void prepareScreens() override {
        zova::registerQspLayouts();
        // This is a static switch, not a property of the screen, so it outlives the test unless
        // TearDown turns it off again.
        platform::Animation::setEndsImmediately(true);
    }
    void shareStore(zova::NUVPersistentStore* shared) override { zova::NUVTrainingEventsPersistentService::useStore(shared); }
    void TearDown() override {
        // The screen and then the course are released while the base fixture is still up, since
        // the course was fetched from the store that the base class supplies.
        // RealEngineTest::TearDown therefore has to come last.
        screen.reset();
        course.reset();
        platform::Animation::setEndsImmediately(false);
        zova::ContentScreenHooks::quizHook().reset();
        RealEngineTest::TearDown();
    }

    // The demo event's course with its quiz, stored as the events import stores it.
    void storeCourse() {
        // One number fills id, assessmentID and principalAssessmentID, so the test shows that 8101
        // reaches the request but not which of the three it was read from.
        const platform::Dictionary quiz{{"type", "QUIZ"}, {"id", QuizWebKitAssessment}, {"title", "Launch Quiz"},
                                        {"assessmentID", QuizWebKitAssessment}, {"principalAssessmentID", QuizWebKitAssessment},
                                        {"isPassed", false}, {"isCompleted", false}};
        // The session has the same start and end as the event below. The two values differ by
        // 3,600,000, which is one hour when read as milliseconds.
        const platform::Dictionary session{
            {"id", 6101}, {"title", "Product Essentials"}, {"startDateTime", 4102444800000}, {"endDateTime", 4102448400000},
            {"course", platform::Dictionary{{"id", QuizWebKitCourse}, {"title", "Product Essentials"},
                                            {"assessments", platform::Dictionary{{"preWork", platform::Array{quiz}}}}}}};
        const platform::Dictionary event{{"id", 5101}, {"title", "Spring Product Launch"}, {"type", "Classroom"},
                                         {"status", "Registered"}, {"startDateTime", 4102444800000},
                                         {"endDateTime", 4102448400000}, {"sessions", platform::Array{session}}};
        auto background = store->persistentContainer()->newBackgroundContext();
        bool imported = false;
        background->performAndWait([&] {
            // The callback is the only thing that sets the flag, and the flag is read right after
            // performAndWait, so the import must report its end before that call returns.
            zova::NUVTrainingEvent::importEvents(platform::Array{event}, background, store.get(), [&] { imported = true; });
        });
        ASSERT_TRUE(imported);
        // The empty block does no work of its own. Its only effect is to wait for a turn on the
        // background context before the main context reads.
        background->performAndWait([] {});
        auto& main = store->mainObjectContext();
        main->performAndWait([&] {
            // Refreshing comes before the lookup, so that the main context doesn't answer from
            // objects it held before the background import.
            main->refreshAllObjects(true);
            // A missing course becomes a null pointer here, and the assertion after the block
            // reports it.
            course = main->first(zova::NUVTrainingCourse::courseIDKey == QuizWebKitCourse).value_or(nullptr);
        });
        ASSERT_TRUE(course);
    }

    // The id is pasted into a single-quoted script string without escaping, so pass plain element
    // ids with no quote in them.
    std::string pageText(const char* id) { return text(*screen->webView(), std::string("document.getElementById('") + id + "').textContent"); }
    // Each call asks the backend's record afresh, which lets the wait below poll it. The course id
    // is part of the path, while the assessment id is checked separately in the query.
    std::vector<zova::backend::RecordedRequest> quizRequests() { return requestsTo("/NUVService/assessments/" + std::to_string(QuizWebKitCourse)); }

    std::shared_ptr<zova::NUVTrainingCourse> course;
    std::shared_ptr<zova::NUVCourseQSPViewController> screen;
};

// GoogleTest skips names that start with DISABLED_ in an ordinary run. The launcher at the end of
// the file starts this case by its full name in a string, so rename both together.
TEST_F(QuizScreenWebKitTest, DISABLED_ThePageLoadsAndItsQuizCallReachesTheAssessments) {
    storeCourse();
    // The demo's quiz as the assessments route answers it for the course.
    zovatest::AssessmentRoutes(backend()).replyJSON(
        zovatest::AssessmentRoutes::Route::Assessments,
        R"({"assessments":{"8101":{"assessment":{"assessmentID":8101,"title":"Launch Quiz","type":"QUIZ",)"
        R"("questions":[{"sectionID":1,"questionBeanList":[{"questionID":81011,"text":"Ready?"}]}]}}}})");

    screen = zova::NUVCourseQSPViewController::create(course, QuizWebKitAssessment);
    navigation = platform::NavigationController::withRoot(screen);
    window->setRootViewController(navigation);
    // The view may not exist on the first polls, so it is tested before use. A finished load alone
    // isn't enough: the wait also needs the screen to have removed its activity indicator.
    ASSERT_TRUE(waitFor([&] {
        auto view = screen->webView();
        return view && view->url() && !view->isLoading() && !screen->activityIndicatorView();
    })) << "the quiz page did not load";
    EXPECT_EQ(screen->webView()->url()->path(), QuizWebKitPage);
    EXPECT_EQ(screen->webView()->url()->query(), "isNativeApp=true");
    // The page starts with "Course quiz" as its title and changes it to the answer's title later,
    // so this check both shows that the page is ready for the click and fixes the state before it.
    ASSERT_TRUE(shows(*screen->webView(), "document.getElementById('qsp-title').textContent", "Course quiz"));

    (void)evaluate(*screen->webView(), "document.getElementById('qsp-load').click(), true");
    // The click returns before the request has gone from the page through the screen to the
    // backend, so the test polls before it calls front() on the list.
    ASSERT_TRUE(waitFor([&] { return !quizRequests().empty(); })) << "the button's call did not reach the assessments";
    auto asked = quizRequests().front();
    EXPECT_NE(asked.query.find("assessmentId=" + std::to_string(QuizWebKitAssessment)), std::string::npos) << asked.query;
    EXPECT_NE(asked.query.find("isQSPEnabled=1"), std::string::npos) << asked.query;
    EXPECT_TRUE(shows(*screen->webView(), "document.getElementById('qsp-title').textContent", "Launch Quiz")) << log(*screen->webView());
    // The canned answer has one section holding one question, hence 1. The page's wording has no
    // singular form.
    EXPECT_EQ(pageText("qsp-state"), "1 questions");

    // The same page from another host: its call is refused, and nothing reaches the assessments.
    backend().setHandler("GET", "/outside/index.html", [](const zova::backend::RecordedRequest&) {
        // The file is read when the request arrives. If it can't be read the body is empty, and
        // the title check after the load fails.
        auto page = platform::readFile(zovatest::sourcePath("tools/backend/data/packages/course-qsp/index.html"));
        return zova::backend::BackendReply::text(page ? std::string(page->begin(), page->end()) : "", "text/html");
    });
    // The first half has already left a quiz request in the record. Without this, the final check
    // for an empty list would fail on that old call.
    backend().clearRequests();
    platform::LogCapture refusals;
    const std::string outside = "http://localhost:" + std::to_string(backend().port()) + "/outside/index.html";
    screen->webView()->load(platform::URLRequest(*platform::URL::parse(outside)));
    // Checking the host matters because, just after load(), the view could still report the
    // earlier page as loaded.
    ASSERT_TRUE(waitFor([&] {
        auto view = screen->webView();
        return view->url() && view->url()->host() == std::optional<std::string>("localhost") && !view->isLoading();
    })) << "the outside page did not load";
    // The title had become "Launch Quiz", so seeing "Course quiz" again shows that a fresh page is
    // in place before the click.
    ASSERT_TRUE(shows(*screen->webView(), "document.getElementById('qsp-title').textContent", "Course quiz"));
    (void)evaluate(*screen->webView(), "document.getElementById('qsp-load').click(), true");
    // The logged refusal marks the moment the call was handled. Checking for no requests straight
    // after the click would pass even if the call were still on its way.
    EXPECT_TRUE(waitFor([&] { return refusals.countContaining("localhost", "web") > 0; })) << "the call was not refused";
    EXPECT_TRUE(quizRequests().empty());
}

// The case above in a child process with a private X server of its own.
TEST(QuizScreenWebKitLauncherTest, RunsTheQuizScreenUnderADisplay) {
    const auto ending = zovatest::runUnderDisplay("QuizScreenWebKitTest.DISABLED_ThePageLoadsAndItsQuizCallReachesTheAssessments");
    ASSERT_TRUE(ending.started);
    // The signal is checked before the exit code, because a process killed by a signal has no exit
    // code of its own to judge.
    ASSERT_EQ(ending.signal, 0) << "the quiz screen's process ended by a signal";
    EXPECT_EQ(ending.exitCode, 0) << "the quiz screen failed on the real engine (its output is above)";
}

}  // namespace

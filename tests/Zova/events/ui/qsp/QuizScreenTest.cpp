// The quiz screen on the scripted engine against the real store and the local back end: the
// request it makes of the content host, the bridge calls it hands the course's bridge entry (and
// those it does not), the "api" channel bound to the course, the spinner's end on every outcome,
// Done only when presented, and the quiz hook's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/web/WebError.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/qsp/NUVCourseQSPViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/NUVContentAPIScriptMessageHandler.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/events/data/EventStoreTestSupport.hpp"
#include "tests/support/backend/AssessmentRoutes.hpp"

namespace events_qspscreentest {
namespace {

using platform::NavigationPolicy;
using zova::NUVCourseQSPViewController;
using zova::NUVTrainingCourse;

constexpr std::int64_t QuizLearner = 731;
constexpr std::int64_t QuizEvent = 5101;
constexpr std::int64_t QuizCourse = 7101;
constexpr std::int64_t QuizAssessment = 8101;
// Used both to build the expected addresses and to find where the content host ends in the app's
// own package address.
constexpr const char* PackagePath = "/public/zova_build/course_qsp_package/index.html";

// The init call's payload, encoded twice as the page's script sends it.
std::string initPayload() {
    // "qsp.loaded" is the name the bridge test later searches for in the scripts run on the page,
    // so the two must be changed together.
    const std::string json = R"({"functionname":"initAssessments","successCallback":"qsp.loaded","failureCallback":"qsp.failed","identifier":4})";
    return platform::percentEncode(platform::percentEncode(json, platform::URLCharacterSet::QueryItem),
                                   platform::URLCharacterSet::QueryItem);
}

// A query's value of one name; none when it is not there.
std::optional<std::string> queryValue(const std::string& query, const std::string& name) {
    // Walks the parts between "&" signs and returns the first match as it stands, without
    // decoding. For "b" in "a=1&b=2" the first part ends at 3 and doesn't match; the next starts
    // at 4, ends at the size, 7, and gives "2". If nothing matched, start would become 8 and end
    // the loop.
    for (std::size_t start = 0; start <= query.size();) {
        auto end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string part = query.substr(start, end - start);
        // The "=" is part of the prefix, so a name doesn't match a longer one that begins with it,
        // and a name without "=" counts as absent.
        if (part.rfind(name + "=", 0) == 0) return part.substr(name.size() + 1);
        start = end + 1;
    }
    return std::nullopt;
}

// Puts the quiz screen on a scripted web engine, with a course imported into a real store and a
// local back end that records requests. Tests open the screen with showQuiz(), move the page along
// through the engine, raise bridge calls as the page would, and look at the recorded requests and
// evaluated scripts.
class QuizScreenTest : public zovatest::WebTest {
protected:
    void SetUp() override {
        // The process's back end and environment before this test's container.
        apitest::world();
        zovatest::WebTest::SetUp();
        bundle_ = platform::Bundle::main()->bundlePath();
        platform::Bundle::setMainPath(zovatest::sourcePath("resources"));
        apitest::resetSession();
        zova::NUVLocalization::sharedLocalizer().clear();
        // The back end is shared by the whole process, so requests of earlier tests are dropped
        // before this test counts its own.
        backend().clearRequests();
        // Set after resetSession, which would otherwise clear the learner again.
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(QuizLearner, "quiz-token"));
        platform::Animation::setEndsImmediately(true);

        // The course is brought in by the real import, on a background context, rather than made
        // by hand. The nested JSON reads event, session, course, and then one quiz under the
        // course's "preWork".
        store_ = eventtest::makeEventStore();
        auto background = store_->newBackgroundContext();
        const platform::Dictionary course{
            {"id", QuizCourse},
            {"title", "Product Essentials"},
            {"assessments", platform::Dictionary{{"preWork", platform::Array{platform::Dictionary{
                                                                 {"type", "QUIZ"}, {"id", QuizAssessment}, {"title", "Launch Quiz"},
                                                                 {"assessmentID", QuizAssessment},
                                                                 {"principalAssessmentID", QuizAssessment}}}}}},
        };
        auto session = eventtest::sessionJSON(6101);
        session.set("course", course);
        auto event = eventtest::eventJSON(QuizEvent);
        event.set("sessions", platform::Array{session});
        bool imported = false;
        // The completion must have run by the time this block returns, as the flag is asserted
        // straight after it.
        background->performAndWait([&] {
            zova::NUVTrainingEvent::importEvents(platform::Array{event}, background, store_.get(), [&] { imported = true; });
        });
        ASSERT_TRUE(imported);
        // An empty block waits its turn on the context, so work the import has already queued
        // there is finished before the main context is asked for the course.
        background->performAndWait([] {});
        // The tests need the main context's own record, since the screen works there. No match
        // gives null, which the assertion below reports.
        store_->mainObjectContext()->performAndWait([&] {
            course_ = store_->mainObjectContext()->first(NUVTrainingCourse::courseIDKey == QuizCourse).value_or(nullptr);
        });
        ASSERT_TRUE(course_);
        zova::registerQspLayouts();
    }
    // The order matters: screens and the course record are let go first, then requests are
    // cancelled and given up to 5 seconds to end, and only after that does the store go, so that
    // no late answer works on a store that no longer exists.
    void TearDown() override {
        advance(1);
        // host_ is set only by the test that presents the screen; if that test stopped before Done
        // closed it, the presentation is ended here.
        if (host_ && host_->presentedViewController()) {
            host_->presentedViewController()->dismiss(false);
            advance(1);
        }
        window->setRootViewController(nullptr);
        screen.reset();
        host_.reset();
        course_.reset();
        driver->runUntilIdle();
        // The observer is process-wide and a test's observer refers to that test's own variables,
        // so it must not outlast the test.
        zova::NUVContentAPIScriptMessageHandler::observeDispatchesForTesting(nullptr);
        zova::ContentScreenHooks::quizHook().reset();
        zova::NUVNetworkService::cancelAllRunningServices();
        apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        zova::NUVTrainingEventsPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        eventtest::EventStoreTest::drain();
        store_.reset();
        apitest::resetSession();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Bundle::setMainPath(bundle_);
        zovatest::WebTest::TearDown();
    }

    apitest::LocalBackend& backend() { return apitest::world().backend; }
    // The back end's answer to the course's assessments: the quiz with its title.
    void assessmentsReply() {
        // The key "8101" and the inner id repeat QuizAssessment as text; a change to that constant
        // has to be made here too.
        zovatest::AssessmentRoutes(backend()).replyJSON(
            zovatest::AssessmentRoutes::Route::Assessments,
            R"({"assessments":{"8101":{"assessment":{"assessmentID":8101,"title":"Launch Quiz","type":"QUIZ","questions":[]}}}})");
    }
    static std::string contentOrigin() { return zova::NUVCommon::courseQSPPackageURL().value_or("").substr(0, contentOriginLength()); }
    static std::size_t contentOriginLength() {
        auto address = zova::NUVCommon::courseQSPPackageURL().value_or("");
        auto at = address.find(PackagePath);
        return at == std::string::npos ? 0 : at;
    }

    // The screen as the root of a stack in the window; its page request issued.
    void show(std::shared_ptr<NUVCourseQSPViewController> made) {
        // The assertion at the end leaves only this helper, not the test that called it.
        screen = std::move(made);
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        driver->runUntilIdle();
        ASSERT_TRUE(screen->isViewLoaded());
    }
    // The defaults are the ordinary case: an open event and the imported quiz. Each call makes a
    // new screen, so a table of cases shares no page state between its turns.
    void showQuiz(bool qspEnabled = true, std::optional<std::int64_t> assessment = QuizAssessment) {
        auto made = NUVCourseQSPViewController::create(course_, assessment);
        made->setIsQSPEnabled(qspEnabled);
        show(made);
    }
    // The engine's record of this screen's web view, so the view must be loaded before this is
    // called.
    const platform::ScriptedWebEngine::Page& screenPage() { return *engine().page(*screen->webView()); }
    // The package page committed and finished.
    void finishPage() {
        // A page has to be committed before it can finish, so the two steps stay in this order;
        // the loop then runs what the screen does in response.
        ASSERT_TRUE(engine().commit(*screen->webView()));
        ASSERT_TRUE(engine().finish(*screen->webView()));
        driver->runUntilIdle();
    }
    // Looks only at the direct subviews of the screen's view, so a spinner nested deeper would not
    // be found.
    bool spinnerOnScreen() const {
        for (const auto& view : screen->view()->subviews())
            if (std::dynamic_pointer_cast<platform::ActivityIndicatorView>(view)) return true;
        return false;
    }
    // A bridge call raised from a frame of the page at `from`.
    std::optional<NavigationPolicy> raise(const std::string& address, const std::string& from) {
        // The target is a subframe, as with a bridge call made through a frame, while the source
        // is the page's main frame at `from`. That source address is what the test with a page of
        // another host varies.
        auto made = action(address, platform::NavigationType::Other, platform::NavigationTarget::Subframe);
        made.source = platform::PageFrame::main(url(from));
        return engine().raiseNavigation(*screen->webView(), made);
    }
    // Picks the assessments calls by their path, so other requests the app makes don't disturb the
    // counts.
    std::vector<apitest::RecordedRequest> assessmentRequests() {
        std::vector<apitest::RecordedRequest> found;
        for (const auto& request : backend().requests())
            if (request.path.find("/assessments/") != std::string::npos) found.push_back(request);
        return found;
    }

    std::shared_ptr<NUVTrainingCourse> course_;
    std::shared_ptr<NUVCourseQSPViewController> screen;
    std::shared_ptr<platform::ViewController> host_;

private:
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::string bundle_;
};

TEST_F(QuizScreenTest, ThePageIsTheContentHostsPackageForTheNativeApp) {
    showQuiz();
    const auto& loads = screenPage().loads;
    // Exactly one load is expected; a second one would mean the page was asked for twice.
    ASSERT_EQ(loads.size(), 1u);
    const platform::URLRequest& request = loads.front().request;
    EXPECT_EQ(request.url.absoluteString(), contentOrigin() + PackagePath + "?isNativeApp=true");
    EXPECT_EQ(request.cachePolicy, platform::URLRequestCachePolicy::UseProtocolCachePolicy);
    EXPECT_EQ(request.timeoutInterval, 60);
    // The page gets the bridge's script and the three channels, and the view is a live bridged one.
    std::vector<std::string> channels;
    for (const auto& [name, scope] : loads.front().channels) channels.push_back(name);
    // Each channel is looked for by name, so their order doesn't matter and further channels would
    // not fail the test.
    for (const char* channel : {"asset", "api", "log"})
        EXPECT_NE(std::find(channels.begin(), channels.end(), channel), channels.end()) << channel;
    EXPECT_FALSE(loads.front().userScripts.empty());
    // The bridge finds a web view by its identity, and this shows that the screen's view is
    // registered under its own.
    EXPECT_EQ(zova::NUVBridgedWebView::bridgedWebViewFromAddress(screen->webView()->identity()), screen->webView());
    EXPECT_TRUE(screen->activityIndicatorView() && screen->activityIndicatorView()->isAnimating());
    EXPECT_TRUE(spinnerOnScreen());
}

// Each case writes an environment file with its own content host and opens the screen against it.
// An absent host and one that can't be parsed as an address must end alike: no load and no
// spinner.
TEST_F(QuizScreenTest, TheAddressFollowsTheContentHostAndNothingLoadsWithoutOne) {
    struct Case {
        const char* name;
        std::optional<std::string> contentHost;
        std::optional<std::string> requested;
    };
    // In the second case the package path is simply added after the host's query; only the joining
    // sign changes, from "?" to "&", because the address already has a question mark.
    const std::vector<Case> cases = {
        {"a plain host", "https://qa.example.test", std::string("https://qa.example.test") + PackagePath + "?isNativeApp=true"},
        {"a host whose address already has a query", "https://qa.example.test/c?tenant=7",
         std::string("https://qa.example.test/c?tenant=7") + PackagePath + "&isNativeApp=true"},
        {"no content host", std::nullopt, std::nullopt},
        {"a content host that is no address", "https://qa.exa mple.test", std::nullopt},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An environment of its own in a bundle of its own.
        const std::string folder = container.path() + "/bundle" + std::to_string(number++);
        std::filesystem::create_directories(folder);
        platform::Dictionary qa{{"host", "api.example.test"}};
        // Without a host the key is left out rather than written empty, which is the case being
        // tested.
        if (c.contentHost) qa.set("contentHost", *c.contentHost);
        platform::Dictionary resource{{"Environment", "QA"}, {"Environments", platform::Dictionary{{"QA", qa}}}};
        ASSERT_TRUE(platform::PropertyList::writeFile(folder + "/NUV-Environments.plist", platform::Value(resource),
                                                      platform::PropertyList::Format::XML));
        // Must come before showQuiz, as the screen takes its address from the main bundle's
        // environment. TearDown restores the former path, so the loop need not.
        platform::Bundle::setMainPath(folder);
        showQuiz();
        const auto& loads = screenPage().loads;
        if (c.requested) {
            ASSERT_EQ(loads.size(), 1u);
            EXPECT_EQ(loads.front().request.url.absoluteString(), *c.requested);
            // The property is checked both ways: set while a page is on its way, and null when
            // nothing was requested.
            EXPECT_TRUE(screen->activityIndicatorView());
        } else {
            EXPECT_TRUE(loads.empty());
            // Nothing will arrive: no spinner turns for ever.
            EXPECT_FALSE(screen->activityIndicatorView());
            EXPECT_FALSE(spinnerOnScreen());
        }
        // Takes the screen out of the window before the next case installs another one.
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
}

TEST_F(QuizScreenTest, TheSpinnerGoesWhateverBecomesOfThePage) {
    struct Case {
        const char* name;
        // Brings the page to the state the case names and returns whether the engine accepted each
        // step, so a step that could not be taken fails the test instead of looking like a result.
        std::function<bool(platform::ScriptedWebEngine&, platform::WebView&)> outcome;
        bool spinning;
    };
    // The cases take a copy of this error in their lambdas, so one error serves both ways of
    // failing.
    const platform::Error offline = platform::WebError::loadFailure(platform::URLError::NotConnectedToInternet, "offline",
                                                                    platform::URL::fileURL("/"));
    // A commit alone is not the end: the spinner keeps turning until the page has finished or
    // failed. The failures are tried both after and before the commit, since the engine reports
    // them through different calls.
    const std::vector<Case> cases = {
        {"still loading", [](auto&, auto&) { return true; }, true},
        {"committed, still loading", [](auto& engine, auto& web) { return engine.commit(web); }, true},
        {"finished", [](auto& engine, auto& web) { return engine.commit(web) && engine.finish(web); }, false},
        {"failed after it started", [offline](auto& engine, auto& web) { return engine.commit(web) && engine.fail(web, offline); },
         false},
        {"failed before any content", [offline](auto& engine, auto& web) { return engine.failBeforeCommit(web, offline); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showQuiz();
        ASSERT_TRUE(c.outcome(engine(), *screen->webView()));
        driver->runUntilIdle();
        EXPECT_EQ(spinnerOnScreen(), c.spinning);
        // The spinner must be gone from the view and from the property as well, so the two checks
        // have to agree.
        EXPECT_EQ(screen->activityIndicatorView() != nullptr, c.spinning);
        // No message of any kind over the screen.
        EXPECT_FALSE(screen->navigationController()->presentedViewController());
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
}

// Raises the same init call under four conditions and checks two separate things: the navigation
// is allowed in every case, while a request to the back end is made only for a page of the content
// host with an assessment set.
TEST_F(QuizScreenTest, TrustedBridgeCallsReachTheCourseEntryAndEveryNavigationIsAllowed) {
    assessmentsReply();
    struct Case {
        const char* name;
        bool qspEnabled;
        std::optional<std::int64_t> assessment;
        bool fromOutside;
        bool dispatched;
    };
    // A closed event does not stop the call; it only changes the flag sent along, so
    // "isQSPEnabled" arrives as "0" instead of "1".
    const std::vector<Case> cases = {
        {"the quiz", true, QuizAssessment, false, true},
        {"a closed event's quiz", false, QuizAssessment, false, true},
        {"no assessment", true, std::nullopt, false, false},
        {"a page of another host", true, QuizAssessment, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed for the count of exactly one request below, as the cases share one back end.
        backend().clearRequests();
        showQuiz(c.qspEnabled, c.assessment);
        finishPage();
        const std::string page = c.fromOutside ? std::string("https://outside.example/quiz.html") : contentOrigin() + PackagePath;
        if (c.fromOutside) {
            // The page went elsewhere on its own: allowed, as every navigation is.
            auto away = action(page, platform::NavigationType::Link, platform::NavigationTarget::MainFrame);
            away.source = platform::PageFrame::main(url(contentOrigin() + PackagePath));
            EXPECT_EQ(engine().raiseNavigation(*screen->webView(), away), NavigationPolicy::Allow);
            ASSERT_TRUE(engine().commit(*screen->webView()));
            ASSERT_TRUE(engine().finish(*screen->webView()));
            driver->runUntilIdle();
        }
        // In the outside case the call's address and its source page both belong to the other
        // host.
        const std::string origin = c.fromOutside ? std::string("https://outside.example") : contentOrigin();
        EXPECT_EQ(raise(origin + "/zova/init/" + initPayload(), page), NavigationPolicy::Allow);
        if (!c.dispatched) {
            // Long enough for a request that was sent to arrive.
            (void)apitest::waitFor([&] { return !assessmentRequests().empty(); }, 1);
            EXPECT_TRUE(assessmentRequests().empty());
        } else {
            // The request travels to the local back end in real time, so it is waited for and not
            // expected at once. The wait ends as soon as it arrives; 20 seconds is only the limit.
            ASSERT_TRUE(apitest::waitFor([&] { return !assessmentRequests().empty(); }, 20)) << "no assessments request";
            const auto requests = assessmentRequests();
            ASSERT_EQ(requests.size(), 1u);
            // The path ends in the course's id, while the assessment and the flag are in the
            // query, which shows that the call used what the screen was made with.
            EXPECT_TRUE(requests.front().path.ends_with("/assessments/" + std::to_string(QuizCourse))) << requests.front().path;
            EXPECT_EQ(queryValue(requests.front().query, "assessmentId"), std::to_string(QuizAssessment));
            EXPECT_EQ(queryValue(requests.front().query, "isQSPEnabled"), c.qspEnabled ? "1" : "0");
            // The answer goes to this screen's page.
            ASSERT_TRUE(apitest::waitFor([&] {
                // The answer comes from the network but is handed to the page on the run loop, so
                // each turn of the wait has to run the loop before looking at the scripts.
                driver->runUntilIdle();
                for (const auto& evaluation : screenPage().evaluations)
                    if (evaluation.script.find("qsp.loaded") != std::string::npos) return true;
                return false;
            }, 20));
        }
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
}

// Watches the message channel at the point of dispatch, so it checks which course, assessment,
// flag, web view and screen the handler was given, without waiting for the back end.
TEST_F(QuizScreenTest, TheApiChannelIsBoundToTheCourseTheAssessmentAndTheFlag) {
    std::vector<zova::NUVContentAPIScriptMessageHandler::Dispatch> seen;
    zova::NUVContentAPIScriptMessageHandler::observeDispatchesForTesting([&](const auto& call) { seen.push_back(call); });
    assessmentsReply();
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        // Emptied for each turn, so that the count of one below refers to this turn's message
        // alone.
        seen.clear();
        showQuiz(enabled);
        finishPage();
        const std::string page = contentOrigin() + PackagePath;
        // The message carries the same address a frame would navigate to, here as the value of
        // "api", and comes from the content host's page.
        engine().postMessage(*screen->webView(), "api", platform::Dictionary{{"api", contentOrigin() + "/zova/init/" + initPayload()}},
                             platform::PageFrame::main(url(page)));
        driver->runUntilIdle();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen.front().entry, zova::NUVContentAPIScriptMessageHandler::Dispatch::Entry::Course);
        EXPECT_EQ(seen.front().assessmentID, QuizAssessment);
        EXPECT_EQ(seen.front().enableQSP, enabled);
        EXPECT_EQ(seen.front().webView, screen->webView());
        // The handler must name this very screen and its web view, so that an answer goes to the
        // page that asked and not to an earlier one.
        EXPECT_EQ(seen.front().containingViewController, screen);
        ASSERT_TRUE(screen->apiHandler());
        EXPECT_EQ(screen->apiHandler()->course(), course_);
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
    // Without a course the channel is not bound: nothing is dispatched.
    seen.clear();
    // Made directly and not through create(), so it has neither course nor assessment. The same
    // message is sent as before, which leaves the missing course as the difference.
    show(std::make_shared<NUVCourseQSPViewController>());
    finishPage();
    engine().postMessage(*screen->webView(), "api", platform::Dictionary{{"api", contentOrigin() + "/zova/init/" + initPayload()}},
                         platform::PageFrame::main(url(contentOrigin() + PackagePath)));
    driver->runUntilIdle();
    EXPECT_TRUE(seen.empty());
}

// Covers the two ways to open the screen. In a stack the back button is enough, so there is no
// Done; presented, the screen needs its own way out.
TEST_F(QuizScreenTest, DoneShowsOnlyWhenPresentedAndClosesTheScreen) {
    // Pushed onto a stack: no Done.
    auto first = std::make_shared<platform::ViewController>();
    auto stack = platform::NavigationController::withRoot(first);
    window->setRootViewController(stack);
    driver->runUntilIdle();
    screen = NUVCourseQSPViewController::create(course_, QuizAssessment);
    stack->pushViewController(screen, false);
    driver->runUntilIdle();
    ASSERT_TRUE(screen->isViewLoaded());
    // Asked only after the view has loaded, so that a missing button is the screen's decision and
    // not merely a view not yet built.
    EXPECT_FALSE(screen->doneButton());

    // Presented as the root of its own stack, as the course quiz list does.
    window->setRootViewController(nullptr);
    driver->runUntilIdle();
    // Kept in the fixture and not in a local variable, so that TearDown can end the presentation
    // if an assertion leaves the test early.
    host_ = std::make_shared<platform::ViewController>();
    window->setRootViewController(host_);
    driver->runUntilIdle();
    screen = NUVCourseQSPViewController::create(course_, QuizAssessment);
    auto presented = platform::NavigationController::withRoot(screen);
    host_->present(presented, false);
    // Lets the presentation complete before the button is looked for; the advance after the tap
    // does the same for the dismissal.
    advance(1);
    ASSERT_TRUE(screen->isViewLoaded());
    auto done = screen->doneButton();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), "Done");
    EXPECT_EQ(done->style(), platform::BarButtonItem::Style::Done);
    ASSERT_TRUE(driver->tapBarItem("Done"));
    advance(1);
    // The host is asked, not the screen: nothing presented there means that the whole stack is
    // gone, not just its root.
    EXPECT_FALSE(host_->presentedViewController());
}

// Calls the hook the way an opener would. SetUp has registered the layouts and the test installs
// no hook of its own, so the screen must come from what that registration put in place.
TEST_F(QuizScreenTest, TheQuizHookMakesTheScreenWithWhatItIsGiven) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        // 8102 is not the imported quiz's id, so finding it on the screen shows that the argument
        // was passed on and not looked up in the course.
        auto made = std::dynamic_pointer_cast<NUVCourseQSPViewController>(zova::ContentScreenHooks::makeQuiz(course_, 8102, enabled));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->course(), course_);
        EXPECT_EQ(made->assessmentID(), 8102);
        EXPECT_EQ(made->isQSPEnabled(), enabled);
        EXPECT_FALSE(made->isViewLoaded()) << "the opener pushes it; it loads then";
    }
}

}  // namespace
}  // namespace events_qspscreentest

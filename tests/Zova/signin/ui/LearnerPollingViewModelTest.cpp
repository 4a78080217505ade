/*
 * Drives the polling screen through its one-minute countdown and counts the sign-in requests it
 * repeats every 15 seconds. The fixture presents the screen over a back end that keeps answering
 * "staged", and records each completion in completedOnMain. Tests move the clock with advance()
 * and then call settledRepeats(), so that the answers are handled before the screen is checked.
 * The last test reaches the same screen through a real sign-in instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "Zova/signin/ui/LearnerDetailsPollingView.hpp"
#include "Zova/signin/ui/LearnerPollingViewModel.hpp"
#include "Zova/signin/ui/LearnerPollingViewPresenter.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/StagedSignInRoutes.hpp"
#include "tests/Zova/signin/ui/SignInScreenTestSupport.hpp"

namespace {

using signinuitest::SignInScreenTest;
using zova::LearnerDetailsPollingView;

std::string pollingShown(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The polling screen presented (at once) over the stand-in root, the login handler holding a
// sign-on token and "/authentication" staged until the script says otherwise.
class LearnerPollingTest : public SignInScreenTest {
protected:
    // The base set-up has to come first, because the routes are built on its back end. The login
    // handler is a shared instance, so its token is set anew for each test.
    void SetUp() override {
        SignInScreenTest::SetUp();
        routes = std::make_unique<zovatest::StagedSignInRoutes>(backend(), signinuitest::apiPath("/authentication"));
        routes->stayStaged();
        zova::NUVLoginHandler::handlerInstance().initToken(signinuitest::SignOnToken, signinuitest::SignOnUser);
    }
    // The routes are released last, so they outlive the polling screen and whatever the base
    // tear-down still runs.
    void TearDown() override {
        polling.reset();
        SignInScreenTest::TearDown();
        routes.reset();
    }

    void presentPolling() {
        // Each completion adds one entry, so the vector's size counts the completions and each
        // value tells whether that one ran on the main thread.
        polling = zova::LearnerPollingViewPresenter::learnerPollingViewController([this] {
            completedOnMain.push_back(platform::isMainThread());
        });
        root->controller->present(polling, false);
        driver->runUntilIdle();
    }

    // Every repeat made so far answered and its answer handled on the main thread.
    std::size_t settledRepeats(std::size_t expected) {
        (void)backend().waitForRequests(expected);
        (void)platform::RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 10);
        // The results of both waits are dropped: a repeat that never came shows up as too low a
        // number in the returned count, which callers compare with the expected one.
        driver->runUntilIdle();
        return signInRequests();
    }

    // The sign-in that succeeded is handled in two requests (the learner's profile after it).
    bool waitForCompletion() {
        // The wait is bounded, so a completion that never comes gives false instead of hanging the
        // test.
        bool completed = platform::RunLoop::main().runUntil([this] { return !completedOnMain.empty(); }, 10);
        driver->runUntilIdle();
        return completed;
    }

    bool shows(const std::string& text) { return driver->findByText(text) != nullptr; }
    bool countingDown() { return shows(pollingShown(LearnerDetailsPollingView::TitleKey)); }
    // The countdown title must also be gone, so a screen that shows both states at once does not
    // pass.
    bool inErrorState() {
        return shows(pollingShown(LearnerDetailsPollingView::ErrorTitleKey)) &&
               shows(pollingShown(LearnerDetailsPollingView::RetryLabelKey)) && !countingDown();
    }
    bool tapRetry() {
        auto label = driver->findByText(pollingShown(LearnerDetailsPollingView::RetryLabelKey));
        return label && driver->tap(label);
    }

    std::unique_ptr<zovatest::StagedSignInRoutes> routes;
    std::shared_ptr<platform::ViewController> polling;
    std::vector<bool> completedOnMain;
};

// Minutes are padded with a space and seconds with a zero: 125 seconds are 2 * 60 + 5 and read "
// 2:05", while 600 fill both places as "10:00".
TEST(LearnerPollingText, MinutesRightAlignedInTwoCharacters) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    } cases[] = {{60, " 1:00"}, {59, " 0:59"}, {45, " 0:45"}, {9, " 0:09"}, {0, " 0:00"}, {600, "10:00"}, {125, " 2:05"}};
    for (const auto& c : cases) EXPECT_EQ(zova::LearnerPollingViewModel::formattedTime(c.seconds), c.text) << c.seconds;
    // Construction alone gives the full minute and the in-progress state but no timer, so building
    // a model does not start the countdown.
    zova::LearnerPollingViewModel model(60, {});
    EXPECT_EQ(model.timeRemaining.value(), " 1:00");
    EXPECT_EQ(model.progress.value(), 0);
    EXPECT_TRUE(model.pollingInProgress.value());
    EXPECT_FALSE(model.countDownTimer);
}

TEST_F(LearnerPollingTest, AMinuteOfFourRepeatsEndsInTheErrorStateAndRetryStartsOneFreshMinute) {
    presentPolling();
    ASSERT_TRUE(countingDown());
    EXPECT_TRUE(shows(pollingShown(LearnerDetailsPollingView::MessageKey)));
    EXPECT_TRUE(shows(" 1:00"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first minute" : "after retry");
        // The first minute's four requests are still recorded when the second begins, so each
        // round counts from its own baseline. A countdown left running beside the new one would
        // show as extra repeats.
        std::size_t before = signInRequests();
        // The advances add up to 1, 15, 29.5, 30, 45 and 60 seconds. At 29.5 there are 30.5 left,
        // which is shown rounded up as 0:31, and the second repeat is not due until the next half
        // second.
        struct Step {
            double advance;
            const char* text;
            std::size_t repeats;
        } steps[] = {{1, " 0:59", 0}, {14, " 0:45", 1}, {14.5, " 0:31", 1}, {0.5, " 0:30", 2},
                     {15, " 0:15", 3}, {15, " 0:00", 4}};
        for (const auto& step : steps) {
            advance(step.advance);
            EXPECT_EQ(settledRepeats(before + step.repeats), before + step.repeats) << step.text;
            EXPECT_TRUE(shows(step.text)) << step.text;
            EXPECT_TRUE(countingDown()) << step.text;
        }
        // The countdown is still on screen at 0:00; the error state takes one second more.
        advance(1);
        EXPECT_EQ(settledRepeats(before + 4), before + 4);
        EXPECT_TRUE(inErrorState());
        // The error state lasts: no more repeats.
        advance(30);
        EXPECT_EQ(settledRepeats(before + 4), before + 4);
        EXPECT_TRUE(inErrorState());
        // The tap comes 31 seconds after 0:00 was reached, yet the display returns to 1:00, so the
        // new minute is measured from the tap.
        ASSERT_TRUE(tapRetry());
        driver->runUntilIdle();
        EXPECT_TRUE(countingDown());
        EXPECT_TRUE(shows(" 1:00"));
    }
    // Neither a staged answer nor a minute that runs out counts as a completion.
    EXPECT_TRUE(completedOnMain.empty());
}

TEST_F(LearnerPollingTest, TheClockNotTheCountOfFiringsMeasuresTheMinute) {
    // A busy main loop: the millisecond timer fires once for a long stretch of clock time.
    struct Case {
        const char* name;
        double jump;
        const char* text;
        std::size_t repeats;
        bool ended;
    } cases[] = {
        {"20 s at once", 20, " 0:40", 1, false},
        {"31 s at once", 31, " 0:29", 2, false},
        {"the whole minute and a second", 61, nullptr, 4, true},
    };
    // Repeats passed over in one jump are all made: 31 seconds cross the marks at 15 and 30 and
    // send two requests, and 61 seconds cross all four and end the minute.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        presentPolling();
        advance(c.jump);
        EXPECT_EQ(settledRepeats(c.repeats), c.repeats);
        if (c.text) {
            EXPECT_TRUE(shows(c.text));
        }
        EXPECT_EQ(inErrorState(), c.ended);
        polling->dismiss(false);
        driver->settle();
    }
}

TEST_F(LearnerPollingTest, ARepeatThatSignsInEndsTheCountdownAndCompletesOnceOnTheMainThread) {
    // One staged answer comes first and the next one signs in, so the repeat at 15 seconds changes
    // nothing and the one at 30 completes.
    routes->script(1);
    presentPolling();
    advance(15);
    EXPECT_EQ(settledRepeats(1), 1u);
    EXPECT_TRUE(completedOnMain.empty());
    advance(15);
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(settledRepeats(2), 2u);
    EXPECT_EQ(completedOnMain, std::vector<bool>{true});
    // The countdown stopped: the clock moving on asks nothing more and changes nothing shown.
    advance(45);
    EXPECT_EQ(settledRepeats(2), 2u);
    EXPECT_EQ(completedOnMain.size(), 1u);
    EXPECT_FALSE(inErrorState());
    // A successful sign-in uses up the handler's token.
    EXPECT_TRUE(zova::NUVLoginHandler::handlerInstance().token() == std::nullopt);
}

TEST_F(LearnerPollingTest, ASignInAnsweredAfterTheMinuteEndedStillCompletes) {
    routes->script(3);
    presentPolling();
    advance(45);
    EXPECT_EQ(settledRepeats(3), 3u);
    // The last repeat's answer is held past the end of the minute.
    zovatest::HoldGate gate;
    // The handler is replaced only after three answers have settled, so the gate holds the fourth
    // repeat alone.
    backend().setHandler("POST", signinuitest::apiPath("/authentication"), gate.holding([](const zova::backend::RecordedRequest&) {
        return zova::backend::BackendReply::json(zovatest::StagedSignInRoutes::SignedInReply);
    }));
    advance(15);
    ASSERT_TRUE(gate.waitForArrivals(1));
    // This second ends the minute while the fourth request is still unanswered. The error state
    // does not cancel that request, and its success still completes.
    advance(1);
    EXPECT_TRUE(inErrorState());
    EXPECT_TRUE(completedOnMain.empty());
    gate.releaseOne();
    ASSERT_TRUE(waitForCompletion());
    EXPECT_EQ(settledRepeats(4), 4u);
    EXPECT_EQ(completedOnMain, std::vector<bool>{true});
}

TEST_F(SignInScreenTest, AStagedSignInWaitsOnThePollingScreenUntilARepeatSignsIn) {
    // The sign-in itself and the first repeat are staged; the second repeat signs in.
    zovatest::StagedSignInRoutes routes(backend(), signinuitest::apiPath("/authentication"));
    routes.script(2);
    platform::KlSignOnProvider::shared().scriptToken(signinuitest::SignOnToken, std::string(signinuitest::SignOnUser));
    auto shown = presentSignIn();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(tapSignInAndChoose());
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(shown->presentedViewController());
    EXPECT_TRUE(driver->findByText(pollingShown(LearnerDetailsPollingView::TitleKey)));
    EXPECT_TRUE(root->calls.empty());
    advance(15);
    ASSERT_TRUE(waitForOutcome(2));
    EXPECT_TRUE(shown->presentedViewController());
    EXPECT_TRUE(root->calls.empty());
    advance(15);
    ASSERT_TRUE(backend().waitForRequests(3));
    // Dismissed without animation, then the sign-in screen's success path.
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return !shown->presentedViewController(); }, 10));
    driver->settle();
    // The root hears loginSuccess only when the 0.8 second fade into its view is over, so the
    // clock has to move past that.
    advance(1);
    driver->settle();
    EXPECT_EQ(root->calls, std::vector<std::string>{"loginSuccess"});
    // Another minute would bring four more repeats if the countdown were still running; the count
    // stays at the sign-in and its two repeats.
    advance(60);
    driver->settle();
    EXPECT_EQ(routes.answered(), 3u);
}

}  // namespace

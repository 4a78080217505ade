/*
 * Runs the maintenance screen against a local HTTP back end and checks when it goes on waiting,
 * when it lets go and what it hands to its blocks. The fixture writes the back end's address into
 * the configuration, registers the screen with the factory and presents it from a root controller.
 * A test then advances the clock by one retry interval, waits for the check to end and looks at
 * the requests received, the timer and the blocks' records. The server kind asks the maintenance
 * address, the sign-in kind repeats the sign-in. Timers follow the test clock but requests take
 * real time, so both have to be waited for.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/net/HTTPRequestSerializer.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/kit/NUVMaintenanceViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace kit_maintenancetest {
namespace {

using platform::InterfaceOrientation;
using platform::RunLoop;
using platform::ViewController;
using zova::NUVMaintenanceViewController;
using zova::NUVStoryboardAdditions;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;
using zova::backend::RecordedRequest;

constexpr const char* MaintenancePath = "/maintenance";
constexpr const char* SignInReply = R"({"learnerID":1001,"authToken":"auth-1001","isFirstTimeLogin":false})";

// One container and one back end for the process: the app reads its environment once.
struct World {
    platform::TemporaryContainer container;
    LocalBackend backend;
    // The members are built before this body runs, so the port is known by now. The final 1
    // replaces a value that the environment may already hold.
    World() { ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1); }
};

// Built at the first call and kept until the process ends, so the port in the environment stays
// right for all tests.
World& world() {
    static World instance;
    return instance;
}

std::string signInPath() { return zova::NUVNetworkService::appendBaseName("/authentication"); }

// The replies in turn, the last one repeated.
LocalBackend::Handler inTurn(std::vector<BackendReply> answers) {
    // The counter is shared so that copies of the handler go on with one count, and atomic so that
    // requests on different threads each get their own index.
    auto next = std::make_shared<std::atomic<std::size_t>>(0);
    return [answers = std::move(answers), next](const RecordedRequest&) {
        std::size_t index = (*next)++;
        // With the replies 200 and 503, the indices 0, 1 and 2 give 200, 503 and 503. The list
        // needs at least one reply, as size() - 1 would wrap around for an empty one.
        return answers[std::min(index, answers.size() - 1)];
    };
}

// An answer without any HTTP response: the connection closes before a byte is written.
BackendReply noResponse() {
    BackendReply reply;
    reply.ending = BackendReply::Ending::Drop;
    return reply;
}

// A reply that comes only after the request has timed out (the test shortens the time-out).
BackendReply tooLate() {
    BackendReply reply = BackendReply::json("{}", 200);
    // Has to stay well above the time-out of one second that the sign-in test sets; change the two
    // together.
    reply.delaySeconds = 3;
    return reply;
}

BackendReply page(int status) { return BackendReply::text("<html>status</html>", "text/html", status); }

class NUVMaintenanceViewControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Called for its effect: the first call starts the back end and sets the port, which has
        // to happen before the app looks it up.
        world();
        backend().clearRequests();
        // The file is written first and the shared configuration cleared after it, so that the
        // next read takes the address from this file.
        EXPECT_TRUE(platform::PropertyList::writeFile(
            zova::NUVConfiguration::configurationFilePath(),
            platform::Dictionary{{"MAINTENANCE_CHECK_URL", backend().baseURL() + MaintenancePath}},
            platform::PropertyList::Format::XML));
        zova::NUVConfiguration::sharedConfiguration().clear();
        backend().setReply("GET", zova::NUVNetworkService::appendBaseName("/learner"),
                           BackendReply::json(R"({"profile":{"firstName":"Dana"}})"));
        zova::NUVLoginHandler::handlerInstance().initToken("pd-token", "dana");
        // Registrations from an earlier test are dropped first. The screen then has to be
        // registered before present() can ask the factory for one.
        NUVStoryboardAdditions::resetForTesting();
        ASSERT_TRUE(NUVMaintenanceViewController::registerScreen());
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        driver->runUntilIdle();
    }
    void TearDown() override {
        // Running requests are cancelled and get up to five seconds to end while the root and the
        // configuration still exist. Otherwise a late answer could reach into the next test.
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        root.reset();
        NUVStoryboardAdditions::resetForTesting();
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVConfiguration::configurationFilePath());
        zova::NUVConfiguration::sharedConfiguration().clear();
        UITest::TearDown();
    }

    static LocalBackend& backend() { return world().backend; }

    std::size_t requestsTo(const std::string& path) const {
        std::size_t count = 0;
        // The comparison adds 0 or 1. Only the exact path counts, whatever the method, so other
        // requests of the app do not disturb the numbers.
        for (const auto& request : backend().requests()) count += request.path == path;
        return count;
    }

    // Made by the screen factory and presented full screen from the root, animated.
    std::shared_ptr<NUVMaintenanceViewController> present(std::int64_t type) {
        auto screen = std::dynamic_pointer_cast<NUVMaintenanceViewController>(NUVStoryboardAdditions::instantiateMaintenanceVC());
        EXPECT_TRUE(screen);
        // GoogleTest's fatal checks work only in functions that return void, so this one reports
        // the failure and returns null. The callers check for that with a fatal check of their
        // own.
        if (!screen) return nullptr;
        screen->setMaintenanceType(type);
        // Both blocks write into the fixture, so their records add up over all the screens of one
        // test. Tests that loop over cases reset what they compare at the start of each round.
        screen->setExecutionBlock([this] { ++executions; });
        screen->setSigninHandlerBlock([this](const std::optional<platform::Error>& error, bool handled) {
            handlerErrors.push_back(error);
            handledFlags.push_back(handled);
        });
        screen->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
        root->present(screen, true);
        driver->settle();
        EXPECT_EQ(root->presentedViewController(), screen);
        return screen;
    }

    // The next tick of the retry timer, then the check's answer and any dismissal it starts.
    bool tickAndWait(const std::shared_ptr<NUVMaintenanceViewController>& screen) {
        advance(NUVMaintenanceViewController::RetryInterval);
        return settleCheck(screen);
    }
    // Waits up to ten seconds of real time for the running check, then lets a dismissal play out.
    // If no check is running, the condition holds at once and the result is true, so this alone
    // does not prove that a request was sent; the tests count those separately.
    bool settleCheck(const std::shared_ptr<NUVMaintenanceViewController>& screen) {
        bool answered = RunLoop::main().runUntil([&] { return !screen->isMaintenanceCheckInProgress(); }, 10);
        driver->settle();
        return answered;
    }
    // Real time for a request that must not come.
    static bool noRequestArrives(std::size_t already) { return !backend().waitForRequests(already + 1, 0.3); }

    std::shared_ptr<ViewController> root;
    int executions = 0;
    std::vector<std::optional<platform::Error>> handlerErrors;
    std::vector<bool> handledFlags;
};

TEST_F(NUVMaintenanceViewControllerTest, TheFactoryMakesAFreshMaintenanceScreenEachTime) {
    auto first = NUVStoryboardAdditions::instantiateMaintenanceVC();
    auto second = NUVStoryboardAdditions::instantiateMaintenanceVC();
    ASSERT_TRUE(std::dynamic_pointer_cast<NUVMaintenanceViewController>(first));
    ASSERT_TRUE(std::dynamic_pointer_cast<NUVMaintenanceViewController>(second));
    // Both screens are still held here, so different addresses mean different objects.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->sceneIdentifier(), "SBIDMainMaintenanceVC");
}

TEST_F(NUVMaintenanceViewControllerTest, ShowsTheLogoAboveTheTitleInTheScaledTitleFont) {
    backend().setReply("GET", MaintenancePath, page(200));
    auto screen = present(NUVMaintenanceViewController::ServerMaintenanceType);
    ASSERT_TRUE(screen);
    auto logo = screen->zovaLogoImage();
    auto title = screen->maintenanceTitle();
    ASSERT_TRUE(logo && logo->image());
    EXPECT_TRUE(logo->isAccessibilityElement());
    EXPECT_EQ(logo->accessibilityLabel(), "ZOVA");
    EXPECT_EQ(title->text(), "Zova is being updated. Please try again later.");
    EXPECT_TRUE(title->accessibilityTraits() & platform::AccessibilityTrait::Header);
    EXPECT_EQ(title->font().pointSize(), platform::Font::preferredFont(platform::TextStyle::Title1).pointSize());

    auto view = screen->view();
    // The title has to stay within the readable width of the view. Half a point of tolerance
    // allows for frames that are rounded to the pixel grid.
    platform::Rect readable = view->readableContentGuide()->layoutFrame();
    EXPECT_NEAR(logo->frame().midX(), view->bounds().midX(), 0.5);
    EXPECT_GT(logo->frame().height(), 0);
    EXPECT_LE(logo->frame().maxY(), title->frame().minY());
    EXPECT_GE(title->frame().minX(), readable.minX() - 0.5);
    EXPECT_LE(title->frame().maxX(), readable.maxX() + 0.5);
    // Wrapped, not clipped: the frame holds every line.
    EXPECT_GE(title->frame().height(), title->sizeThatFits({title->frame().width(), 0}).height - 0.5);
    // The view background is white in both appearances: the title must stay dark on it.
    for (auto style : {platform::UserInterfaceStyle::Light, platform::UserInterfaceStyle::Dark}) {
        ASSERT_TRUE(view->backgroundColor());
        EXPECT_EQ(view->backgroundColor()->resolved(style), platform::Color::white());
        EXPECT_EQ(title->textColor().resolved(style), platform::Color::black());
    }

    // A larger text size reaches the title, and the return to the foreground sets it again.
    double before = title->font().pointSize();
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    // The return to the foreground also starts a check, which is allowed to finish before the font
    // is read. The reply of 200 keeps the screen up meanwhile.
    app->enterBackground();
    app->enterForeground();
    (void)settleCheck(screen);
    EXPECT_GT(title->font().pointSize(), before);
    EXPECT_EQ(title->font().pointSize(),
              platform::Font::preferredFont(platform::TextStyle::Title1, platform::ContentSizeCategory::AccessibilityLarge)
                  .pointSize());
}

TEST_F(NUVMaintenanceViewControllerTest, TheServerKindWaitsOn200AndLetsGoOnTheNextAnswer) {
    struct Case {
        const char* name;
        BackendReply last;
    } cases[] = {{"503", page(503)}, {"no response", noResponse()}};
    for (auto& c : cases) {
        executions = 0;
        backend().clearRequests();
        // The first check gets 200, which means waiting on, and the second gets the case's answer.
        // A 503 and a dropped connection count alike here: whatever is not 200 ends the wait.
        backend().setHandler("GET", MaintenancePath, inTurn({page(200), c.last}));
        auto screen = present(NUVMaintenanceViewController::ServerMaintenanceType);
        ASSERT_TRUE(screen) << c.name;
        // Presenting the screen sends nothing by itself; the first request belongs to the first
        // tick.
        EXPECT_EQ(requestsTo(MaintenancePath), 0u) << c.name;

        ASSERT_TRUE(tickAndWait(screen)) << c.name;
        EXPECT_EQ(requestsTo(MaintenancePath), 1u) << c.name;
        EXPECT_EQ(root->presentedViewController(), screen) << c.name;
        EXPECT_TRUE(screen->timer()) << c.name;
        EXPECT_EQ(executions, 0) << c.name;

        ASSERT_TRUE(tickAndWait(screen)) << c.name;
        // A dropped connection may be tried again by the HTTP layer: at least one more request.
        std::size_t sent = requestsTo(MaintenancePath);
        EXPECT_GE(sent, 2u) << c.name;
        EXPECT_FALSE(root->presentedViewController()) << c.name;
        EXPECT_FALSE(screen->timer()) << c.name;
        EXPECT_EQ(executions, 1) << c.name;

        // The screen is still held here: neither a tick nor a return to the foreground checks again.
        app->enterBackground();
        app->enterForeground();
        advance(NUVMaintenanceViewController::RetryInterval);
        EXPECT_TRUE(noRequestArrives(sent)) << c.name;
        driver->settle();
        EXPECT_EQ(executions, 1) << c.name;
    }
}

TEST_F(NUVMaintenanceViewControllerTest, ATickDuringARunningCheckSendsNoSecondRequest) {
    zovatest::HoldGate gate;
    // The gate keeps the reply back until it is released, so the check is sure to be still running
    // when the second tick comes.
    backend().setHandler("GET", MaintenancePath, gate.holding([](const RecordedRequest&) { return page(200); }));
    auto screen = present(NUVMaintenanceViewController::ServerMaintenanceType);
    ASSERT_TRUE(screen);
    advance(NUVMaintenanceViewController::RetryInterval);
    ASSERT_TRUE(gate.waitForArrivals(1));
    EXPECT_TRUE(screen->isMaintenanceCheckInProgress());
    advance(NUVMaintenanceViewController::RetryInterval);
    EXPECT_FALSE(gate.waitForArrivals(2, 0.3));
    gate.releaseAll();
    ASSERT_TRUE(settleCheck(screen));
    // Still one arrival after the release: the tick that came during the check was dropped, not
    // saved up for later.
    EXPECT_EQ(gate.arrivals(), 1u);
    EXPECT_EQ(root->presentedViewController(), screen);
    // The next tick checks again.
    ASSERT_TRUE(tickAndWait(screen));
    EXPECT_EQ(gate.arrivals(), 2u);
}

TEST_F(NUVMaintenanceViewControllerTest, TheBackgroundStopsTheTimerAndTheForegroundChecksAtOnce) {
    backend().setReply("GET", MaintenancePath, page(200));
    auto screen = present(NUVMaintenanceViewController::ServerMaintenanceType);
    ASSERT_TRUE(screen);
    app->enterBackground();
    driver->runUntilIdle();
    EXPECT_FALSE(screen->timer());
    // A whole interval passes in the background, enough for a tick if the timer were still
    // running.
    advance(NUVMaintenanceViewController::RetryInterval);
    EXPECT_TRUE(noRequestArrives(0));

    app->enterForeground();
    // The clock has not moved since the return, so this request comes from the return itself and
    // not from a tick.
    EXPECT_TRUE(backend().waitForRequests(1));
    ASSERT_TRUE(settleCheck(screen));
    ASSERT_TRUE(screen->timer());
    // A fresh rhythm from the return, not the old one.
    EXPECT_NEAR(screen->timer()->fireDate().timeIntervalSince(platform::Clock::shared().now()),
                NUVMaintenanceViewController::RetryInterval, 1);
    EXPECT_EQ(root->presentedViewController(), screen);
}

TEST_F(NUVMaintenanceViewControllerTest, TheSignInKindLetsGoOnlyOnAnAnswerOtherThan502) {
    // A missing status has two meanings. With dismissed false the handler is not called at all;
    // with dismissed true it is called without an error, as after a successful sign-in. A 500 ends
    // the wait too, and hands its error on.
    struct Case {
        const char* name;
        BackendReply reply;
        bool dismissed;
        std::optional<int> status;  // of the error handed on; none: no error
    } cases[] = {
        {"502", BackendReply::json("{}", 502), false, std::nullopt},
        {"no response", noResponse(), false, std::nullopt},
        {"timed out", tooLate(), false, std::nullopt},
        {"500", BackendReply::json("{}", 500), true, 500},
        {"success", BackendReply::json(SignInReply), true, std::nullopt},
    };
    // Each request of the sign-in gives up after a second without a byte.
    auto serializer = zova::NUVNetworkService::sharedService()->requestSerializer();
    serializer->setTimeoutInterval(1);
    // The serializer belongs to the shared service, so the short time-out would reach later tests.
    // The destructor takes it back even when a fatal check leaves the test early.
    struct Restore {
        std::shared_ptr<platform::HTTPRequestSerializer> serializer;
        ~Restore() { serializer->setTimeoutInterval(std::nullopt); }
    } restore{serializer};
    for (auto& c : cases) {
        handlerErrors.clear();
        handledFlags.clear();
        backend().clearRequests();
        backend().setReply("POST", signInPath(), c.reply);
        // Set again for each case, so that a sign-in that went through in one round does not
        // change what the next one starts from.
        zova::NUVLoginHandler::handlerInstance().initToken("pd-token", "dana");
        auto screen = present(NUVMaintenanceViewController::SignInMaintenanceType);
        ASSERT_TRUE(screen) << c.name;
        ASSERT_TRUE(tickAndWait(screen)) << c.name;
        // A dropped connection may be tried again by the HTTP layer.
        std::size_t sent = requestsTo(signInPath());
        EXPECT_GE(sent, 1u) << c.name;
        if (!c.dismissed) {
            EXPECT_EQ(root->presentedViewController(), screen) << c.name;
            EXPECT_TRUE(handlerErrors.empty()) << c.name;
            EXPECT_TRUE(screen->timer()) << c.name;
            // Still waiting: the next tick tries again.
            ASSERT_TRUE(tickAndWait(screen)) << c.name;
            EXPECT_GT(requestsTo(signInPath()), sent) << c.name;
            EXPECT_EQ(root->presentedViewController(), screen) << c.name;
            // A screen that goes on waiting does not leave by itself. It is dismissed here so that
            // the root is free to present the one for the next case.
            root->dismiss(false);
            driver->settle();
            continue;
        }
        EXPECT_FALSE(root->presentedViewController()) << c.name;
        EXPECT_FALSE(screen->timer()) << c.name;
        ASSERT_EQ(handlerErrors.size(), 1u) << c.name;
        // The flag is true for the failure and for the success alike, so only the error tells the
        // two apart.
        EXPECT_TRUE(handledFlags[0]) << c.name;
        if (c.status) {
            ASSERT_TRUE(handlerErrors[0]) << c.name;
            auto response = platform::HTTPResponseSerializer::failingResponse(*handlerErrors[0]);
            ASSERT_TRUE(response) << c.name;
            EXPECT_EQ(response->statusCode, *c.status) << c.name;
        } else {
            EXPECT_FALSE(handlerErrors[0]) << c.name;
        }
    }
}

TEST_F(NUVMaintenanceViewControllerTest, ASignInFailureKeepsMaintenanceWithoutAnAnswerOn502OrATimeOut) {
    // Builds an error that carries its HTTP response in the user info, under the key from which
    // failing responses are read. Domain and code are the same for every status, so 502 and 500
    // can be told apart only by the response inside.
    auto withStatus = [](int status) {
        platform::Error error("platform.HTTPResponseSerializer", -1011);
        platform::HTTPURLResponse response(platform::URL::parse("http://127.0.0.1/x").value(), status, "HTTP/1.1", {});
        error.userInfo.set(platform::HTTPResponseSerializer::FailingResponseKey, response.toValue());
        return error;
    };
    // A missing response keeps the maintenance going, as does a 502. Any other status here, 500 or
    // 401, shows that a server has answered, and the wait ends.
    struct Case {
        const char* name;
        platform::Error error;
        bool keeps;
    } cases[] = {
        {"timed out", platform::URLError::make(platform::URLError::TimedOut, "timed out", "http://127.0.0.1/x"), true},
        {"connection lost, no answer",
         platform::URLError::make(platform::URLError::NetworkConnectionLost, "lost", "http://127.0.0.1/x"), true},
        {"502", withStatus(502), true},
        {"500", withStatus(500), false},
        {"401", withStatus(401), false},
    };
    for (auto& c : cases)
        EXPECT_EQ(NUVMaintenanceViewController::signInFailureKeepsMaintenance(c.error), c.keeps) << c.name;
}

TEST_F(NUVMaintenanceViewControllerTest, AScreenReleasedDuringACheckIsLeftAlone) {
    zovatest::HoldGate gate;
    backend().setHandler("GET", MaintenancePath, gate.holding([](const RecordedRequest&) { return page(503); }));
    auto screen = std::dynamic_pointer_cast<NUVMaintenanceViewController>(NUVStoryboardAdditions::instantiateMaintenanceVC());
    ASSERT_TRUE(screen);
    screen->setMaintenanceType(NUVMaintenanceViewController::ServerMaintenanceType);
    screen->setExecutionBlock([this] { ++executions; });
    (void)screen->view();
    // The screen is never presented, so the local pointer is the only owner the test knows of.
    // That the weak one is empty after the reset shows that neither the timer nor the running
    // request holds the screen.
    std::weak_ptr<NUVMaintenanceViewController> weak = screen;
    std::weak_ptr<platform::Timer> timer = screen->timer();
    advance(NUVMaintenanceViewController::RetryInterval);
    ASSERT_TRUE(gate.waitForArrivals(1));
    screen.reset();
    EXPECT_FALSE(weak.lock());
    // The release stopped its timer.
    auto running = timer.lock();
    EXPECT_TRUE(!running || !running->isValid());
    // The held reply of 503 would end the wait of a living screen and run its block. Here it
    // arrives after the screen is gone, and the count has to stay at 0.
    gate.releaseAll();
    (void)RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
    driver->settle();
    EXPECT_EQ(executions, 0);
}

TEST_F(NUVMaintenanceViewControllerTest, OnlyATabletTurnsTheScreen) {
    backend().setReply("GET", MaintenancePath, page(200));
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        unsigned mask;
        bool turns;
    } cases[] = {
        {"phone", platform::DeviceProfile::phone(), platform::InterfaceOrientationMask::Portrait, false},
        {"tablet", platform::DeviceProfile::tablet(), platform::InterfaceOrientationMask::All, true},
    };
    for (auto& c : cases) {
        driver->applyProfile(c.profile);
        // Each case starts upright, before its screen is presented, so that the turn to landscape
        // further down is a real change.
        driver->rotate(InterfaceOrientation::Portrait);
        auto screen = present(NUVMaintenanceViewController::ServerMaintenanceType);
        ASSERT_TRUE(screen) << c.name;
        EXPECT_EQ(screen->supportedInterfaceOrientations(), c.mask) << c.name;
        EXPECT_EQ(screen->shouldAutorotate(), c.turns) << c.name;
        // The driver reports whether the turn took place. The phone refuses it and stays upright;
        // the tablet follows, and the app's orientation has to agree with the result.
        EXPECT_EQ(driver->rotate(InterfaceOrientation::LandscapeLeft), c.turns) << c.name;
        EXPECT_EQ(app->interfaceOrientation() == InterfaceOrientation::LandscapeLeft, c.turns) << c.name;
        root->dismiss(false);
        driver->settle();
    }
}

}  // namespace
}  // namespace kit_maintenancetest

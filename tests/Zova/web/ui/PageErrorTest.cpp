// "/zova/postErrorMessage/": the page's error alert, when it shows, and its "Report issue" action
// handing the screenshot and the content's IDs to the feedback hook.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/web/ui/NUVBridgeCall.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace {

using Dispatcher = zova::NUVJavaScriptEngineRequestHandler;
using zova::NUVWebContentScreens;

// Encodes the JSON for the address, each byte escaped twice over: "m" is 6D and becomes "%256D",
// then "%6D", then "m".
std::string pageErrorEncoded(const std::string& json) {
    std::string out;
    for (unsigned char c : json) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%%25%02X", c);
        out += hex;
    }
    return out;
}

// A bare screen with a name of its own. The tests use it as the content, as a cover over it and as
// the next screen in the stack.
class PageErrorHost : public platform::ViewController {
public:
    std::string_view className() const override { return "PageErrorHost"; }
};

// What one call of the feedback hook received. The IDs stay optional, so an absent one can be told
// from zero.
struct PageErrorFeedback {
    std::shared_ptr<platform::Image> image;
    std::optional<std::int64_t> assetID;
    std::optional<std::int64_t> principalAssetID;
};

class PageErrorTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The hook captures the fixture, so TearDown has to reset it before the fixture goes.
        NUVWebContentScreens::feedbackHook().install(
            [this](std::shared_ptr<platform::Image> image, std::optional<std::int64_t> assetID,
                   std::optional<std::int64_t> principalAssetID) {
                feedback.push_back({std::move(image), assetID, principalAssetID});
            });
    }
    void TearDown() override {
        NUVWebContentScreens::resetForTesting();
        zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        host.reset();
        UITest::TearDown();
    }

    // The content in a navigation controller as the window's root.
    void showHostAlone() {
        host = std::make_shared<PageErrorHost>();
        window->setRootViewController(platform::NavigationController::withRoot(host));
        driver->runUntilIdle();
    }

    void post(const std::string& payload, const std::shared_ptr<platform::ViewController>& container) {
        platform::URLRequest request(*platform::URL::parse("file:///zova/postErrorMessage/" + payload));
        auto row = Dispatcher::routeNumber(request);
        // Pins the route to number 34. Numbers start at 1, so its handler is element 33 of the
        // table.
        ASSERT_EQ(row, std::optional<std::size_t>(34));
        zova::NUVBridgeCall call(request);
        call.controller = container;
        // One ID is given as a number and the other as text, since a bridge value can hold either.
        // Both have to reach the feedback hook as integers, 31 and 32.
        call.assetID = platform::Value(31);
        call.principalID = platform::Value("32");
        Dispatcher::routes()[*row - 1].handle(call);
        // Gives the alert time to finish appearing, so that callers can look for it at once.
        advance(1);
    }
    void postMessage(const std::string& message) {
        // The message is pasted into the JSON as it is, so a quote or a backslash in it would need
        // escaping by the caller.
        post(pageErrorEncoded(R"({"message":")" + message + R"("})"), host);
    }

    std::shared_ptr<platform::ViewController> host;
    std::vector<PageErrorFeedback> feedback;
};

TEST_F(PageErrorTest, TheAlertHasNoTitleTheMessageOKThenReportIssue) {
    showHostAlone();
    postMessage("The game could not load its level.");
    auto shown = driver->alert();
    ASSERT_TRUE(shown.dialog);
    // The navigation controller presents the alert, not the content inside it.
    EXPECT_EQ(shown.dialog->presentingViewController(), host->navigationController());
    // The title is an empty string, which differs here from having none.
    EXPECT_EQ(shown.dialog->alertTitle(), std::optional<std::string>(""));
    EXPECT_EQ(shown.message, std::optional<std::string>("The game could not load its level."));
    EXPECT_EQ(shown.actions, (std::vector<std::string>{"OK", "Report issue"}));

    // OK closes and reports nothing.
    ASSERT_TRUE(driver->tapAlertAction("OK"));
    advance(1);
    EXPECT_FALSE(driver->alert().dialog);
    EXPECT_TRUE(feedback.empty());
}

TEST_F(PageErrorTest, ReportIssueSendsTheScreenshotTakenWithTheAlertUpAndBothIDs) {
    showHostAlone();
    // Taken before the message is posted, so this picture shows the content without an alert.
    auto before = zova::NUVImageAdditions::imageFromWindow(*window);
    ASSERT_TRUE(before);
    postMessage("Level 3 is broken");
    ASSERT_TRUE(driver->tapAlertAction("Report issue"));
    advance(1);
    ASSERT_EQ(feedback.size(), 1u);
    EXPECT_EQ(feedback[0].assetID, std::optional<std::int64_t>(31));
    EXPECT_EQ(feedback[0].principalAssetID, std::optional<std::int64_t>(32));
    ASSERT_TRUE(feedback[0].image);
    // The merge of the window's pictures, at the window's size in points, with the alert over
    // the content: not the same merge of the picture from before.
    auto plain = zova::NUVImageAdditions::mergeImage(*before, *before);
    ASSERT_TRUE(plain);
    EXPECT_EQ(feedback[0].image->width(), static_cast<std::uint32_t>(window->bounds().size.width));
    EXPECT_EQ(feedback[0].image->height(), static_cast<std::uint32_t>(window->bounds().size.height));
    EXPECT_EQ(feedback[0].image->width(), plain->width());
    EXPECT_NE(feedback[0].image->rgba(), plain->rgba());
    EXPECT_FALSE(driver->alert().dialog);
}

TEST_F(PageErrorTest, WithoutAFeedbackScreenReportIssueOnlyLogs) {
    showHostAlone();
    // Removes the hook that SetUp installed, which leaves the action with no one to hand its
    // report to.
    NUVWebContentScreens::feedbackHook().reset();
    platform::LogCapture log;
    postMessage("x");
    ASSERT_TRUE(driver->tapAlertAction("Report issue"));
    advance(1);
    EXPECT_EQ(log.countContaining("feedback", "web"), 1u);
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
}

TEST_F(PageErrorTest, InViewAsModeOnlyOK) {
    auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
    selection->viewAsOn = true;
    selection->learnerID = 2002;
    zova::NUVAppSession::sharedSession().setViewAsSelection(selection);
    showHostAlone();
    postMessage("m");
    EXPECT_EQ(driver->alert().actions, std::vector<std::string>{"OK"});
}

TEST_F(PageErrorTest, NothingIsShownForABadRequestOrContentThatIsNotOnTop) {
    showHostAlone();
    struct Case {
        const char* name;
        std::string payload;
    };
    // An alert needs an object with a message that is a string. Each row breaks one part of that,
    // down to a 5 that is not turned into text.
    const std::vector<Case> requests = {
        {"unparsable", pageErrorEncoded("{\"message\":")},
        {"no message", pageErrorEncoded(R"({"text":"m"})")},
        {"null message", pageErrorEncoded(R"({"message":null})")},
        {"a number", pageErrorEncoded(R"({"message":5})")},
        {"a list", pageErrorEncoded(R"(["m"])")},
    };
    for (const Case& c : requests) {
        SCOPED_TRACE(c.name);
        post(c.payload, host);
        EXPECT_FALSE(driver->alert().dialog);
    }

    // Another screen over the content.
    auto cover = std::make_shared<PageErrorHost>();
    host->present(cover, false);
    advance(1);
    postMessage("m");
    EXPECT_FALSE(driver->alert().dialog);
    // Checked as well because the alert might have gone to the covering screen instead.
    EXPECT_FALSE(cover->presentedViewController());
    // The cover goes before the next step, which would otherwise pass for the wrong reason.
    cover->dismiss(false);
    advance(1);

    // Content pushed off the stack: not in a window.
    auto next = std::make_shared<PageErrorHost>();
    // The host stays in the stack below the new screen, so it still has a navigation controller
    // but is not on show.
    host->navigationController()->pushViewController(next, false);
    advance(1);
    postMessage("m");
    EXPECT_FALSE(driver->alert().dialog);

    // Content never shown.
    post(pageErrorEncoded(R"({"message":"m"})"), std::make_shared<PageErrorHost>());
    EXPECT_FALSE(driver->alert().dialog);
}

TEST_F(PageErrorTest, OnATabletTheSplitLayoutOnTopShowsTheAlert) {
    app->applyProfile(platform::DeviceProfile::tablet());
    host = std::make_shared<PageErrorHost>();
    auto detail = std::make_shared<PageErrorHost>();
    auto split = std::make_shared<platform::SplitViewController>();
    // The content sits in the first column, in a navigation controller of its own beside the
    // detail's.
    split->setViewControllers({platform::NavigationController::withRoot(host), platform::NavigationController::withRoot(detail)});
    window->setRootViewController(split);
    driver->runUntilIdle();
    // Makes sure the content is really in a window. Otherwise the silence at the end could come
    // from its being off screen.
    ASSERT_TRUE(host->viewIfLoaded() && host->viewIfLoaded()->window());

    postMessage("From the side column");
    ASSERT_TRUE(driver->alert().dialog);
    EXPECT_EQ(driver->alert().message, std::optional<std::string>("From the side column"));
    ASSERT_TRUE(driver->tapAlertAction("OK"));
    advance(1);

    // Something over the split: nothing.
    split->present(std::make_shared<PageErrorHost>(), false);
    advance(1);
    postMessage("hidden");
    EXPECT_FALSE(driver->alert().dialog);
}

}  // namespace

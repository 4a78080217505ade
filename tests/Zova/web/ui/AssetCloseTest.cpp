// The close route of content: a viewer (a test double of the viewer's role) that launched no
// interactivity records its time and leaves at once; one that did asks first; any other host is
// left alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVAssetRequestHandler.hpp"
#include "Zova/web/ui/NUVContentViewerRole.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using zova::NUVAssetRequestHandler;

// A plain screen that also plays the content viewer role, so the same object can be shown in a
// stack and handed to the route as its host. Whether an interactivity was launched is fixed at
// construction, which lets a case choose between leaving at once and asking first.
class AssetCloseViewer : public platform::ViewController, public zova::NUVContentViewerRole {
public:
    explicit AssetCloseViewer(bool launched) : launched_(launched) {}
    std::string_view className() const override { return "AssetCloseViewer"; }
    // Counts the calls instead of setting a flag, so a case can tell one recording from two, and
    // from none while the question is still open.
    void captureSpentTimeOnContentEvent() override { ++timesRecorded; }
    bool isInteractivityLaunched() const override { return launched_; }
    void downloadFileLinkWithUrl(const platform::URL&) override {}
    int timesRecorded = 0;

private:
    bool launched_;
};

class AssetCloseTest : public zovatest::WebTest {
protected:
    // Members of a fixture are destroyed only with the fixture object, after TearDown. Dropping
    // both here keeps the test from holding the screens while the base fixture is torn down.
    void TearDown() override {
        navigation.reset();
        viewer.reset();
        zovatest::WebTest::TearDown();
    }

    // The viewer presented in a navigation controller over a root screen, or pushed on one.
    void showViewer(bool launched, bool presented) {
        // A new viewer on each call, so its count starts at zero for every case of a loop.
        viewer = std::make_shared<AssetCloseViewer>(launched);
        if (presented) {
            auto root = std::make_shared<platform::ViewController>();
            window->setRootViewController(root);
            driver->runUntilIdle();
            // The viewer is the root of the presented stack, so there is no screen to pop back to:
            // it can leave only when the whole stack is dismissed.
            navigation = platform::NavigationController::withRoot(viewer);
            root->present(navigation, false);
        } else {
            // Here the viewer sits above a plain root, so leaving means a pop that takes the stack
            // from two screens to one.
            navigation = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
            window->setRootViewController(navigation);
            driver->runUntilIdle();
            navigation->pushViewController(viewer, false);
        }
        advance(1);
        ASSERT_EQ(navigation->topViewController(), viewer);
    }
    // Through the route table, as a page's call reaches it.
    void close(const std::shared_ptr<platform::ViewController>& host) {
        // The last path component is an empty JSON object escaped twice: one decoding of
        // %257B%257D gives %7B%7D, a second gives {}. No asset data goes with the call, so the
        // outcome rests on the host that is passed in.
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
            platform::URLRequest(url("https://content.example/zova/closeAsset/%257B%257D")),
            std::shared_ptr<zova::NUVLearnAssetUserData>(), std::nullopt, web, host);
        advance(1);
    }
    // The two ways of leaving show differently. A pushed viewer stops being the top of the stack,
    // while a presented one stays on top of its own dismissed stack, whose view then has no
    // window.
    bool viewerGone() const { return navigation->topViewController() != viewer || !navigation->view()->window(); }
    // Expected texts come from the app's localizer by key, so the checks follow the strings table
    // and not a copy of its wording.
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

    std::shared_ptr<AssetCloseViewer> viewer;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(AssetCloseTest, AViewerWithoutAnInteractivityLeavesTheWayItCame) {
    for (bool presented : {true, false}) {
        SCOPED_TRACE(presented ? "presented" : "pushed");
        showViewer(false, presented);
        close(viewer);
        EXPECT_FALSE(driver->alert().dialog);
        EXPECT_EQ(viewer->timesRecorded, 1);
        EXPECT_TRUE(viewerGone());
        // After a dismissal nothing presents the stack any more; after a pop only the plain root
        // remains, hence a count of one.
        if (presented) {
            EXPECT_FALSE(navigation->presentingViewController());
        } else {
            EXPECT_EQ(navigation->viewControllers().size(), 1u);
        }
    }
}

// OK closes, Cancel keeps; an action sheet on a phone, an alert on a tablet, with an empty title.
TEST_F(AssetCloseTest, AViewerThatLaunchedAnInteractivityAsksFirst) {
    // Four of the eight combinations are enough for each device and each way of showing to meet
    // both answers: the phone gets OK presented and Cancel pushed, the tablet OK pushed and Cancel
    // presented.
    struct Case {
        bool tablet;
        bool presented;
        bool confirm;
    } cases[] = {{false, true, true}, {false, false, false}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tablet ? "tablet" : "phone") + (c.presented ? " presented" : " pushed") +
                     (c.confirm ? " OK" : " Cancel"));
        // The profile has to be in place before the close call, because the style of the question
        // is checked against it.
        app->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        showViewer(true, c.presented);
        close(viewer);
        auto alert = driver->alert();
        ASSERT_TRUE(alert.dialog);
        // A missing title and an empty one both pass.
        EXPECT_EQ(alert.dialog->alertTitle().value_or(""), "");
        EXPECT_EQ(alert.dialog->message(), text(NUVAssetRequestHandler::CloseMessageKey));
        EXPECT_EQ(alert.dialog->preferredStyle(),
                  c.tablet ? platform::AlertDialog::Style::Alert : platform::AlertDialog::Style::ActionSheet);
        ASSERT_EQ(alert.dialog->actions().size(), 2u);
        // The order matters below as well: the answer is picked by index, 0 for OK and 1 for
        // Cancel.
        EXPECT_EQ(alert.dialog->actions()[0]->title(), text("NUV.ALERT.OK.TITLE"));
        EXPECT_EQ(alert.dialog->actions()[0]->style(), platform::AlertDialogAction::Style::Default);
        EXPECT_EQ(alert.dialog->actions()[1]->title(), text("NUV.ALERT.CANCEL.TITLE"));
        EXPECT_EQ(alert.dialog->actions()[1]->style(), platform::AlertDialogAction::Style::Cancel);
        // While the question is open the time must not be recorded yet, or a Cancel would leave a
        // recording behind.
        EXPECT_EQ(viewer->timesRecorded, 0);
        EXPECT_FALSE(viewerGone());

        ASSERT_TRUE(driver->tapAlertAction(alert.dialog->actions()[c.confirm ? 0 : 1]->title()));
        // The alert leaves, then the viewer.
        advance(1);
        advance(1);
        EXPECT_FALSE(driver->alert().dialog);
        EXPECT_EQ(viewer->timesRecorded, c.confirm ? 1 : 0);
        EXPECT_EQ(viewerGone(), c.confirm);
    }
}

TEST_F(AssetCloseTest, AHostThatIsNoContentViewerIsLeftAlone) {
    // A plain screen without the viewer role. It is pushed over a root so that a mistaken pop
    // would show, as the count would fall from two to one.
    auto other = std::make_shared<platform::ViewController>();
    navigation = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
    window->setRootViewController(navigation);
    driver->runUntilIdle();
    navigation->pushViewController(other, false);
    advance(1);
    close(other);
    EXPECT_FALSE(driver->alert().dialog);
    EXPECT_EQ(navigation->topViewController(), other);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

// The viewer gone before the learner answers: OK then closes nothing and nothing is touched.
TEST_F(AssetCloseTest, AnAnswerAfterTheViewerWentClosesNothing) {
    showViewer(true, false);
    close(viewer);
    auto alert = driver->alert();
    ASSERT_TRUE(alert.dialog);
    // Takes the viewer off the stack beneath the open question, which leaves the fixture's member
    // as the reference the test still has to drop.
    navigation->popViewController(false);
    std::weak_ptr<AssetCloseViewer> weakViewer = viewer;
    viewer.reset();
    advance(1);
    // Proves that neither the open question nor its actions keep the viewer alive; if they did,
    // the tap below would not test the case of a viewer that is gone.
    ASSERT_TRUE(weakViewer.expired());
    ASSERT_TRUE(driver->tapAlertAction(alert.dialog->actions()[0]->title()));
    advance(1);
    advance(1);
    // One screen was left after the pop above, and OK must not change that.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

}  // namespace

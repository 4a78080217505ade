// The program opt-out posted from the programs service's background queue: the viewer keeps it
// (on main) and Done then runs both dismiss blocks; a viewer already gone hears nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "tests/Zova/web/ui/WebViewChromeTestSupport.hpp"

namespace webviewchrometest {
namespace {

class WebViewChromeOptOutTest : public ViewerChromeTest {
protected:
    static void postFromBackground() {
        std::thread poster([] {
            platform::NotificationCenter::defaultCenter().post(zova::NUVProgramsNetworkService::UserOptedOutOfProgramNotification);
        });
        poster.join();
    }
};

TEST_F(WebViewChromeOptOutTest, AnOptOutFromABackgroundQueueReachesDone) {
    std::vector<std::string> calls;
    auto viewer = viewerFor(learnAsset(2008, "Inventory Counts Simulation"));
    viewer->setDismissBlock([&calls] { calls.push_back("dismiss"); });
    viewer->setOptOutContentDismissBlock([&calls] { calls.push_back("optOut"); });
    presentModally(viewer);
    postFromBackground();
    driver->runUntilIdle();
    EXPECT_TRUE(viewer->hasUserOptedOutOfProgram());
    ASSERT_TRUE(viewer->doneBarButtonItem());
    ASSERT_TRUE(viewer->doneBarButtonItem()->send());
    driver->settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"dismiss", "optOut"}));
}

TEST_F(WebViewChromeOptOutTest, AViewerReleasedBeforeTheMainQueueTurnIsLeftAlone) {
    std::weak_ptr<zova::WebViewViewController> gone;
    {
        auto viewer = viewerFor(nullptr);
        (void)viewer->view();  // its observers are registered with the view
        gone = viewer;
        postFromBackground();
    }
    EXPECT_TRUE(gone.expired());
    driver->runUntilIdle();  // the queued step finds no viewer
}

}  // namespace
}  // namespace webviewchrometest

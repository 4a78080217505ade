// The demo tenant's opt-in program as the app imports it: it lets the learner leave, its opt-out
// content (asset 4001) is among the learner's assets, Leave opens that asset, and the asset's
// address serves a page that asks the app to leave the program.

#include <atomic>
#include <string>

#include "Platform/foundation/URL.hpp"
#include "Platform/net/HTTPCookie.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/journeys/ProgramJourneyViewController.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/programs/ui/journeys/journey/ProgramJourneyTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace journeytest {
namespace {

// Runs the leave path against the demo tenant's own answers instead of hand-made records. The
// tenant is installed on the local back end, the program list and assets are fetched into the
// fixture's store, the journey is opened on the stored program, and the page behind its Leave
// button is then fetched over HTTP. The base fixture has to be set up first, since it supplies the
// back end and the store.
class DemoJourneyLeaveTest : public ProgramJourneyTest {
protected:
    void SetUp() override {
        ProgramJourneyTest::SetUp();
        tenant_.install(backend());
        // Replaces the session made by the base set-up: the learner ID stays the same, but the
        // token is now the one the tenant issues.
        auto details = apitest::learner(Learner, tenant_.authToken());
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        zova::NUVProgramPersistenceService::useStore(store_.get());
    }
    void TearDown() override {
        // The service was given a plain pointer to the store, so it is detached before the base
        // teardown destroys the store.
        zova::NUVProgramPersistenceService::useStore(nullptr);
        ProgramJourneyTest::TearDown();
    }
    // The body and status of a GET of the content host.
    std::pair<int, std::string> get(const platform::URL& url) {
        auto session = platform::URLSession::sessionWithConfiguration(platform::URLSessionConfiguration());
        // Atomic because the completion may run on another thread. The result is written before
        // the flag is set, so it is complete once the wait sees the flag.
        std::atomic<bool> done{false};
        std::pair<int, std::string> result{0, ""};
        auto task = session->dataTaskWithRequest(
            platform::URLRequest(url), [&](const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                           const std::optional<platform::Error>&) {
                // Without a response the status stays 0, which fails the callers' check for 200.
                result = {response ? response->statusCode : 0, std::string(data.begin(), data.end())};
                done = true;
            });
        task->resume();
        EXPECT_TRUE(waitFor([&] { return done.load(); }));
        return result;
    }
    zova::backend::DemoTenant tenant_;
};

TEST_F(DemoJourneyLeaveTest, TheOptInProgramsLeaveOpensItsOwnPageWhichAsksTheAppToLeave) {
    std::atomic<bool> listed{false}, assets{false};
    zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, [&](const auto&) { listed = true; });
    // Success and failure both end the wait, so a failed fetch does not use up the 20 seconds; the
    // asset check on the viewer further down depends on the fetched data.
    zova::NUVLearnNetworkService::fetchAssetsSuccess([&] { assets = true; }, [&](const platform::Error&) { assets = true; });
    ASSERT_TRUE(waitFor([&] { return listed.load() && assets.load(); }, 20));
    // Runs the main loop a little longer for work that follows the two answers, before the store
    // is read.
    settle();

    auto program = zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(30, 301);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->optOutEnabled(), std::optional<bool>(true));
    ASSERT_EQ(program->optOutResourceID(), std::optional<std::int64_t>(4001));

    auto journey = std::make_shared<zova::ProgramJourneyViewController>(std::make_shared<platform::GridLayout>());
    // The details are set before the journey is presented, so they are there when its view loads.
    journey->journeyDetails = zova::ProgramJourneyDetails{program, program->currentLevel(), 0};
    navigation->present(platform::NavigationController::withRoot(journey), false);
    driver->runUntilIdle();
    ASSERT_EQ(journey->sections().size(), 2u);
    journey->didTapLeaveButton();
    // This is the driver's settle, which lets the presentation finish; the fixture's own settle()
    // is a pause in real time.
    driver->settle();
    // The viewer is looked for above the journey's own navigation controller, not above the
    // fixture's, which already presents the journey.
    auto wrapper = std::dynamic_pointer_cast<platform::NavigationController>(journey->navigationController()->presentedViewController());
    ASSERT_TRUE(wrapper);
    auto viewer = std::dynamic_pointer_cast<zova::WebViewViewController>(wrapper->viewControllers().front());
    ASSERT_TRUE(viewer && viewer->asset());
    EXPECT_EQ(viewer->asset()->assetID(), std::optional<std::int64_t>(4001));
    // What the viewer loads: the asset's stream address, a page of the content host.
    std::optional<platform::URL> page;
    std::atomic<bool> answered{false};
    // The page is stored before the flag is raised, so a finished wait without a page means the
    // fetch failed.
    zova::NUVLearnNetworkService::fetchStreamURLForAsset(
        4001, [&](const platform::URL& url, const std::vector<platform::HTTPCookie>&) { page = url, answered = true; },
        [&](const platform::Error&) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered.load(); }));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->path(), "/content/4001/index.html");
    const auto served = get(*page);
    EXPECT_EQ(served.first, 200);
    EXPECT_NE(served.second.find("leave-program"), std::string::npos);
    // The address that asks the app to leave is looked for in the page's script, so the script is
    // fetched separately from the HTML.
    const auto script = get(*platform::URL::parse(backend().baseURL() + "/content/4001/js/leave.js"));
    EXPECT_EQ(script.first, 200);
    EXPECT_NE(script.second.find("/zova/leaveProgram/"), std::string::npos);
}

}  // namespace
}  // namespace journeytest

/*
 * Checks how a change of traits is announced to view controllers and in what order they hear of
 * it. Three screens, two on a navigation stack and a sheet presented over them, write their
 * callbacks into one shared log as plain lines. A test changes the window or the text size through
 * the driver and then reads the log for order and content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace ui_traittransitiontest {
namespace {

using namespace platform;
using Log = std::vector<std::string>;

std::string sizeClassName(SizeClass sizeClass) {
    return sizeClass == SizeClass::Regular ? "regular" : sizeClass == SizeClass::Compact ? "compact" : "unspecified";
}

// Logs the traits to come with the traits it still has, the alongside step and completion it
// asks for, and the change once it came.
class TraitScreen : public ViewController {
public:
    TraitScreen(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    // The line is written before the base class is called, so a screen's own entry comes ahead of
    // anything the base passes on. The two steps capture a bare this: the screen must live until
    // the coordinator has run them, which the fixture's pointers ensure during a test.
    void willTransitionToTraitCollection(const TraitCollection& traits,
                                         const std::shared_ptr<TransitionCoordinator>& coordinator) override {
        log_.push_back(name_ + " will " + sizeClassName(traits.horizontalSizeClass) + " (now " +
                       sizeClassName(view()->traitCollection().horizontalSizeClass) + ")");
        durations.push_back(coordinator->transitionDuration());
        coordinator->animateAlongsideTransition(
            [this](const TransitionCoordinator&) {
                log_.push_back(name_ + " alongside " + sizeClassName(view()->traitCollection().horizontalSizeClass));
            },
            [this](const TransitionCoordinator&) { log_.push_back(name_ + " completion"); });
        ViewController::willTransitionToTraitCollection(traits, coordinator);
    }
    void traitCollectionDidChange(const TraitCollection&) override { log_.push_back(name_ + " did"); }
    // One entry for each will call, so comparing the whole vector checks the number of calls along
    // with their durations.
    std::vector<double> durations;

private:
    std::string name_;
    Log& log_;
};

class TraitTransitionTest : public UITest {
protected:
    // The tablet profile comes first, so the screens start out regular. The log is cleared last to
    // drop what building the hierarchy wrote. The durations are not cleared, so the tests' exact
    // comparisons also require that the child got no will call during setup.
    void SetUp() override {
        UITest::SetUp();
        driver->applyProfile(DeviceProfile::tablet());
        root = std::make_shared<TraitScreen>("root", log);
        child = std::make_shared<TraitScreen>("child", log);
        presented = std::make_shared<TraitScreen>("sheet", log);
        window->setRootViewController(NavigationController::withRoot(root));
        driver->runUntilIdle();
        root->navigationController()->pushViewController(child, false);
        driver->runUntilIdle();
        presented->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        child->present(presented, false);
        driver->settle();
        log.clear();
    }
    Log log;
    std::shared_ptr<TraitScreen> root, child, presented;
};

// Only the screens whose views are in the window hear the change itself; the will call goes to
// every controller down the containers and presentations.
TEST_F(TraitTransitionTest, ASizeClassChangeIsAnnouncedTopDownBeforeAnyTraitsChange) {
    driver->resizeWindow({320, 768});
    driver->settle();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "root will compact (now regular)");
    EXPECT_EQ(log[1], "child will compact (now regular)");
    EXPECT_EQ(log[2], "sheet will compact (now regular)") << "children first, then what is presented";
    auto firstDid = std::find_if(log.begin(), log.end(), [](const std::string& line) { return line.ends_with(" did"); });
    EXPECT_NE(firstDid, log.end());
    // The first three entries are the will calls at 0 to 2, so the earliest change may come at 3.
    EXPECT_GT(firstDid - log.begin(), 2) << "no traits changed before every will call";
    // Looked up by presence alone: the order among these steps is left open.
    for (const char* step : {"child alongside compact", "sheet alongside compact", "child completion", "sheet completion"})
        EXPECT_NE(std::find(log.begin(), log.end(), step), log.end()) << step;
    EXPECT_EQ(child->durations, std::vector<double>{Window::SizeTransitionDuration}) << "the resize's own transition";
}

// A new text size changes the traits but not the size class, so the log still says regular. The
// steps are looked for right after the call, with no settling in between, and the duration of 0
// matches that.
TEST_F(TraitTransitionTest, ChangesOutsideASizeTransitionRunTheirStepsAtOnceAndUnchangedTraitsAreNotAnnounced) {
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    EXPECT_EQ(child->durations, std::vector<double>{0});
    EXPECT_NE(std::find(log.begin(), log.end(), "child alongside regular"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "child completion"), log.end());
    // From here on, three triggers that bring no new traits: the same category again, a bare
    // refresh, and a resize that stays regular. Other entries may appear in the log, but no will
    // line.
    log.clear();
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    window->refreshTraits();
    driver->resizeWindow({1000, 768});  // still regular: a resize without new traits
    driver->settle();
    for (const auto& line : log) EXPECT_EQ(line.find(" will "), std::string::npos) << line;
}

}  // namespace
}  // namespace ui_traittransitiontest

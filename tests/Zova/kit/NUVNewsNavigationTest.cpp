/*
 * Drives a detail screen with previous and next arrows, and checks the arrows' taps, their enabled
 * state and the swapping of the navigation bar's tint. The fixture puts the screen in a navigation
 * controller inside a visible window, which loads its view and so creates the arrow control. The
 * arrows are set from the screen's index and count when configureNavigationBarForNewsNavigation
 * runs, so tests change those values first and then call it. Overriding the tint keeps the
 * replaced colour on the screen's root view until a restore takes it off again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/NUVUpDownNavigationView.hpp"

namespace newsnavigationtest {
namespace {

using platform::Color;
using zova::NUVNewsNavigation;
using zova::NUVUpDownNavigationView;

// A detail screen of `count` items showing item `index`, with the control in its bar.
class NewsScreen : public platform::ViewController, public NUVNewsNavigation {
public:
    // The control is null until this has run, and both button getters dereference it, so they need
    // a loaded view.
    void viewDidLoad() override {
        control = upDownnavigationView();
        navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withCustomView(control));
    }
    std::int64_t currentNewsItemIndex() const override { return index; }
    std::int64_t newsItemCount() const override { return count; }
    std::shared_ptr<platform::Button> nuvnewsnav_previousButton() const override { return control->previousButton(); }
    std::shared_ptr<platform::Button> nuvnewsnav_nextButton() const override { return control->nextButton(); }
    void nuvnewsnav_previousButtonPressed() override { ++previousPresses; }
    void nuvnewsnav_nextButtonPressed() override { ++nextPresses; }

    // These defaults describe a single item, for which both arrows are disabled once configured.
    std::int64_t index = 0, count = 1;
    int previousPresses = 0, nextPresses = 0;
    std::shared_ptr<NUVUpDownNavigationView> control;
};

class NUVNewsNavigationTest : public testing::Test {
protected:
    // The shared application and its profile are in place before the window is made. Settling
    // comes last, so the screen is loaded and its control is in the bar before a test body starts.
    void SetUp() override {
        platform::Bundle::setMainPath("");  // the app's own resources, whatever ran before
        application_ = std::make_shared<platform::Application>();
        platform::Application::setShared(application_);
        application_->applyProfile(platform::DeviceProfile::phone());
        // This is a static setting that outlives the fixture, so TearDown switches it back.
        platform::Animation::setEndsImmediately(true);
        window_ = std::make_shared<platform::Window>();
        window_->makeKeyAndVisible();
        navigation_ = platform::NavigationController::withRoot(screen_);
        window_->setRootViewController(navigation_);
        driver_ = std::make_unique<platform::TestDriver>(application_);
        driver_->settle();
    }
    // The driver goes first because it was built on the application. The application itself lives
    // on in application_ after the shared pointer is cleared, until the fixture object is
    // destroyed.
    void TearDown() override {
        driver_.reset();
        platform::Animation::setEndsImmediately(false);
        window_->setHidden(true);
        window_.reset();
        platform::Application::setShared(nullptr);
    }

    std::shared_ptr<platform::Application> application_;
    std::shared_ptr<platform::Window> window_;
    // Created with the fixture object, since SetUp already needs it as the navigation root.
    std::shared_ptr<NewsScreen> screen_ = std::make_shared<NewsScreen>();
    std::shared_ptr<platform::NavigationController> navigation_;
    std::unique_ptr<platform::TestDriver> driver_;
};

TEST_F(NUVNewsNavigationTest, TheControlHasItsTwoTintedTemplateArrows) {
    auto target = std::make_shared<platform::ViewController>();
    // Watches the target without owning it. The local pointer is the only strong owner the test
    // holds, so resetting it at the end shows whether the control kept one too.
    std::weak_ptr<platform::ViewController> watched = target;
    auto control = NUVUpDownNavigationView::make(target, "previous", "next");
    // The width 74 is 33 + 8 + 33: two square buttons with a gap of 8, which puts the next button
    // at x = 41.
    EXPECT_EQ(control->frame(), (platform::Rect{0, 0, 74, 33}));
    ASSERT_EQ(control->subviews().size(), 2u);
    // The next button comes first among the subviews although it lies on the right, so the subview
    // order is not the order on screen.
    EXPECT_EQ(control->subviews()[0], control->nextButton());
    EXPECT_EQ(control->subviews()[1], control->previousButton());
    struct Expected {
        std::shared_ptr<platform::Button> button;
        platform::Rect frame;
        const char* image;
        const char* action;
    };
    for (const auto& e : {Expected{control->previousButton(), {0, 0, 33, 33}, "UpArrowActive", "previous"},
                          Expected{control->nextButton(), {41, 0, 33, 33}, "DownArrowActive", "next"}}) {
        SCOPED_TRACE(e.image);
        EXPECT_EQ(e.button->buttonType(), platform::Button::Type::Custom);
        EXPECT_EQ(e.button->frame(), e.frame);
        EXPECT_EQ(e.button->tintColor(), zova::NUVColorAdditions::globalTintColor());
        auto image = e.button->currentImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->name(), e.image);
        EXPECT_TRUE(image->isTemplate());
        EXPECT_EQ(e.button->actionsForTarget(target.get(), platform::ControlEvent::TouchUpInside),
                  std::vector<std::string>{e.action});
    }
    target.reset();
    EXPECT_TRUE(watched.expired());  // the control does not keep its target
}

TEST_F(NUVNewsNavigationTest, TapsOnTheArrowsReachTheScreen) {
    ASSERT_TRUE(screen_->control);
    ASSERT_NE(screen_->control->window(), nullptr) << "the control is in the bar";
    // Index 1 of 3 has a neighbour on both sides, so both arrows are enabled and can be tapped.
    screen_->index = 1;
    screen_->count = 3;
    screen_->configureNavigationBarForNewsNavigation();
    EXPECT_TRUE(driver_->tap(screen_->control->nextButton())) << driver_->lastFailure();
    EXPECT_EQ(screen_->nextPresses, 1);
    EXPECT_EQ(screen_->previousPresses, 0);
    EXPECT_TRUE(driver_->tap(screen_->control->previousButton())) << driver_->lastFailure();
    EXPECT_EQ(screen_->previousPresses, 1);
    EXPECT_EQ(screen_->nextPresses, 1);
    // A disabled arrow sends nothing.
    screen_->index = 2;
    // Index 2 is the last of 3, so this turns the next arrow off. The tap's own result is not
    // checked; what counts is that nextPresses stays at the 1 from the earlier tap.
    screen_->configureNavigationBarForNewsNavigation();
    driver_->tap(screen_->control->nextButton());
    EXPECT_EQ(screen_->nextPresses, 1);
}

TEST_F(NUVNewsNavigationTest, ArrowsAreEnabledByThePositionInTheList) {
    struct Case {
        const char* name;
        std::int64_t index, count;
        bool previous, next;
    };
    // The expected values fit two comparisons: previous is on when index is not 0, and next is on
    // when index is not count - 1. With no items count - 1 is -1, which index 0 does not equal, so
    // next stays on.
    const Case cases[] = {
        {"one item", 0, 1, false, false},
        {"first of three", 0, 3, false, true},
        {"middle of three", 1, 3, true, true},
        {"last of three", 2, 3, true, false},
        {"no items leaves next on", 0, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From the opposite state, so a button left alone shows.
        screen_->control->previousButton()->setEnabled(!c.previous);
        screen_->control->nextButton()->setEnabled(!c.next);
        screen_->index = c.index;
        screen_->count = c.count;
        screen_->configureNavigationBarForNewsNavigation();
        EXPECT_EQ(screen_->control->previousButton()->isEnabled(), c.previous);
        EXPECT_EQ(screen_->control->nextButton()->isEnabled(), c.next);
    }
}

TEST_F(NUVNewsNavigationTest, AnOverriddenBarTintIsPutBackAndForgotten) {
    auto bar = navigation_->navigationBar();
    Color own(0.2, 0.4, 0.6, 1);
    bar->setTintColor(own);
    zova::overrideNavBarTintWith(*screen_, Color::lightGray());
    EXPECT_EQ(bar->tintColor(), Color::lightGray());
    EXPECT_EQ(screen_->view()->attached<Color>(NUVNewsNavigation::SavedNavBarTintColorKey), own)
        << "kept on the root view";
    // The controller can hold attached values under the same key, so both places are looked at.
    EXPECT_EQ(screen_->attachedValue(NUVNewsNavigation::SavedNavBarTintColorKey), nullptr) << "not on the controller";
    zova::restoreNavBarTintColor(*screen_);
    EXPECT_EQ(bar->tintColor(), own);
    EXPECT_EQ(screen_->view()->attachedValue(NUVNewsNavigation::SavedNavBarTintColorKey), nullptr);
    // Forgotten: a later restore changes nothing.
    bar->setTintColor(Color::green());
    zova::restoreNavBarTintColor(*screen_);
    EXPECT_EQ(bar->tintColor(), Color::green());
}

TEST_F(NUVNewsNavigationTest, ASecondOverrideSavesTheFirstOverridesColour) {
    auto bar = navigation_->navigationBar();
    bar->setTintColor(Color::blue());
    zova::overrideNavBarTintWith(*screen_, Color::lightGray());
    // There is room for one saved colour. The first override saved blue; this one replaces it with
    // light gray, the bar's colour at this moment. A restore therefore ends at light gray, and
    // blue is lost.
    zova::overrideNavBarTintWith(*screen_, Color::red());
    EXPECT_EQ(bar->tintColor(), Color::red());
    zova::restoreNavBarTintColor(*screen_);
    EXPECT_EQ(bar->tintColor(), Color::lightGray());
    zova::restoreNavBarTintColor(*screen_);
    EXPECT_EQ(bar->tintColor(), Color::lightGray()) << "nothing saved any more";
}

TEST_F(NUVNewsNavigationTest, AStoredValueOfAnotherTypeIsNoSavedTint) {
    auto bar = navigation_->navigationBar();
    bar->setTintColor(Color::blue());
    // A string under the tint's key must be told apart from a colour by its type, or the restore
    // would change the bar.
    screen_->view()->setAttachedValue(NUVNewsNavigation::SavedNavBarTintColorKey, std::string("red"));
    zova::restoreNavBarTintColor(*screen_);
    EXPECT_EQ(bar->tintColor(), Color::blue());
}

TEST_F(NUVNewsNavigationTest, OutsideANavigationControllerTheTintIsLeftAlone) {
    auto alone = std::make_shared<NewsScreen>();
    alone->view()->setTintColor(Color::blue());
    // There is no navigation bar to recolour here, so nothing is saved, and the later restore
    // finds nothing to put back.
    zova::overrideNavBarTintWith(*alone, Color::red());
    EXPECT_EQ(alone->view()->attachedValue(NUVNewsNavigation::SavedNavBarTintColorKey), nullptr);
    EXPECT_EQ(alone->view()->tintColor(), Color::blue());
    zova::restoreNavBarTintColor(*alone);
    EXPECT_EQ(alone->view()->tintColor(), Color::blue());
    // The fixture's bar belongs to another screen and must not be reached from this one.
    EXPECT_NE(navigation_->navigationBar()->tintColor(), Color::red());
}

}  // namespace
}  // namespace newsnavigationtest

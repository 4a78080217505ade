/*
 * Drives rotation, window resizing and full-screen presentation, and checks who can refuse a turn
 * and in what order a controller hears of one. Sizing controllers write their callbacks into one
 * log owned by the fixture, so the order can be compared as a list. A turn needs the agreement of
 * the controller in charge and of the application's mask. The model then takes its final size at
 * once, while the alongside animation and the completion follow the clock. Tests therefore clear
 * the log, act, and either settle the driver or advance through part of the transition.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/core/View.hpp"
#include "UITestFixture.hpp"

namespace ui_rotationtest {

using namespace platform;
using Log = std::vector<std::string>;
namespace Mask = InterfaceOrientationMask;

// Writes the size transition's calls into a shared log; moves a marker view alongside the
// transition, to the right by a quarter of the new width.
class Sizing : public ViewController {
public:
    Sizing(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    bool shouldAutorotate() const override { return autorotates; }
    // A mask of 0 means not set and falls back to the base class, whose phone default leaves out
    // upside down.
    unsigned supportedInterfaceOrientations() const override { return mask ? mask : ViewController::supportedInterfaceOrientations(); }
    void viewWillTransitionToSize(Size size, const std::shared_ptr<TransitionCoordinator>& coordinator) override {
        log_.push_back(name_ + " willTransitionToSize " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        // The size is captured by value because the blocks run after this method has returned: the
        // trait change is logged in between.
        coordinator->animateAlongsideTransition(
            [this, size](const TransitionCoordinator&) {
                log_.push_back(name_ + " alongside");
                if (marker) marker->setFrame({size.width / 4, 100, 10, 10});
            },
            [this](const TransitionCoordinator&) { log_.push_back(name_ + " completion"); });
        ViewController::viewWillTransitionToSize(size, coordinator);
    }
    void traitCollectionDidChange(const TraitCollection& previous) override {
        // Only the size classes that differ from the previous traits are named, so a phone's turn
        // logs vertical and a narrowed tablet window horizontal.
        auto now = view()->traitCollection();
        log_.push_back(name_ + " traits" + (previous.verticalSizeClass != now.verticalSizeClass ? " vertical" : "") +
                       (previous.horizontalSizeClass != now.horizontalSizeClass ? " horizontal" : ""));
    }
    InterfaceOrientation preferredInterfaceOrientationForPresentation() const override { return preferred; }
    bool autorotates = true;
    unsigned mask = 0;
    // Consulted when this controller is presented full screen and cannot show in the current
    // orientation; a preference outside its mask is not followed.
    InterfaceOrientation preferred = InterfaceOrientation::Portrait;
    std::shared_ptr<View> marker;

private:
    std::string name_;
    Log& log_;
};

// The app's rule for its windows: portrait alone on a phone, every orientation on a tablet.
class PortraitPhoneApplication : public Application {
public:
    unsigned supportedInterfaceOrientations(const Window&) const override {
        // The profile is read on every call, so switching from phone to tablet changes the answer
        // without installing another application.
        return profile().idiom == UserInterfaceIdiom::Phone ? Mask::Portrait : Mask::All;
    }
};

class RotationTest : public UITest {
protected:
    // Entering the window already reports traits. Draining the queue before clearing keeps those
    // entries out of what a test compares.
    void show(std::shared_ptr<ViewController> root) {
        window->setRootViewController(root);
        driver->runUntilIdle();
        log.clear();
    }
    // Must stay above the controllers: members are initialized in order of declaration, and both
    // take a reference to the log.
    Log log;
    std::shared_ptr<Sizing> a = std::make_shared<Sizing>("A", log);
    std::shared_ptr<Sizing> b = std::make_shared<Sizing>("B", log);
};

TEST_F(RotationTest, ARotationHappensOnlyWhenTheTopFullScreenControllerAgrees) {
    struct Case {
        const char* name;
        unsigned rootMask;
        bool autorotates;
        bool presentsFullScreen;  // B on top, allowing every orientation
        InterfaceOrientation to;
        bool rotates;
    };
    const std::vector<Case> cases = {
        {"portrait only", Mask::Portrait, true, false, InterfaceOrientation::LandscapeLeft, false},
        {"the phone's default leaves out upside down", 0, true, false, InterfaceOrientation::PortraitUpsideDown, false},
        {"landscape allowed", Mask::All, true, false, InterfaceOrientation::LandscapeRight, true},
        {"allowed but not autorotating", Mask::All, false, false, InterfaceOrientation::LandscapeRight, false},
        {"the full-screen controller on top decides", Mask::Portrait, true, true, InterfaceOrientation::LandscapeLeft, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have left the interface in landscape, and every row's expectation
        // assumes a start in portrait.
        app->setInterfaceOrientation(InterfaceOrientation::Portrait);
        a = std::make_shared<Sizing>("A", log);
        a->mask = c.rootMask;
        a->autorotates = c.autorotates;
        show(a);
        if (c.presentsFullScreen) {
            b = std::make_shared<Sizing>("B", log);
            b->mask = Mask::All;
            b->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
            a->present(b, false);
        }
        // Presenting can log first traits for B; without this clear, a refused turn could not be
        // recognized by an empty log.
        log.clear();
        EXPECT_EQ(driver->rotate(c.to), c.rotates) << driver->lastFailure();
        driver->settle();
        EXPECT_EQ(app->interfaceOrientation(), c.rotates ? c.to : InterfaceOrientation::Portrait);
        // A refused turn must be silent: not even the announcement of a new size may reach a
        // controller.
        EXPECT_EQ(log.empty(), !c.rotates);
        if (c.presentsFullScreen) {
            // Back to the portrait-only root: the interface turns back, and that transition ends
            // before the next case replaces the controllers.
            a->dismiss(false);
            driver->settle();
            EXPECT_EQ(app->interfaceOrientation(), InterfaceOrientation::Portrait);
        }
    }
}

TEST_F(RotationTest, TheInterfaceFollowsTheDeviceObjectWhereTheScreenAllows) {
    struct Case {
        Device::Orientation device;
        bool autorotates;
        bool rotates;
        InterfaceOrientation interface;
    };
    // The rows build on each other. The second is refused, so its expected interface is the
    // landscape left reached by the first.
    const std::vector<Case> cases = {
        {Device::Orientation::LandscapeLeft, true, true, InterfaceOrientation::LandscapeLeft},
        {Device::Orientation::PortraitUpsideDown, false, false, InterfaceOrientation::LandscapeLeft},
        {Device::Orientation::LandscapeRight, true, true, InterfaceOrientation::LandscapeRight},
        {Device::Orientation::Portrait, true, true, InterfaceOrientation::Portrait},
    };
    a->mask = Mask::All;
    show(a);
    for (const auto& c : cases) {
        a->autorotates = c.autorotates;
        Device::current().setOrientation(c.device);
        std::string refusal;
        // The reason for a refusal is written to the string and serves only as the failure
        // message.
        EXPECT_EQ(app->rotateToDeviceOrientation(&refusal), c.rotates) << refusal;
        driver->settle();
        EXPECT_EQ(app->interfaceOrientation(), c.interface);
        EXPECT_EQ(Device::current().orientation(), c.device) << "a refused turn leaves the device object as set";
    }
}

TEST_F(RotationTest, APhoneRotationGivesTheSizeThenTheTraitsThenTheAlongsideAnimationThenTheCompletion) {
    a->mask = Mask::All;
    auto navigation = NavigationController::withRoot(a);
    show(navigation);
    // Ten wide at x 0, so its centre starts at 5; layer positions below are centres, not left
    // edges.
    a->marker = std::make_shared<View>(Rect{0, 100, 10, 10});
    a->view()->addSubview(a->marker);
    Size landscape = app->profile().screenSizeIn(InterfaceOrientation::LandscapeLeft);
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft));
    std::string size = std::to_string(int(landscape.width)) + "x" + std::to_string(int(landscape.height));
    // No time has passed, so these three entries come from the turn itself and the completion is
    // still missing.
    EXPECT_EQ(log, (Log{"A willTransitionToSize " + size, "A traits vertical", "A alongside"}))
        << "the child hears it through its container";
    EXPECT_EQ(window->frame().size, landscape) << "the model is final at once";
    EXPECT_EQ(a->view()->frame().size, landscape);
    advance(Window::SizeTransitionDuration / 2);
    // The model already holds the final frame; only the presentation layer shows where the marker
    // is during the animation.
    double halfway = a->marker->layer()->presentation()->position().x;
    // The expected value is the mean of the start and end centres. With a width of 800 it would be
    // (5 + 205) / 2 = 105, and the tolerance leaves room for the timing curve.
    EXPECT_NEAR(halfway, (5 + landscape.width / 4 + 5) / 2, 30) << "the alongside animation spreads over the transition";
    EXPECT_EQ(log.size(), 3u);
    // The extra hundredth carries the clock past the end, so the completion does not hang on an
    // exact sum of two halves.
    advance(Window::SizeTransitionDuration / 2 + 0.01);
    EXPECT_EQ(log.back(), "A completion");
    EXPECT_EQ(app->statusBarFrame().width(), landscape.width) << "the status bar follows";
}

TEST_F(RotationTest, ATabletRotationOrResizeRunsTheSameTransition) {
    driver->applyProfile(DeviceProfile::tablet());
    a->mask = Mask::All;
    show(a);
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeRight));
    driver->settle();
    EXPECT_EQ(log, (Log{"A willTransitionToSize 1024x768", "A alongside", "A completion"}))
        << "regular both ways: no new traits";
    log.clear();
    // Multitasking: a third of the screen is a compact width, and nothing rotates.
    driver->resizeWindow({320, 768});
    driver->settle();
    // The resize gives the same sequence as a turn, with a trait entry because the width goes from
    // regular to compact.
    EXPECT_EQ(log, (Log{"A willTransitionToSize 320x768", "A traits horizontal", "A alongside", "A completion"}));
    EXPECT_EQ(app->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(a->view()->frame().size, (Size{320, 768}));
}

TEST_F(RotationTest, TheApplicationsMaskForTheWindowMustAgreeTooAndATabletTurnSpreadsItsAnimation) {
    // The phone application allows portrait alone while the controller allows everything, so
    // landscape fails on the application's side only.
    install(std::make_shared<PortraitPhoneApplication>());
    a->mask = Mask::All;
    show(a);
    EXPECT_FALSE(driver->rotate(InterfaceOrientation::LandscapeLeft)) << "the controller allows it, the app does not";
    driver->settle();
    EXPECT_EQ(app->interfaceOrientation(), InterfaceOrientation::Portrait);
    EXPECT_TRUE(log.empty());

    // The installed application stays; its mask now answers for a tablet, and the turn refused
    // above goes through.
    driver->applyProfile(DeviceProfile::tablet());
    show(a);
    a->marker = std::make_shared<View>(Rect{0, 100, 10, 10});
    a->view()->addSubview(a->marker);
    ASSERT_TRUE(driver->rotate(InterfaceOrientation::LandscapeLeft)) << driver->lastFailure();
    EXPECT_EQ(log, (Log{"A willTransitionToSize 1024x768", "A alongside"}));
    advance(Window::SizeTransitionDuration / 2);
    double halfway = a->marker->layer()->presentation()->position().x;
    // The marker's centre goes from 5 to 256 + 5 = 261, so the middle is 133 and anything from 113
    // to 153 passes.
    EXPECT_NEAR(halfway, (5 + 1024 / 4 + 5) / 2.0, 20) << "halfway through the turn, halfway there";
    EXPECT_EQ(log.size(), 2u) << "no completion before the end";
    advance(Window::SizeTransitionDuration / 2 + 0.01);
    EXPECT_EQ(log.back(), "A completion");
    EXPECT_EQ(app->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
}

TEST_F(RotationTest, AFullScreenControllerThatCannotShowInTheOrientationTurnsToItsPreferredOneAndBack) {
    using O = InterfaceOrientation;
    struct Case {
        const char* name;
        bool fullScreen;
        unsigned mask;
        O preferred;
        O whilePresented;
    };
    // The second row prefers portrait but supports only landscape right, so the supported one
    // wins. In the third the current portrait is supported and the preference for landscape is
    // ignored.
    const std::vector<Case> cases = {
        {"landscape only, preferring landscape left", true, Mask::Landscape, O::LandscapeLeft, O::LandscapeLeft},
        {"preferring an orientation it does not support", true, Mask::LandscapeRight, O::Portrait, O::LandscapeRight},
        {"it supports portrait", true, Mask::All, O::LandscapeLeft, O::Portrait},
        {"a sheet leaves it to the presenter", false, Mask::Landscape, O::LandscapeLeft, O::Portrait},
    };
    // A view entering the window hears its first traits; only size transitions count here.
    auto heardASizeTransition = [this] {
        return std::any_of(log.begin(), log.end(), [](auto& line) { return line.find("willTransitionToSize") != std::string::npos; });
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        a = std::make_shared<Sizing>("A", log);
        a->mask = Mask::Portrait;
        show(a);
        b = std::make_shared<Sizing>("B", log);
        b->mask = c.mask;
        b->preferred = c.preferred;
        // Left unset, the style stays automatic and B appears as a sheet, which has no say in the
        // orientation.
        if (c.fullScreen) b->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
        a->present(b, true);
        driver->settle();
        EXPECT_EQ(app->interfaceOrientation(), c.whilePresented);
        bool turned = c.whilePresented != O::Portrait;
        EXPECT_EQ(window->frame().size, app->profile().screenSizeIn(c.whilePresented));
        EXPECT_EQ(heardASizeTransition(), turned);
        if (turned) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // tests for a prefix and shows that A heard first.
            EXPECT_EQ(log.front().rfind("A willTransitionToSize", 0), 0u) << "a size transition from the root down";
            EXPECT_EQ(b->view()->frame(), window->bounds()) << "presented in the new size";
        }
        // Cleared so that the check after the dismissal sees only the turn back, not the one made
        // for presenting.
        log.clear();
        b->dismiss(true);
        driver->settle();
        EXPECT_EQ(app->interfaceOrientation(), O::Portrait) << "the revealed root turns it back";
        EXPECT_EQ(heardASizeTransition(), turned);
    }

    // The application's mask for the window has the last word.
    install(std::make_shared<PortraitPhoneApplication>());
    a = std::make_shared<Sizing>("A", log);
    show(a);
    b = std::make_shared<Sizing>("B", log);
    // B supports landscape only and the application portrait only, so no orientation suits both
    // and the interface stays where it is.
    b->mask = Mask::Landscape;
    b->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
    a->present(b, false);
    driver->settle();
    EXPECT_EQ(app->interfaceOrientation(), InterfaceOrientation::Portrait);
}

}  // namespace ui_rotationtest

/*
 * Exercises a window through what hangs on it: the order of its root view and other subviews,
 * shakes, taps, layer layout, move callbacks and release. Small subclasses count or log the calls
 * the toolkit makes, and the tests compare those counts and logs with what they expect. The tests
 * about release and shakes make windows of their own; the others use the fixture's window. Layout
 * and touches go through the fixture's driver, so a count read before the driver has run may be
 * too early.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "UITestFixture.hpp"

namespace ui_windowtest {

using namespace platform;

// Posts after the base has handled the shake, as the app's window does.
class ShakeWindow : public Window {
public:
    void motionEnded(EventSubtype motion, const Event& event) override {
        Window::motionEnded(motion, event);
        // Other motions end at the base without a post, so an observer of this name counts shakes
        // alone.
        if (motion == EventSubtype::MotionShake) NotificationCenter::defaultCenter().post("NUVDeviceDidShake");
    }
};

class GradientView : public View {
public:
    // The layer is made here and handed to the base constructor, which is how a view gets a layer
    // of another class.
    GradientView() : View(std::make_shared<GradientLayer>()) {}
    int layerLayouts = 0;
    int layouts = 0;
    void layoutSublayersOfLayer(Layer& layer) override {
        // The base has to be called: its layer layout is what calls layoutSubviews, so without it
        // the layouts count would stay at zero.
        View::layoutSublayersOfLayer(layer);
        ++layerLayouts;
        // Layout may run while the layer has no sublayers, and front() on an empty list is
        // undefined. The front one is what the test inserts at index 0.
        if (!layer.sublayers().empty()) layer.sublayers().front()->setBounds(layer.bounds());
    }
    void layoutSubviews() override { ++layouts; }
};

// Takes its view out of the window when it goes, as screens with overlays do.
class LeavingController : public ViewController {
public:
    // The flag belongs to the caller and is written from the destructor, so it must outlive the
    // controller.
    explicit LeavingController(bool* sawWindow) : sawWindow_(sawWindow) {}
    ~LeavingController() override {
        // With no view loaded the flag keeps its old value, which lets the test tell this early
        // return from a real answer.
        if (!isViewLoaded()) return;
        *sawWindow_ = view()->window() != nullptr;
        view()->removeFromSuperview();
    }

private:
    bool* sawWindow_;
};

using WindowTest = UITest;

// No pointer to the controller is kept here, so it is released with the window when the inner
// block ends. Its destructor then asks its view for a window that is already going.
TEST_F(WindowTest, AScreenReleasedWithItsWindowFindsItselfInNoWindow) {
    // Starts as true so that a destructor that never ran, or left early, fails the check at the
    // end.
    bool sawWindow = true;
    {
        auto window = std::make_shared<Window>();
        window->setFrame(Rect{0, 0, 320, 480});
        window->setRootViewController(std::make_shared<LeavingController>(&sawWindow));
        window->layoutIfNeeded();
        // Shows that the view was loaded and in the window beforehand, so the later false marks a
        // change.
        ASSERT_NE(window->rootViewController()->view()->window(), nullptr);
    }
    EXPECT_FALSE(sawWindow);
}

TEST_F(WindowTest, AShakeReachesTheWindowSubclassAfterTheBase) {
    auto shaking = std::make_shared<ShakeWindow>();
    shaking->makeKeyAndVisible();
    int shakes = 0;
    auto observation = NotificationCenter::defaultCenter().observe("NUVDeviceDidShake", nullptr, nullptr,
                                                                   [&](const Notification&) { ++shakes; });
    driver->shake();
    EXPECT_EQ(shakes, 1);
    // The two are the fixture's window and this one, which has become key.
    EXPECT_EQ(Window::windows().size(), 2u);
    EXPECT_EQ(Window::keyWindow(), shaking);
}

TEST_F(WindowTest, ViewsAddedToTheWindowSitAboveTheRootView) {
    // The banner goes in before the root view on purpose: appending the root view would put it on
    // top, so setRootView has to place it at the back.
    auto banner = add<View>(window, {0, 0, 375, 80});
    auto root = std::make_shared<View>();
    window->setRootView(root);
    EXPECT_EQ(window->subviews().front(), root);
    EXPECT_EQ(window->subviews().back(), banner);
    // The point lies inside both the banner and the root view, so the hit shows which of them is
    // in front.
    EXPECT_EQ(window->hitTest({10, 10}, nullptr), banner);
    EXPECT_EQ(root->frame(), window->bounds());
    EXPECT_EQ(window->layer()->sublayers().back(), banner->layer()) << "the layer tree follows the views";
    driver->rotate(InterfaceOrientation::LandscapeRight);
    // Nothing sets the root view's frame again after the turn; it has to follow the window's new
    // bounds by itself.
    EXPECT_EQ(root->frame(), (Rect{0, 0, 812, 375})) << "sized with the window";
}

TEST_F(WindowTest, AViewChoosesItsLayerClassAndLaysItsLayerOut) {
    auto view = add<GradientView>(window, {0, 0, 100, 100});
    auto gradient = std::dynamic_pointer_cast<GradientLayer>(view->layer());
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->startPoint, (Point{0.5, 0}));
    EXPECT_EQ(gradient->endPoint, (Point{0.5, 1}));
    auto sublayer = std::make_shared<Layer>();
    // Both the added view and its sublayer wait for the driver's run, so a single layout pass
    // covers them and each counter ends at 1.
    view->layer()->insertSublayer(sublayer, 0);
    driver->runUntilIdle();
    EXPECT_EQ(view->layerLayouts, 1);
    EXPECT_EQ(view->layouts, 1) << "the layer's layout calls layoutSubviews";
    EXPECT_EQ(sublayer->bounds().size, (Size{100, 100}));
    EXPECT_FLOAT_EQ(sublayer->zPosition(), 0);
    // The largest float has to come back exactly, so a z position may not be clamped or rounded on
    // its way through the layer.
    sublayer->setZPosition(std::numeric_limits<float>::max());
    EXPECT_EQ(sublayer->zPosition(), std::numeric_limits<float>::max());
}

TEST_F(WindowTest, ARecogniserOnTheWindowSeesTapsOnItsSubviewsAndMayLeaveThemTheirTouches) {
    auto button = add<Button>(window, {10, 100, 100, 44});
    int buttonTaps = 0, windowTaps = 0;
    button->addTarget(nullptr, Action("tapped", [&](Object*, const Event*) { ++buttonTaps; }), ControlEvent::TouchUpInside);
    auto tap = GestureRecognizer::make<TapGesture>(nullptr, Action("idle", [&](Object*, const Event*) { ++windowTaps; }));
    window->addGestureRecognizer(tap);

    // A new recogniser cancels touches in the view, so the window's tap counts and the button's
    // action does not run.
    driver->tap(button);
    EXPECT_EQ(windowTaps, 1);
    EXPECT_EQ(buttonTaps, 0) << "the recogniser took the touch over";

    // The counters are not reset: the second tap takes the window from 1 to 2 and the button from
    // 0 to 1.
    tap->setCancelsTouchesInView(false);
    driver->tap(button);
    EXPECT_EQ(windowTaps, 2);
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(tap->view(), window);
}

TEST_F(WindowTest, MovesAnnounceThemselvesInOrderAndTagsFindDescendants) {
    // A null argument means the view is leaving, and the log words tell the two cases apart. Only
    // didMoveToSuperview writes the same word for both.
    struct Mover : View {
        std::vector<std::string> log;
        void willMoveToSuperview(View* to) override { log.push_back(to ? "will superview" : "will no superview"); }
        void didMoveToSuperview() override { log.push_back("did superview"); }
        void willMoveToWindow(Window* to) override { log.push_back(to ? "will window" : "will no window"); }
        void didMoveToWindow() override { log.push_back(isInWindow() ? "did window" : "did no window"); }
    };
    auto container = std::make_shared<View>();
    auto mover = std::make_shared<Mover>();
    container->addSubview(mover);
    EXPECT_EQ(mover->log, (std::vector<std::string>{"will superview", "did superview"})) << "no window yet";
    mover->log.clear();
    window->addSubview(container);
    EXPECT_TRUE(mover->isInWindow());
    window->addSubview(mover);
    EXPECT_EQ(mover->log, (std::vector<std::string>{"will superview", "did superview"})) << "same window";
    mover->log.clear();
    // Leaving the superview also means leaving the window. Both "will" calls come before either
    // "did" call, and the superview goes ahead of the window in each pair.
    mover->removeFromSuperview();
    EXPECT_EQ(mover->log,
              (std::vector<std::string>{"will no superview", "will no window", "did superview", "did no window"}));

    mover->setTag(27);
    // The tagged view now sits two levels below the window, so finding it needs a search through
    // descendants and not just direct subviews.
    container->addSubview(mover);
    EXPECT_EQ(window->viewWithTag(27), mover);
    EXPECT_EQ(window->viewWithTag(28), nullptr);
    EXPECT_TRUE(mover->isDescendantOf(*window));
    EXPECT_FALSE(window->isDescendantOf(*mover));
}

}  // namespace ui_windowtest

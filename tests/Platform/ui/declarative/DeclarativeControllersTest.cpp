/*
 * Tests where declarative nodes and view controllers meet, in both directions: a HostingController
 * used as a root, pushed, presented or subclassed, and ordinary controllers wrapped as nodes
 * inside a hosted tree. A test puts a controller or a small screen struct in the fixture's window,
 * lets the driver run, acts by a tap, a swipe or a change to a model, and lets it run again before
 * reading the result. What happens inside the tree is seen from outside through shared logs,
 * observable objects, static counters and the controller hierarchy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeclarativeHost.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Toggle.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"

namespace ui_declarativecontrollerstest {

using namespace platform;
using namespace platform::declarative;
// The node, not the toolkit class.
using declarative::Button;
using Log = std::vector<std::string>;

class DeclarativeControllersTest : public declarative_test::DeclarativeHost {
protected:
    // False both for a controller whose view was never loaded and for one whose view has been
    // taken out of the window. It asks through viewIfLoaded() so that the check need not touch
    // view().
    bool inWindow(const std::shared_ptr<ViewController>& controller) const {
        auto view = controller->viewIfLoaded();
        return view && view->window() == window;
    }
};

// ---- The hosting controller.

struct Closing {
    // The same content serves the pushed and the presented case, so one dismiss action has to fit
    // whichever way the host was shown. The button's closure holds its own copy of the member,
    // because it runs long after body() has returned.
    Environment<&EnvironmentValues::dismiss> dismiss;
    Node body() const {
        return Column({Text("Menu"), Button("Close", [dismiss = dismiss] { dismiss(); })}).navigationTitle("Options");
    }
};

TEST_F(DeclarativeControllersTest, APushedHostIsTitledInTheBarAndItsDismissPops) {
    auto first = std::make_shared<ViewController>();
    auto navigation = NavigationController::withRoot(first);
    window->setRootViewController(navigation);
    driver->settle();

    // The test sets no title on the controller. The expected "Options" can only come from
    // navigationTitle inside the hosted body.
    auto menu = std::make_shared<HostingController>(Closing{});
    navigation->pushViewController(menu, true);
    driver->settle();
    EXPECT_EQ(menu->title(), "Options");
    EXPECT_NE(text().find("\"Options\""), std::string::npos) << text();

    ASSERT_TRUE(tapLabel("Close"));
    driver->settle();
    // The stack holds just the root again, so dismiss popped the host and left the controller
    // beneath it alone.
    EXPECT_EQ(navigation->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{first}));
    EXPECT_FALSE(inWindow(menu));
}

TEST_F(DeclarativeControllersTest, APresentedHostsDismissEndsItsPresentationInEveryStyle) {
    for (auto style : {ViewController::ModalPresentationStyle::Automatic, ViewController::ModalPresentationStyle::PageSheet,
                       ViewController::ModalPresentationStyle::FullScreen}) {
        SCOPED_TRACE(int(style));
        // Each style gets a fresh root and a fresh host, so nothing left from the previous pass
        // can satisfy the checks. An ASSERT that fails here leaves the whole test, and the trace
        // tells which style it was.
        auto root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        driver->settle();
        auto menu = std::make_shared<HostingController>(Closing{});
        menu->setModalPresentationStyle(style);
        root->present(menu, true);
        driver->settle();
        ASSERT_TRUE(inWindow(menu));
        ASSERT_TRUE(tapLabel("Close"));
        driver->settle();
        // Two separate conditions: the presenter has let go of the presentation, and the host's
        // view has really left the window.
        EXPECT_FALSE(root->presentedViewController());
        EXPECT_FALSE(inWindow(menu));
    }
}

// Inherits the constructors, so it is built from a node just as its base is, and overrides only
// the orientation mask.
class PortraitHostingController : public HostingController {
public:
    using HostingController::HostingController;
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }
};

TEST_F(DeclarativeControllersTest, AHostingSubclassDecidesItsOrientations) {
    auto host = std::make_shared<PortraitHostingController>(Text("Badge"));
    window->setRootViewController(host);
    driver->runUntilIdle();
    // The mask holds Portrait alone, so the driver must report the landscape turn as refused, with
    // the content still on screen afterwards.
    EXPECT_FALSE(driver->rotate(InterfaceOrientation::LandscapeLeft));
    EXPECT_TRUE(driver->findByText("Badge")) << text();
    EXPECT_EQ(std::string(host->className()), "HostingScreen");
}

// ---- The navigation container and its trailing bar button.

struct Badges {
    // Shared with the test, which reads it after the bar button's closure has written to it.
    std::shared_ptr<Log> log;
    Node body() const {
        return Navigation(List(Group({Text("Badge one"), Text("Badge two")}))
                              .navigationTitle("Badges")
                              .trailingBarButton("Done", [log = log] { log->push_back("done"); }, true));
    }
};

TEST_F(DeclarativeControllersTest, ANavigationContainerShowsItsContentsTitleAndTrailingButton) {
    auto log = std::make_shared<Log>();
    show(Badges{log});
    EXPECT_NE(text().find("\"Badges\""), std::string::npos) << text();
    EXPECT_TRUE(driver->findByText("Badge two")) << text();
    ASSERT_TRUE(driver->tapBarItem("Done")) << driver->lastFailure() << "\n" << text();
    EXPECT_EQ(*log, (Log{"done"}));
    // The Navigation node is backed by a real NavigationController, contained in the host as its
    // only child controller.
    ASSERT_EQ(host->children().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<NavigationController>(host->children().front())) << "a child of the host";
}

// ---- The sheet bound to a flag.

struct SheetContent {
    Environment<&EnvironmentValues::dismiss> dismiss;
    Node body() const { return Column({Text("Product"), Button("Done", [dismiss = dismiss] { dismiss(); })}); }
};

// One flag drives everything: the text reads it, the button sets it, and the sheet is bound to it.
// The copy of the state captured by the button refers to the same storage, so a set from there is
// seen by the next body().
struct SheetOwner {
    State<bool> showing = false;
    Node body() const {
        return Column({Text(showing.get() ? "showing" : "not showing"), Button("Open", [showing = showing] { showing.set(true); })})
            .sheet(showing.binding(), [] { return SheetContent{}; });
    }
};

TEST_F(DeclarativeControllersTest, ASheetFollowsItsFlagAndADismissOrASwipeClearsIt) {
    show(SheetOwner{});
    ASSERT_TRUE(tapLabel("Open"));
    driver->settle();
    // The sheet is presented from the hosting controller itself, although the modifier sits on a
    // node inside its tree.
    auto presented = host->presentedViewController();
    ASSERT_TRUE(presented) << text();
    EXPECT_EQ(presented->modalPresentationStyle(), ViewController::ModalPresentationStyle::Automatic);
    EXPECT_TRUE(driver->findByText("Product")) << text();
    EXPECT_TRUE(driver->findByText("showing")) << text();

    // The dismiss inside the content sets the flag false, which dismisses the sheet.
    ASSERT_TRUE(tapLabel("Done"));
    driver->settle();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_TRUE(driver->findByText("not showing")) << text();

    // The user's swipe clears it too, and it opens again after.
    ASSERT_TRUE(tapLabel("Open"));
    driver->settle();
    ASSERT_TRUE(host->presentedViewController());
    ASSERT_TRUE(driver->swipeDownToDismiss()) << driver->lastFailure();
    driver->settle();
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_TRUE(driver->findByText("not showing")) << text();
    // Opening a third time shows that the swipe wrote false back. Had the flag stayed true, this
    // tap would set it to the value it already had.
    ASSERT_TRUE(tapLabel("Open"));
    driver->settle();
    EXPECT_TRUE(host->presentedViewController());
    EXPECT_TRUE(driver->findByText("Product")) << text();
}

// ---- Wrapped controllers.

class Camera : public ViewController {
public:
    // The beacons this controller was given, in order, one entry for each change and not for each
    // update.
    std::vector<int> pictures;
};

// State that outlives a single evaluation. The constructor counts instances in a static, so the
// test can tell whether re-rendering made a second one.
struct CameraCoordinator {
    CameraCoordinator() { ++made; }
    static inline int made = 0;
    // Empty until the first update, so the first beacon counts as a change whatever its value.
    std::optional<int> lastBeacon;
};

// A new wrapper value is built at each evaluation of ScanScreen, so it can carry inputs but
// remember nothing. What must last between updates lives in the coordinator.
struct CameraWrapper {
    using Coordinator = CameraCoordinator;
    int beacon;
    std::shared_ptr<Log> log;
    std::shared_ptr<ViewController> makeController(WrapperContext<Coordinator>&) const {
        log->push_back("make");
        return std::make_shared<Camera>();
    }
    void updateController(ViewController& controller, WrapperContext<Coordinator>& context) const {
        log->push_back("update " + std::to_string(beacon));
        // The cast holds because makeController returns nothing but a Camera. For the beacons 1,
        // 1, 2 the comparisons are empty against 1, 1 against 1 and 1 against 2, so pictures ends
        // as 1, 2.
        if (context.coordinator->lastBeacon != beacon) static_cast<Camera&>(controller).pictures.push_back(beacon);
        context.coordinator->lastBeacon = beacon;
    }
    // Static, so there is no wrapper instance and no log to write to. The call is counted in a
    // static instead.
    static void dismantleController(ViewController&, Coordinator*) { ++dismantled; }
    static inline int dismantled = 0;
};

class Scanner : public ObservableObject {
public:
    Published<int> beacon{*this, 1};
    Published<int> frames{*this, 0};
    Published<bool> scanning{*this, true};
};

// The body reads all three published values. A change to frames forces an evaluation that leaves
// the wrapper's input alone, and scanning decides whether the wrapped controller is in the tree at
// all.
struct ScanScreen {
    ObservedObject<Scanner> scanner;
    std::shared_ptr<Log> log;
    Node body() const {
        return Column({Text("Frames " + std::to_string(scanner->frames.get())),
                       If(scanner->scanning.get(), WrappedController(CameraWrapper{scanner->beacon.get(), log}).frame(0, 0))});
    }
};

TEST_F(DeclarativeControllersTest, AWrappedControllerIsUpdatedOnEachParentEvaluationAndGoesWithItsIdentity) {
    // The counters are static and keep their values between tests in one process, so they start
    // from zero here.
    CameraCoordinator::made = 0;
    CameraWrapper::dismantled = 0;
    auto scanner = std::make_shared<Scanner>();
    auto log = std::make_shared<Log>();
    show(ScanScreen{scanner, log});
    EXPECT_EQ(*log, (Log{"make", "update 1"}));
    ASSERT_EQ(host->children().size(), 1u);
    auto camera = std::dynamic_pointer_cast<Camera>(host->children().front());
    ASSERT_TRUE(camera) << "a child of the hosting controller";
    EXPECT_TRUE(inWindow(camera)) << "still in the window at 0 x 0";
    EXPECT_EQ(camera->view()->bounds().size, (Size{0, 0}));

    scanner->frames.set(1);  // a re-render, the beacon unchanged
    driver->runUntilIdle();
    scanner->beacon.set(2);
    driver->runUntilIdle();
    // The second "update 1" comes from the frames change: the wrapper is updated on every
    // evaluation of its parent, even with equal inputs, and make is not repeated.
    EXPECT_EQ(*log, (Log{"make", "update 1", "update 1", "update 2"}));
    EXPECT_EQ(camera->pictures, (std::vector<int>{1, 2})) << "one picture per beacon change";
    EXPECT_EQ(CameraCoordinator::made, 1);

    // It can present: it is in the hierarchy of the window.
    auto product = std::make_shared<ViewController>();
    camera->present(product, true);
    driver->settle();
    // The child asks for the presentation, yet the host reports it as its own.
    EXPECT_EQ(host->presentedViewController(), product);
    product->dismiss(false);
    driver->settle();

    // The test's own strong reference has to go before the node is removed, or the weak pointer
    // could never expire.
    std::weak_ptr<ViewController> gone = camera;
    camera.reset();
    scanner->scanning.set(false);
    driver->runUntilIdle();
    EXPECT_EQ(CameraWrapper::dismantled, 1);
    EXPECT_TRUE(host->children().empty());
    EXPECT_TRUE(gone.expired()) << "released with its identity";
}

// Creates its controller up front. Copies of the struct share that pointer, so the test can still
// reach the controller after the node has taken its copy.
struct Picker {
    std::shared_ptr<ViewController> made = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> makeController(WrapperContext<NoCoordinator>&) const { return made; }
    void updateController(ViewController&, WrapperContext<NoCoordinator>&) const {}
};

TEST_F(DeclarativeControllersTest, AWrappedControllerTakesTheSizeOffered) {
    Picker picker;
    show(WrappedController(picker).frame(120, 80));
    EXPECT_EQ(picker.made->view()->bounds().size, (Size{120, 80}));
    EXPECT_EQ(picker.made->parent().get(), host.get());
}

// ---- A form's switch, toggled by the driver.

class SoundOptions : public ObservableObject {
public:
    Published<bool> sounds{*this, false};
};

struct OptionsForm {
    ObservedObject<SoundOptions> options;
    Node body() const {
        // The switch is bound straight to the model's field, with no state of its own between
        // them, so changes can travel both ways.
        return Form(Section("Options für Straße", Switch("Sounds", Binding<bool>::to(options.get(), &SoundOptions::sounds)),
                            std::string("Played with each answer")))
            .navigationTitle("Settings");
    }
};

TEST_F(DeclarativeControllersTest, AFormSwitchToggledByTheDriverWritesThroughItsBinding) {
    auto options = std::make_shared<SoundOptions>();
    show(OptionsForm{options});
    // The capitals follow Unicode and not single characters: ü becomes Ü, and ß becomes SS, so the
    // six letters of Straße turn into the seven of STRASSE.
    EXPECT_TRUE(driver->findByText("OPTIONS FÜR STRASSE")) << "the header in capitals\n" << text();
    EXPECT_TRUE(driver->findByText("Played with each answer")) << text();
    auto toggle = std::dynamic_pointer_cast<Toggle>(driver->findByClass("Toggle"));
    ASSERT_TRUE(toggle) << text();
    EXPECT_EQ(toggle->accessibilityLabel(), "Sounds");
    EXPECT_FALSE(toggle->isOn());

    // The tap goes to the view itself, and the new value must arrive in the model without further
    // help from the test.
    ASSERT_TRUE(driver->tap(toggle));
    driver->settle();
    EXPECT_TRUE(options->sounds.value());

    // The other way: the model's change shows in the switch.
    options->sounds.set(false);
    driver->settle();
    EXPECT_FALSE(toggle->isOn());
}

}  // namespace ui_declarativecontrollerstest

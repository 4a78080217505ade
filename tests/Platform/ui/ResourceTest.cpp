/*
 * Checks how scenes and layouts, registered by name as builder callbacks, become controllers and
 * views. The fixture registers a scene with two controllers and three segues, and a layout that
 * fills the outlets and action ForceUpdateViewController declares. A layout load runs its
 * callback, connects names to the owner or to objects it made, then wakes those objects but not
 * the owner. Registrations go through static calls and the scene's callback captures the fixture,
 * so they must be reset before it goes. UiLogLines collects the lines logged for whatever does not
 * fit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogLines.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/resources/SceneResource.hpp"
#include "Platform/ui/controllers/Segue.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "UITestFixture.hpp"

namespace ui_resourcetest {

using namespace platform;
using zovatest::UiLogLines;

// A view a layout makes: its own outlet, and whether it was filled when it woke.
class BannerView : public View, public OutletHolder {
public:
    // The string is the key that build.outlet() must use; a name that was not declared is logged
    // and fills nothing.
    BannerView() { declareOutlet("titleLabel", titleLabel); }
    std::string_view className() const override { return "BannerView"; }
    // Recorded at the moment of waking, because a look at the label after the load could not tell
    // which came first.
    void awakeFromNib() override { titleSetWhenAwake = !titleLabel.expired(); }
    // Weak, since the view tree owns the label; the outlet must not keep it alive once the tree is
    // gone.
    std::weak_ptr<Label> titleLabel;
    bool titleSetWhenAwake = false;
};

// Made with its plain constructor; finds its views in the layout named after its class.
class ForceUpdateViewController : public ViewController {
public:
    // The names are declared in the constructor so that they are in place before any load uses
    // this object as owner, whether through its view or by a direct call.
    ForceUpdateViewController() {
        declareOutlet("messageLabel", messageLabel);
        declareOutlet("banner", banner);
        declareOutlet("separatorViewWidthConstraint", separatorViewWidthConstraint);
        declareAction("updateTapped", [this](Object*, const Event*) { ++updates; });
    }
    // The layout is registered without the part before the dot, so finding it by class shows that
    // the lookup leaves that prefix out.
    std::string_view className() const override { return "Zova.ForceUpdateViewController"; }
    void awakeFromNib() override { ++ownerWoken; }
    std::weak_ptr<Label> messageLabel;
    std::weak_ptr<BannerView> banner;
    std::weak_ptr<LayoutConstraint> separatorViewWidthConstraint;
    int updates = 0;
    int ownerWoken = 0;
};

class SignInScreen : public ViewController {
public:
    // The log belongs to the fixture and is shared by reference, so calls to several screens land
    // in one ordered list.
    explicit SignInScreen(std::vector<std::string>& log) : log_(log) {}
    std::string_view className() const override { return "SignInScreen"; }
    bool shouldPerformSegue(const std::string& identifier, Object*) override {
        log_.push_back("should-perform " + identifier);
        return allow;
    }
    // The sender is compared with this screen, so a segue performed with a null sender would be
    // logged without the ending. The title set here later identifies the destination that was
    // prepared as the one shown.
    void prepareForSegue(Segue& segue, Object* sender) override {
        log_.push_back("prepare " + segue.identifier() + " to " + std::string(segue.destination()->className()) +
                       (sender == this ? " from me" : ""));
        segue.destination()->setTitle("prepared");
    }
    bool allow = true;

private:
    std::vector<std::string>& log_;
};

class NotProvisionedScreen : public ViewController {
public:
    std::string_view className() const override { return "NotProvisionedScreen"; }
};

class ResourceTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        SceneResource::registerScene("Main", [this](SceneResource& scene) {
            // Counts runs of this callback, which tells one shared load from a build per call.
            ++builds;
            // The scene holds a factory rather than a controller, which is what lets each call
            // return a new object.
            scene.addController("SBIDMainSignInVC", [this] { return std::make_shared<SignInScreen>(log); });
            scene.addController("SBIDNotProvisionedVC", [] { return std::make_shared<NotProvisionedScreen>(); });
            scene.setInitialIdentifier("SBIDMainSignInVC");
            scene.addSegue("SBIDMainSignInVC", "showUserNotProvisioned", "SBIDNotProvisionedVC", Segue::Kind::Show);
            // The final true asks for full screen. The next segue leaves it out and keeps the
            // automatic style.
            scene.addSegue("SBIDMainSignInVC", "presentNotProvisioned", "SBIDNotProvisionedVC", Segue::Kind::Present, true);
            scene.addSegue("SBIDMainSignInVC", "sheetNotProvisioned", "SBIDNotProvisionedVC", Segue::Kind::Present);
        });
        LayoutResource::registerLayout("ForceUpdateViewController", [](LayoutBuilder& build) {
            // The first top-level view becomes the controller's root view. Objects from make() are
            // not returned by a load, so they live on through the superview they are added to.
            auto root = build.makeTopLevel<View>();
            auto message = build.make<Label>();
            message->setText("Please update");
            root->addSubview(message);
            auto button = build.make<Button>(Button::Type::System, Rect{20, 300, 200, 44});
            button->setTitle("Update");
            root->addSubview(button);
            auto banner = build.make<BannerView>();
            auto title = build.make<Label>();
            banner->addSubview(title);
            root->addSubview(banner);
            auto separator = build.make<View>();
            // Otherwise the view's autoresizing mask would be turned into constraints of its own,
            // which could conflict with the width of 1 set below.
            separator->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(separator);
            auto width = separator->widthAnchor().constraintEqualToConstant(1);
            width->setActive(true);
            // Without a target the outlet is the owner's; the form with the banner as first
            // argument fills an outlet on an object this layout made.
            build.outlet("messageLabel", message);
            build.outlet("banner", banner);
            build.outlet("separatorViewWidthConstraint", width);
            build.outlet(banner, "titleLabel", title);
            // The action is given by name and resolved against what the owner declared, so the
            // layout needs no access to the controller's code.
            build.action(button, "updateTapped", ControlEvent::TouchUpInside);
            // A second top-level object that is not a view, so a load returns two objects although
            // only the first can be the root view.
            build.makeTopLevel<TapGesture>();
        });
    }
    void TearDown() override {
        SceneResource::reset();
        LayoutResource::reset();
        UITest::TearDown();
    }
    std::vector<std::string> log;
    int builds = 0;
};

TEST_F(ResourceTest, OneLoadOfASceneMakesAFreshControllerPerCallAndNoneForAnUnknownIdentifier) {
    UiLogLines lines;
    auto scene = SceneResource::named("Main");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(SceneResource::named("Main"), scene);
    auto first = scene->instantiateViewController("SBIDMainSignInVC");
    auto second = scene->instantiateViewController("SBIDMainSignInVC");
    EXPECT_EQ(builds, 1) << "loaded once";
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second) << "a fresh controller per call";
    EXPECT_EQ(first->sceneIdentifier(), "SBIDMainSignInVC");
    EXPECT_EQ(scene->instantiateInitialViewController()->className(), "SignInScreen");
    // Nothing is logged for the valid calls, so the two lines expected below come from the two
    // failed lookups alone.
    EXPECT_TRUE(lines.lines.empty());

    EXPECT_EQ(scene->instantiateViewController("SBIDMissingVC"), nullptr);
    EXPECT_EQ(SceneResource::named("Nowhere"), nullptr);
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"scene Main makes no controller with identifier SBIDMissingVC",
                                                     "no scene resource named Nowhere"}));
}

TEST_F(ResourceTest, ASegueAsksShouldPerformThenPreparesWithItsDestinationThenShowsIt) {
    auto signIn = std::static_pointer_cast<SignInScreen>(SceneResource::named("Main")->instantiateInitialViewController());
    // The show segue pushes only when there is a navigation controller around its source.
    auto navigation = NavigationController::withRoot(signIn);
    window->setRootViewController(navigation);
    driver->runUntilIdle();

    signIn->allow = false;
    signIn->performSegue("showUserNotProvisioned", signIn);
    // A refusal ends the segue before prepareForSegue, so the question is the only entry.
    EXPECT_EQ(log, (std::vector<std::string>{"should-perform showUserNotProvisioned"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "refused";

    log.clear();
    signIn->allow = true;
    signIn->performSegue("showUserNotProvisioned", signIn);
    // Compared before any time passes: asking and preparing both happen inside performSegue().
    EXPECT_EQ(log, (std::vector<std::string>{"should-perform showUserNotProvisioned",
                                             "prepare showUserNotProvisioned to NotProvisionedScreen from me"}));
    // Gives the push time to finish before the stack is read.
    advance(1);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController()->className(), "NotProvisionedScreen");
    EXPECT_EQ(navigation->topViewController()->title(), "prepared") << "the prepared destination is the one shown";

    UiLogLines lines;
    log.clear();
    signIn->performSegue("showNowhere", nullptr);
    EXPECT_TRUE(log.empty()) << "an unknown segue asks nothing";
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"no segue showNowhere from SignInScreen"}));
}

// A present segue presents its prepared destination, full screen when it says so, else as the
// sheet; a show segue without a navigation controller presents too.
TEST_F(ResourceTest, APresentSeguePresentsInItsStyle) {
    struct Case {
        const char* segue;
        ViewController::ModalPresentationStyle style;
    } cases[] = {{"presentNotProvisioned", ViewController::ModalPresentationStyle::FullScreen},
                 {"sheetNotProvisioned", ViewController::ModalPresentationStyle::Automatic},
                 {"showUserNotProvisioned", ViewController::ModalPresentationStyle::Automatic}};
    for (const Case& c : cases) {
        // Each case gets its own source controller, so no presentation from the case before can
        // satisfy the check.
        auto signIn = std::static_pointer_cast<SignInScreen>(SceneResource::named("Main")->instantiateInitialViewController());
        window->setRootViewController(signIn);
        driver->runUntilIdle();
        signIn->performSegue(c.segue, signIn);
        advance(1);
        auto presented = signIn->presentedViewController();
        ASSERT_NE(presented, nullptr) << c.segue;
        EXPECT_EQ(presented->className(), "NotProvisionedScreen") << c.segue;
        EXPECT_EQ(presented->title(), "prepared") << c.segue;
        EXPECT_EQ(presented->modalPresentationStyle(), c.style) << c.segue;
        // The dismissal is finished before the next case replaces the root controller.
        signIn->dismiss(false);
        driver->runUntilIdle();
    }
}

TEST_F(ResourceTest, AControllerFindsTheLayoutNamedAfterItsClassWithOutletsActionsAndAwakening) {
    auto controller = std::make_shared<ForceUpdateViewController>();
    // Nothing here loads the layout explicitly; it is loaded because the window needs the
    // controller's view.
    window->setRootViewController(controller);
    driver->runUntilIdle();

    auto message = controller->messageLabel.lock();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "Please update");
    EXPECT_EQ(message->superview(), controller->view()) << "the first top-level view is the root view";
    auto constraint = controller->separatorViewWidthConstraint.lock();
    ASSERT_NE(constraint, nullptr);
    EXPECT_EQ(constraint->constant(), 1);
    auto banner = controller->banner.lock();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->titleSetWhenAwake) << "awakeFromNib comes after the outlets";
    EXPECT_EQ(controller->ownerWoken, 0) << "the owner is not one of the objects made";

    // Tapping by title exercises the wiring from touch to named action, where calling the handler
    // directly would prove nothing about it.
    ASSERT_TRUE(driver->tap(driver->findByText("Update"))) << driver->lastFailure();
    EXPECT_EQ(controller->updates, 1) << "the named action is wired";
}

TEST_F(ResourceTest, ALoadGivesTheTopLevelObjectsInOrderAndLogsWhatDoesNotFit) {
    auto owner = std::make_shared<ForceUpdateViewController>();
    auto objects = LayoutResource::load("ForceUpdateViewController", owner);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->className(), "View");
    EXPECT_EQ(objects[1]->className(), "TapGesture");
    ASSERT_FALSE(owner->messageLabel.expired());
    driver->runUntilIdle();
    // The returned vector is what still holds the tree; clearing it releases the root view and
    // with it the label and banner.
    objects.clear();
    EXPECT_TRUE(owner->messageLabel.expired()) << "outlets hold weakly: the views go with the top-level objects";
    EXPECT_TRUE(owner->banner.expired());

    UiLogLines lines;
    // Two misfits in one layout: a declared outlet offered the wrong type, then a name never
    // declared. The first does not stop the second from being tried, and each logs its own line.
    LayoutResource::registerLayout("Mismatch", [](LayoutBuilder& build) {
        build.outlet("messageLabel", build.makeTopLevel<Button>());
        build.outlet("noSuchOutlet", build.make<Label>());
    });
    auto fresh = std::make_shared<ForceUpdateViewController>();
    // Keeping the result alive matters: the button still exists, so the empty outlet below means
    // it was refused, not that it has expired.
    auto held = LayoutResource::load("Mismatch", fresh);
    EXPECT_EQ(fresh->messageLabel.lock(), nullptr) << "a button does not fill a label outlet";
    EXPECT_EQ(lines.lines, (std::vector<std::string>{
                               "layout Mismatch: outlet messageLabel of Zova.ForceUpdateViewController does not take a Button",
                               "layout Mismatch: outlet noSuchOutlet of Zova.ForceUpdateViewController does not take a Label"}));
    lines.lines.clear();
    EXPECT_TRUE(LayoutResource::load("Nowhere", owner).empty());
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"no layout resource named Nowhere"}));
}

TEST_F(ResourceTest, AResourceThatAsksForItselfEndsWithOneLogLine) {
    UiLogLines lines;
    // While the scene is being built a request for it returns null instead of recursing, and the
    // outer build still finishes.
    SceneResource::registerScene("Loop", [](SceneResource& scene) {
        EXPECT_EQ(SceneResource::named("Loop"), nullptr);
        scene.setInitialIdentifier("x");
    });
    EXPECT_NE(SceneResource::named("Loop"), nullptr) << "the outer build completes";
    int loads = 0;
    // This layout loads itself without an end of its own. Sixteen callbacks run, the seventeenth
    // load is refused with one line, and the outermost load still returns its single view.
    LayoutResource::registerLayout("Mirror", [&](LayoutBuilder& build) {
        ++loads;
        build.makeTopLevel<View>();
        (void)LayoutResource::load("Mirror", nullptr);
    });
    EXPECT_EQ(LayoutResource::load("Mirror", nullptr).size(), 1u);
    EXPECT_EQ(loads, 16);
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"scene resource Loop asked for itself while it is being built",
                                                     "layout Mirror not loaded: layouts nested 16 deep"}));
}

TEST_F(ResourceTest, AViewWithALayoutOfItsOwnLoadsItWithItselfAsOwner) {
    LayoutResource::registerLayout("BannerView", [](LayoutBuilder& build) {
        auto contents = build.makeTopLevel<View>();
        auto title = build.make<Label>();
        title->setText("Level up");
        contents->addSubview(title);
        build.outlet("titleLabel", title);
    });
    auto banner = add<BannerView>(window, {0, 100, 300, 60});
    // The layout is looked up by the view's class name; the plain View at the end has none
    // registered, so the same call returns false for it.
    ASSERT_TRUE(LayoutResource::loadContents(banner));
    ASSERT_NE(banner->titleLabel.lock(), nullptr);
    EXPECT_EQ(banner->titleLabel.lock()->text(), "Level up");
    ASSERT_EQ(banner->subviews().size(), 1u);
    // The loaded root becomes a subview filling its owner: for a 300 by 60 banner its frame starts
    // at the banner's own origin, not at y 100.
    EXPECT_EQ(banner->subviews()[0]->frame(), banner->bounds());
    // The label is set by now, so false here means that awakeFromNib did not run, unlike for a
    // banner that a layout makes itself.
    EXPECT_FALSE(banner->titleSetWhenAwake) << "the owner does not wake";
    EXPECT_FALSE(LayoutResource::loadContents(add<View>(window, {0, 0, 10, 10})));
}

}  // namespace ui_resourcetest

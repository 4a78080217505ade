/*
 * Exercises view layout, autoresizing, safe areas, traits, tint and the application's life cycle
 * against one simulated window. The tests take window, driver and app from the shared fixture, put
 * views in with add, change something through the driver or a view, and read back what the views,
 * the device and the scene report. Small subclasses record the callbacks they hear, and several
 * tests clear those records after their setup, so that only the change under test is counted.
 * Requested layout waits for the run loop, so a test drains the loop between such a request and
 * its check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/runtime/Cache.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "UITestFixture.hpp"

namespace ui_layouttest {

using namespace platform;

// Leaves its own geometry alone, so a request for layout costs it one call and no further round.
class CountingView : public View {
public:
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
};

// Grows once to fit: the next round sees it settled (a label that reshapes once).
class ReshapingView : public View {
public:
    int layouts = 0;
    void layoutSubviews() override {
        ++layouts;
        // The guard is what lets the pass end. From a height of 20 the first call sets 60, which
        // brings a second round; that round finds 60, changes nothing, and the count stays at 2.
        if (bounds().size.height < 60) setBounds({0, 0, bounds().size.width, 60});
    }
};

// Invalidates itself from inside its own layout, so each round leaves work for the next and no
// pass over it can settle.
class EndlessView : public View {
public:
    void layoutSubviews() override { setNeedsLayout(); }
};

using LayoutTest = UITest;

TEST_F(LayoutTest, LayoutRunsOncePerTurnAndSettlesAResizeInTheSamePass) {
    auto view = add<CountingView>(window, {0, 0, 100, 100});
    // Adding the view can ask for layout by itself; that has to run before the counter is reset,
    // or it would be mixed up with the requests below.
    driver->runUntilIdle();
    view->layouts = 0;
    view->setNeedsLayout();
    view->setNeedsLayout();
    view->setNeedsLayout();
    EXPECT_EQ(view->layouts, 0) << "nothing until the turn ends";
    // One drain is one turn, and the three requests above collapse into a single call.
    RunLoop::main().drainOnce();
    EXPECT_EQ(view->layouts, 1);
    // A second turn with no new request must not lay out again, which shows that the first pass
    // left nothing pending.
    RunLoop::main().drainOnce();
    EXPECT_EQ(view->layouts, 1);

    auto reshaping = add<ReshapingView>(window, {0, 0, 100, 20});
    RunLoop::main().drainOnce();
    EXPECT_EQ(reshaping->layouts, 2) << "laid out again in the same pass after it resized itself";
    EXPECT_EQ(reshaping->bounds().size.height, 60);

    // This view has no superview and no turn of the loop runs, so the one call can come only from
    // layoutIfNeeded itself.
    auto detached = std::make_shared<CountingView>();
    detached->layoutIfNeeded();
    EXPECT_EQ(detached->layouts, 1) << "layoutIfNeeded runs at once, also outside a window";
}

using LayoutDeathTest = UITest;

TEST_F(LayoutDeathTest, EndlessInvalidationAborts) {
#ifdef NDEBUG
    // Skipping returns from the test body, so in these builds the endless view is never created.
    GTEST_SKIP() << "layout misuse is fatal only in builds without NDEBUG; here it is logged";
#endif
    // In this style the child process starts the test binary again and runs this test from its
    // beginning up to the death statement, instead of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = add<EndlessView>(window, {0, 0, 10, 10});
    // The statement runs, and aborts, in the child process only. The text is matched as a regular
    // expression against what the child wrote to its error output.
    EXPECT_DEATH(view->layoutIfNeeded(), "layout did not settle after 100 rounds: a View keeps asking");
    // In the parent process the view was never laid out and still hangs in the window. It is taken
    // out so that no later pass over the window meets the same endless loop.
    view->removeFromSuperview();
}

TEST_F(LayoutTest, AutoresizingFollowsTheSuperviewsNewSize) {
    struct Case {
        unsigned mask;
        Rect expected;
    };
    using namespace AutoresizingMask;
    // The parent grows from 200 to 300, so each axis has 100 points to give away. Flexible sizes
    // take all of it: 100 by 50 becomes 200 by 150. A flexible left margin alone moves x from 10
    // to 110. Flexible top and bottom margins share it in proportion to their old sizes, 20 and
    // 130, so the top gains 100 * 20 / 150, about 13.3, and y ends near 33.3.
    const std::vector<Case> cases = {
        {None, {10, 20, 100, 50}},
        {FlexibleWidth | FlexibleHeight, {10, 20, 200, 150}},
        {FlexibleLeftMargin, {110, 20, 100, 50}},
        {FlexibleTopMargin | FlexibleBottomMargin, {10, 20 + 100 * 20.0 / 150, 100, 50}},
    };
    for (auto& c : cases) {
        // Each case builds its own pair, because the resize below changes both frames for good.
        auto parent = add<View>(window, {0, 0, 200, 200});
        auto child = add<View>(parent, {10, 20, 100, 50});
        // The mask has to be in place before the parent is resized, since that resize is what
        // applies it.
        child->setAutoresizingMask(c.mask);
        parent->setFrame({0, 0, 300, 300});
        EXPECT_EQ(child->frame(), c.expected) << "mask " << c.mask;
        parent->removeFromSuperview();
    }
}

TEST_F(LayoutTest, SafeAreaIsThePartOfTheWindowsInsetsAViewOverlaps) {
    auto top = add<View>(window, {0, 0, 375, 100});
    auto middle = add<View>(window, {0, 300, 375, 100});
    // The view ends at 700 + 112 = 812, the window's bottom edge, so it covers the whole 34-point
    // strip there. The top view covers the 44-point strip, and the middle one, from 300 to 400,
    // touches neither.
    auto bottom = add<View>(window, {0, 700, 375, 112});
    EXPECT_EQ(window->safeAreaInsets(), (EdgeInsets{44, 0, 34, 0}));
    EXPECT_EQ(top->safeAreaInsets(), (EdgeInsets{44, 0, 0, 0}));
    EXPECT_EQ(middle->safeAreaInsets(), (EdgeInsets{}));
    EXPECT_EQ(bottom->safeAreaInsets(), (EdgeInsets{0, 0, 34, 0}));
}

class TraitRecorder : public View {
public:
    // One entry for each callback, holding the traits from before the change. The size therefore
    // counts the calls, while the new traits are read from the view.
    std::vector<TraitCollection> previous;
    void traitCollectionDidChange(const TraitCollection& before) override { previous.push_back(before); }
};

TEST_F(LayoutTest, RotatingThePhoneDeliversLandscapeTraitsOnceToEachView) {
    auto outer = add<TraitRecorder>(window, {0, 0, 100, 100});
    auto inner = add<TraitRecorder>(outer, {0, 0, 50, 50});
    // Traits may already have been delivered while the views were added; only those from the
    // rotation should count.
    outer->previous.clear();
    inner->previous.clear();
    // This is a copy, so it still holds the portrait traits when it is compared after the
    // rotation.
    auto portrait = inner->traitCollection();
    EXPECT_EQ(portrait.verticalSizeClass, SizeClass::Regular);

    driver->rotate(InterfaceOrientation::LandscapeLeft);
    // Width and height trade places. The 44-point inset moves from the top to both sides, the top
    // becomes 0, and the bottom shrinks from 34 to 21.
    EXPECT_EQ(window->frame(), (Rect{0, 0, 812, 375}));
    EXPECT_EQ(window->safeAreaInsets(), (EdgeInsets{0, 44, 21, 44}));
    EXPECT_EQ(inner->traitCollection().verticalSizeClass, SizeClass::Compact);
    EXPECT_EQ(inner->traitCollection().horizontalSizeClass, SizeClass::Compact);
    // One entry in each, although the views are nested: the inner view must not hear the change a
    // second time through the outer one. The sizes are asserted because the first element is read
    // next.
    ASSERT_EQ(outer->previous.size(), 1u);
    ASSERT_EQ(inner->previous.size(), 1u);
    EXPECT_EQ(inner->previous[0], portrait) << "called with the traits from before";
    EXPECT_EQ(Device::current().orientation(), Device::Orientation::LandscapeLeft);
    // The same rotation has to show in the device, the scene and the window alike, so each is
    // asked separately.
    auto scene = app->connectedScene();
    EXPECT_EQ(scene->interfaceOrientation(), InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(scene->screenBounds(), (Rect{0, 0, 812, 375}));
    EXPECT_EQ(scene->windows(), (std::vector<std::shared_ptr<Window>>{window}));
}

TEST_F(LayoutTest, AnOverriddenAppearanceIgnoresTheUsersChange) {
    auto plain = add<TraitRecorder>(window, {0, 0, 100, 100});
    auto overridden = add<TraitRecorder>(window, {0, 100, 100, 100});
    // Set before the records are cleared, so that a callback caused by the override itself is not
    // counted against the user's change.
    overridden->setOverrideUserInterfaceStyle(UserInterfaceStyle::Light);
    plain->previous.clear();
    overridden->previous.clear();

    driver->setAppearance(UserInterfaceStyle::Dark);
    EXPECT_EQ(plain->traitCollection().userInterfaceStyle, UserInterfaceStyle::Dark);
    EXPECT_EQ(plain->previous.size(), 1u);
    // The override keeps this view's style at Light, so nothing changed from its point of view and
    // it hears nothing.
    EXPECT_EQ(overridden->previous.size(), 0u);
    EXPECT_EQ(overridden->traitCollection().userInterfaceStyle, UserInterfaceStyle::Light);
}

TEST_F(LayoutTest, TextSizeAndBoldTextReachTheTraitsAndTheCategoryChangeIsBroadcast) {
    auto view = add<TraitRecorder>(window, {0, 0, 100, 100});
    // Declared before the observation, whose callback holds a reference to it: locals are
    // destroyed in reverse order, so the counter outlives the observation.
    int posts = 0;
    auto observation = NotificationCenter::defaultCenter().observe(
        Application::ContentSizeCategoryDidChangeNotification, nullptr, nullptr, [&](const Notification&) { ++posts; });
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(view->traitCollection().preferredContentSizeCategory, ContentSizeCategory::AccessibilityLarge);
    EXPECT_TRUE(isAccessibilityCategory(view->traitCollection().preferredContentSizeCategory));
    // The largest of the ordinary categories still does not count as an accessibility one, which
    // pins the lower side of that boundary.
    EXPECT_FALSE(isAccessibilityCategory(ContentSizeCategory::ExtraExtraExtraLarge));

    driver->setBoldText(true);
    EXPECT_EQ(view->traitCollection().legibilityWeight, LegibilityWeight::Bold);
    EXPECT_EQ(posts, 1) << "bold text has no broadcast of its own";
}

TEST_F(LayoutTest, ProfilesWriteTheDeviceFactsAndSizeClassesFollowTheWindowWidth) {
    driver->applyProfile(DeviceProfile::tablet12_9());
    EXPECT_EQ(Device::current().mainScreenSize(), (Device::ScreenSize{1024, 1366}));
    EXPECT_EQ(Device::current().mainScreenScale(), 2);
    EXPECT_EQ(Device::current().idiom(), Device::Idiom::Tablet);
    EXPECT_EQ(window->traitCollection().horizontalSizeClass, SizeClass::Regular);

    struct Case {
        double width;
        SizeClass expected;
    };
    // The widths sit on both sides of the boundary: 678 is still regular, while 677.5, half a
    // point less, is already compact. The class follows the window, since the device stays a
    // tablet throughout.
    for (auto c : {Case{678, SizeClass::Regular}, Case{677.5, SizeClass::Compact}, Case{375, SizeClass::Compact}}) {
        driver->resizeWindow({c.width, 1366});
        EXPECT_EQ(window->traitCollection().horizontalSizeClass, c.expected) << c.width;
        EXPECT_EQ(window->bounds().size.width, c.width) << "exact points, narrower than the screen";
    }
    // Narrowing the window must leave the screen's own width at the 1024 of the profile.
    EXPECT_EQ(app->screenBounds().width(), 1024);
}

TEST_F(LayoutTest, TintIsInheritedDimmedAndAnnouncedWhereItChanges) {
    struct TintRecorder : View {
        int changes = 0;
        void tintColorDidChange() override { ++changes; }
    };
    auto parent = add<TintRecorder>(window, {0, 0, 100, 100});
    auto child = add<TintRecorder>(parent, {0, 0, 10, 10});
    auto ownTint = add<TintRecorder>(parent, {0, 0, 10, 10});
    ownTint->setTintColor(Color::red());
    // Setting its own tint was already a change to announce; the count starts again for what the
    // parent does.
    ownTint->changes = 0;

    parent->setTintColor(Color::green());
    EXPECT_EQ(child->tintColor(), Color::green());
    EXPECT_EQ(child->changes, 1);
    EXPECT_EQ(ownTint->changes, 0) << "its own tint did not change";

    // The mode is inherited even where the tint is not. The view with its own red kept its colour
    // when the parent turned green, but dimming changes the colour it answers, so it announces for
    // the first time.
    parent->setTintAdjustmentMode(TintAdjustmentMode::Dimmed);
    EXPECT_EQ(child->tintAdjustmentMode(), TintAdjustmentMode::Dimmed);
    EXPECT_EQ(child->tintColor().r, child->tintColor().g) << "dimmed is grey";
    EXPECT_EQ(ownTint->changes, 1);
}

// The tint is handed down a subtree in one pass: what each view announces must be what it then
// answers, through explicit modes, own tints and dimming at every depth, and views moved between
// branches.
TEST_F(LayoutTest, EveryViewAnnouncesTheTintItAnswersAfterChangesAnywhereInTheTree) {
    // Keeps the history of announced colours, so that the last one can be compared with the
    // present answer and neighbours can be checked for repeats.
    struct TintRecorder : View {
        // Every tint it announced, in order: a view announces only what changed.
        std::vector<Color> announced;
        // Run once from the next announcement: a view that reacts by changing the tree.
        std::function<void()> onAnnounce;
        void tintColorDidChange() override {
            // Recorded before the reaction runs, so that announcements caused by the reaction land
            // behind this one and the last entry is the latest.
            announced.push_back(tintColor());
            // The hook is emptied before it is called. A reaction that changes the tree can bring
            // this same view back here, and it then finds no hook instead of running the reaction
            // again.
            if (auto reaction = std::exchange(onAnnounce, nullptr)) reaction();
        }
    };
    auto root = add<TintRecorder>(window, {0, 0, 300, 300});
    auto left = add<TintRecorder>(root, {0, 0, 100, 100});
    auto right = add<TintRecorder>(root, {100, 0, 100, 100});
    auto leftChild = add<TintRecorder>(left, {0, 0, 10, 10});
    auto leftGrandchild = add<TintRecorder>(leftChild, {0, 0, 5, 5});
    auto rightChild = add<TintRecorder>(right, {0, 0, 10, 10});
    // The order gives the view numbers in the failure messages: 0 is the root, 5 is rightChild.
    // The list stays the same when views move between branches.
    const std::vector<std::shared_ptr<TintRecorder>> all = {root, left, right, leftChild, leftGrandchild, rightChild};
    struct Step {
        const char* name;
        std::function<void()> change;
    };
    // The steps build on each other: each one starts from the tree, tints and modes that the one
    // before it left. The leaf moved to the right branch, for example, stays there to the end. The
    // first step must reach the whole tree, because the checks after it expect an announcement
    // from each view.
    const std::vector<Step> steps = {
        {"a tint at the root", [&] { root->setTintColor(Color::green()); }},
        {"an own tint in the middle", [&] { leftChild->setTintColor(Color::red()); }},
        {"the root dimmed", [&] { root->setTintAdjustmentMode(TintAdjustmentMode::Dimmed); }},
        {"one branch back to normal under a dimmed root", [&] { left->setTintAdjustmentMode(TintAdjustmentMode::Normal); }},
        {"dimmed again below it", [&] { leftChild->setTintAdjustmentMode(TintAdjustmentMode::Dimmed); }},
        {"the middle tint gone", [&] { leftChild->setTintColor(std::nullopt); }},
        {"a leaf moved out of the dimmed branch", [&] { right->addSubview(leftGrandchild); }},
        {"the root's tint gone", [&] { root->setTintColor(std::nullopt); }},
        {"the root normal", [&] { root->setTintAdjustmentMode(TintAdjustmentMode::Automatic); }},
        // Reactions in the middle of a pass: what the pass was handing down is stale after them.
        {"a tint whose announcement dims the root",
         [&] {
             // The root first announces blue and then dims itself before that announcement
             // returns, so its descendants have to end on the dimmed colour and not on the blue
             // that was on its way to them.
             root->onAnnounce = [&] { root->setTintAdjustmentMode(TintAdjustmentMode::Dimmed); };
             root->setTintColor(Color::blue());
         }},
        {"an announcement that moves a sibling under the dimmed branch",
         [&] {
             // The modes are arranged before the hook is set. Turning left from Normal to Dimmed
             // is itself announced, and would use up the one reaction too early.
             leftChild->setTintAdjustmentMode(TintAdjustmentMode::Automatic);
             left->setTintAdjustmentMode(TintAdjustmentMode::Dimmed);
             root->setTintAdjustmentMode(TintAdjustmentMode::Automatic);
             // rightChild changes its parent while the tint is being handed down, and must end on
             // the dimmed colour of its new branch.
             left->onAnnounce = [&] { leftChild->addSubview(rightChild); };
             root->setTintColor(Color::red());
         }},
        {"an announcement that gives the parent back its normal mode",
         [&] {
             // The reaction comes from a child and changes its parent, which has already announced
             // its dimmed colour in this pass and so has to announce again.
             leftChild->onAnnounce = [&] { left->setTintAdjustmentMode(TintAdjustmentMode::Normal); };
             root->setTintColor(Color::green());
         }},
        {"all back to what the window gives",
         [&] {
             // Only this view goes back to its earlier parent; leftGrandchild stays under the
             // right branch.
             right->addSubview(rightChild);
             for (const auto& view : all) view->setTintAdjustmentMode(TintAdjustmentMode::Automatic);
             // Comes after the loop that sets each mode to Automatic, so that one view is left
             // dimmed for the checks at the end.
             leftChild->setTintAdjustmentMode(TintAdjustmentMode::Dimmed);
             root->setTintColor(std::nullopt);
         }},
    };
    for (const auto& step : steps) {
        step.change();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const auto& view = all[i];
            // Asserted, since the next check reads the last element, which an empty list does not
            // have.
            ASSERT_FALSE(view->announced.empty()) << step.name << ", view " << i << " never announced a tint";
            EXPECT_EQ(view->announced.back(), view->tintColor()) << step.name << ", view " << i;
            for (std::size_t n = 1; n < view->announced.size(); ++n)
                EXPECT_NE(view->announced[n], view->announced[n - 1]) << step.name << ", view " << i << " announced one tint twice";
        }
    }
    // Back to the window's tint everywhere but the branch still dimmed on its own.
    for (const auto& view : {root, left, right, rightChild, leftGrandchild}) EXPECT_EQ(view->tintColor(), window->tintColor());
    // leftChild is missing from the list above because its own mode is still Dimmed: it answers a
    // grey instead of the window's tint.
    const Color grey = leftChild->tintColor();
    EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b) << "dimmed is grey";
}

using LifecycleTest = UITest;

TEST_F(LifecycleTest, SuspendPostsResignThenBackgroundAndAMemoryWarningEmptiesCaches) {
    ASSERT_TRUE(app->launch());
    ASSERT_EQ(app->applicationState(), Application::State::Active);
    // Names are stored in the order they arrive, so the comparisons pin the sequence as well. The
    // loop is not run before them, so the posts must have been made by the time each call returns.
    std::vector<std::string> posts;
    auto observation = NotificationCenter::defaultCenter().observe("", app.get(), nullptr,
                                                                   [&](const Notification& n) { posts.push_back(n.name); });
    app->suspend();
    EXPECT_EQ(posts, (std::vector<std::string>{Application::WillResignActiveNotification,
                                               Application::DidEnterBackgroundNotification}));
    EXPECT_EQ(app->applicationState(), Application::State::Background);

    posts.clear();
    // Coming from the background, this one call also passes through the foreground step, which is
    // why three notifications are expected.
    app->becomeActive();
    EXPECT_EQ(posts, (std::vector<std::string>{Application::WillEnterForegroundNotification,
                                               Application::WillBecomeActiveNotification,
                                               Application::DidBecomeActiveNotification}));

    Cache cache;
    cache.setObject(1, "a");
    app->receiveMemoryWarning();
    EXPECT_EQ(cache.count(), 0u) << "the existing low-memory broadcast";
}

// The process has one application state: the installed application writes it, another object
// does not, and with none installed the process counts as active again.
TEST_F(LifecycleTest, TheInstalledApplicationOwnsTheProcessState) {
    using platform::ApplicationState;
    EXPECT_EQ(ApplicationState::current(), ApplicationState::State::Inactive) << "installed before launch";
    ASSERT_TRUE(app->launch());
    EXPECT_EQ(ApplicationState::current(), ApplicationState::State::Active);
    app->suspend();
    EXPECT_EQ(ApplicationState::current(), ApplicationState::State::Background);

    // A second application that launches would turn the state to Active if it could write it; the
    // state stays at Background.
    auto other = std::make_shared<Application>();
    (void)other->launch();
    EXPECT_EQ(ApplicationState::current(), ApplicationState::State::Background) << "not the installed one";
    // Entering the foreground ends at Inactive. Becoming active is a step of its own.
    app->enterForeground();
    EXPECT_EQ(ApplicationState::current(), ApplicationState::State::Inactive);

    Application::setShared(nullptr);
    EXPECT_EQ(ApplicationState::current(), ApplicationState::State::Active);
    // The object still lives and changes its own state here, but none of it may reach the process
    // state any more.
    app->becomeActive();
    app->suspend();
    EXPECT_EQ(ApplicationState::current(), ApplicationState::State::Active) << "no longer installed";
}

TEST_F(LifecycleTest, OrientationNumbersMasksAndTheBadge) {
    EXPECT_EQ(static_cast<int>(InterfaceOrientation::Unknown), 0);
    EXPECT_EQ(maskOf(InterfaceOrientation::Portrait), 2u);
    // 30 is 2 + 4 + 8 + 16, four orientations with the lowest bit clear; portrait is the 2.
    EXPECT_EQ(app->supportedInterfaceOrientations(*window), 30u);
    EXPECT_EQ(InterfaceOrientationMask::All, 30u);
    EXPECT_EQ(Application::screenCount(), 1);
    app->setApplicationIconBadgeNumber(5);
    EXPECT_EQ(app->applicationIconBadgeNumber(), 5);
    // A negative count is stored as 0, not kept and not ignored, or the 5 would still be there.
    app->setApplicationIconBadgeNumber(-1);
    EXPECT_EQ(app->applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(app->canOpenURL("https://example.com")) << "nothing installed to open addresses";
    Application::externalCanOpenHook().install([](const std::string& url) { return url.starts_with("https:"); });
    EXPECT_TRUE(app->canOpenURL("https://example.com"));
    // The hook is reached through a static function, so what is installed there would otherwise
    // last into later tests.
    Application::externalCanOpenHook().reset();
}

class URLApplication : public Application {
public:
    std::vector<std::string> opened;
    bool openURLInApp(const std::string& url, const Value& options) override {
        // The option may be absent, in which case the address is recorded without a sender; one
        // that holds no text gives an empty name.
        auto* info = options.find("sourceApplication");
        opened.push_back(url + (info ? " from " + info->textValue().value_or("") : std::string()));
        return true;
    }
};

class PortraitOnly : public Application {
public:
    unsigned supportedInterfaceOrientations(const Window&) const override { return InterfaceOrientationMask::Portrait; }
};

TEST_F(LifecycleTest, RotationAsksTheApplicationWhichOrientationsItSupports) {
    // Takes the place of the fixture's application, so that the rotation puts its question to this
    // one.
    install(std::make_shared<PortraitOnly>());
    EXPECT_FALSE(driver->rotate(InterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(app->interfaceOrientation(), InterfaceOrientation::Portrait);
    // Turning to the orientation it already has is still a success, so the refusal above comes
    // from the mask and not from rotating as such.
    EXPECT_TRUE(driver->rotate(InterfaceOrientation::Portrait));
}

TEST_F(LifecycleTest, URLsComeInThroughTheDelegateAndGoOutThroughTheOpener) {
    auto urlApp = std::make_shared<URLApplication>();
    // Has to come before the launch, which is what delivers the address to openURLInApp.
    install(urlApp);
    ASSERT_TRUE(urlApp->launch({.url = "zova://learn/42", .remoteNotification = std::nullopt, .sourceApplication = "com.example.mail"}));
    EXPECT_EQ(urlApp->opened, (std::vector<std::string>{"zova://learn/42 from com.example.mail"}));

    std::vector<std::string> handed;
    Application::externalOpenerHook().install([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    // Empty means the completion has not run yet, which a plain bool could not tell from a
    // failure. The first check below tests for that emptiness.
    std::optional<bool> success;
    urlApp->openURL("https://example.com/help", [&](bool ok) { success = ok; });
    EXPECT_FALSE(success) << "the completion comes on the main queue";
    driver->runUntilIdle();
    EXPECT_EQ(success, true);
    EXPECT_EQ(handed, (std::vector<std::string>{"https://example.com/help"}));
    // With the opener gone the same call must report false. The variable still holds true from
    // before, so the completion has to run again to change it. This also drops the callback's
    // reference to the local list.
    Application::externalOpenerHook().reset();
    urlApp->openURL("https://example.com/help", [&](bool ok) { success = ok; });
    driver->runUntilIdle();
    EXPECT_EQ(success, false) << "nothing to open it with";
}

}  // namespace ui_layouttest

/*
 * Tests the accessibility layer: the log of posts and the focus, activation and custom actions
 * through the test driver, the escape gesture, the broadcasts sent when settings change, and the
 * order in which elements are listed. The tests build small view trees in the fixture's window and
 * act through the driver or the shared Accessibility object. That object holds the posts, the
 * focused element and the settings, so one step of a test depends on what earlier steps left
 * there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "UITestFixture.hpp"

namespace ui_accessibilitytest {

using namespace platform;

using AccessibilityTest = UITest;
using Kind = Accessibility::PostKind;

TEST_F(AccessibilityTest, PostsAreRecordedInOrderAndTheFocusFollowsAScreenChange) {
    auto& ax = Accessibility::shared();
    auto first = add<Label>(window, {0, 100, 100, 20});
    first->setText("First");
    auto second = add<Label>(window, {0, 200, 100, 20});
    second->setText("Second");

    ax.announce("Saved");
    // Moves the clock between the first two posts, so that their recorded times differ by exactly
    // 1.
    advance(1);
    ax.post(Kind::LayoutChanged, second);
    // Names no element, so the focus goes to the first one in the window, even though the post
    // before it named second.
    ax.post(Kind::ScreenChanged);
    ASSERT_EQ(ax.posts().size(), 3u);
    EXPECT_EQ(ax.posts()[0].kind, Kind::Announcement);
    EXPECT_EQ(ax.posts()[0].text, "Saved");
    // A post refers to its element weakly, so the log does not keep a removed view alive and lock
    // may give null.
    EXPECT_EQ(ax.posts()[1].element.lock(), second);
    EXPECT_EQ(ax.posts()[1].time - ax.posts()[0].time, 1);
    EXPECT_EQ(ax.focusedElement(), first) << "no argument: the first element";

    ax.post(Kind::ScreenChanged, second);
    EXPECT_EQ(ax.focusedElement(), second);
    ax.clearPosts();
    EXPECT_TRUE(ax.posts().empty());
}

TEST_F(AccessibilityTest, TheDriverActivatesByLabelAndRunsCustomActionsByName) {
    auto button = add<Button>(window, {0, 100, 100, 44});
    button->setTitle("Save");
    int saves = 0;
    button->addTarget(nullptr, Action("save", [&](Object*, const Event*) { ++saves; }), ControlEvent::TouchUpInside);
    auto found = driver->findByLabel("Save");
    // No accessibility label was set: the button is found by its title.
    ASSERT_EQ(found, button) << driver->lastFailure();
    EXPECT_TRUE(driver->activate(found));
    EXPECT_EQ(saves, 1);

    std::vector<std::string> ran;
    auto cell = add<View>(window, {0, 200, 375, 60});
    cell->setIsAccessibilityElement(true);
    cell->setAccessibilityLabel("Lesson");
    cell->setAccessibilityCustomActions({{"Delete", [&] { ran.push_back("Delete"); return true; }},
                                         {"Share", [&] { ran.push_back("Share"); return false; }}});
    EXPECT_TRUE(driver->performCustomAction(cell, "Delete"));
    // The result is the handler's own answer, so false does not mean that the action was not run;
    // ran below lists Share as well. An unknown name also gives false but runs nothing.
    EXPECT_FALSE(driver->performCustomAction(cell, "Share")) << "its handler answered false";
    EXPECT_FALSE(driver->performCustomAction(cell, "Missing"));
    EXPECT_EQ(ran, (std::vector<std::string>{"Delete", "Share"}));
}

// The gesture starts at the focused element and climbs through its parents until one answers true.
// Here the label passes it to middle, which counts it and declines, and then outer takes it.
TEST_F(AccessibilityTest, EscapeWalksUpToTheFirstElementThatHandlesIt) {
    struct Escaping : View {
        int escapes = 0;
        bool answer = true;
        bool accessibilityPerformEscape() override {
            ++escapes;
            return answer;
        }
    };
    auto outer = add<Escaping>(window, {0, 100, 375, 300});
    auto middle = add<Escaping>(outer, {0, 0, 375, 200});
    middle->answer = false;
    auto label = add<Label>(middle, {0, 0, 100, 20});
    label->setText("Close me");
    Accessibility::shared().setFocusedElement(label);
    EXPECT_TRUE(driver->escape());
    EXPECT_EQ(middle->escapes, 1);
    EXPECT_EQ(outer->escapes, 1);
    // With both views declining, the walk reaches the top unhandled and the driver reports false.
    outer->answer = false;
    EXPECT_FALSE(driver->escape());
}

// The controller has its turn after its root view: the label and the view do not handle the
// gesture, so the screen gets it.
TEST_F(AccessibilityTest, EscapeReachesTheControllerOfARootViewOnTheWayUp) {
    struct EscapingScreen : ViewController {
        int escapes = 0;
        bool answer = true;
        bool accessibilityPerformEscape() override {
            ++escapes;
            return answer;
        }
    };
    auto screen = std::make_shared<EscapingScreen>();
    window->setRootViewController(screen);
    driver->runUntilIdle();
    auto label = add<Label>(screen->view(), {0, 100, 100, 20});
    label->setText("Close me");
    Accessibility::shared().setFocusedElement(label);
    EXPECT_TRUE(driver->escape());
    EXPECT_EQ(screen->escapes, 1);
    screen->answer = false;
    EXPECT_FALSE(driver->escape()) << "nothing above handles it";
    EXPECT_EQ(screen->escapes, 2);
}

// Only a setting whose value really changes is broadcast, each under its own name.
TEST_F(AccessibilityTest, SettingsPostTheirChangeBroadcasts) {
    std::vector<std::string> posted;
    auto& center = NotificationCenter::defaultCenter();
    std::vector<NotificationCenter::Observation> observations;
    for (auto* name : {Accessibility::ReduceMotionStatusDidChangeNotification,
                       Accessibility::ButtonShapesEnabledStatusDidChangeNotification,
                       Accessibility::PrefersCrossFadeTransitionsStatusDidChangeNotification})
        observations.push_back(center.observe(name, nullptr, nullptr, [&](const Notification& n) { posted.push_back(n.name); }));
    auto settings = Accessibility::shared().settings();
    settings.reduceMotion = true;
    settings.buttonShapes = true;
    // Its change adds nothing to posted, because none of the observed names is for this setting.
    settings.monoAudio = true;
    Accessibility::shared().setSettings(settings);
    // Repeats the same values, so nothing may be posted a second time.
    Accessibility::shared().setSettings(settings);
    EXPECT_EQ(posted, (std::vector<std::string>{Accessibility::ReduceMotionStatusDidChangeNotification,
                                                Accessibility::ButtonShapesEnabledStatusDidChangeNotification}));

    auto profile = DeviceProfile::phone();
    profile.accessibility.preferCrossFadeTransitions = true;
    driver->applyProfile(profile);
    // The two earlier posts plus three now: reduced motion and button shapes go back to off, and
    // cross-fade goes on.
    EXPECT_EQ(posted.size(), 5u) << "the profile's settings replace them: two off, cross-fade on";
    EXPECT_TRUE(Accessibility::shared().settings().preferCrossFadeTransitions);
}

TEST_F(AccessibilityTest, ElementsComeInTreeOrderUnlessAContainerListsItsOwn) {
    auto card = add<View>(window, {0, 100, 375, 200});
    auto title = add<Label>(card, {0, 0, 375, 40});
    title->setText("Title");
    auto button = add<Button>(card, {0, 50, 100, 44});
    button->setTitle("Open");
    auto hidden = add<Label>(card, {0, 100, 100, 20});
    hidden->setText("Hidden");
    hidden->setHidden(true);
    // Walks the window anew on each call, so it shows the effect of later changes; an element
    // without a label would appear as "?".
    auto labels = [&] {
        std::vector<std::string> all;
        for (auto& element : Accessibility::elements(*window)) all.push_back(element->accessibilityLabel().value_or("?"));
        return all;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"Title", "Open"})) << "the button's title label is not separate";
    // The container's own list replaces the tree order, so the button now comes first. Listing the
    // hidden label does not bring it back.
    card->setAccessibilityElements({button, title, hidden});
    EXPECT_EQ(labels(), (std::vector<std::string>{"Open", "Title"}));
    // With no element named, the focus goes to the first one in the container's order, the button,
    // and not to the title that comes first in the tree.
    Accessibility::shared().post(Kind::ScreenChanged);
    EXPECT_EQ(Accessibility::shared().focusedElement(), button);
}

}  // namespace ui_accessibilitytest

/*
 * Checks the pull-down menu that a button or a bar button item opens, from building its actions to
 * running the chosen handler. The fixture gives one button both a primary action and the menu
 * flag, and both the action and the menu handlers write to a shared log, so the log shows which
 * path a tap took. Each handler also records whether a menu was still current when it ran, which
 * is how the tests see that closing comes first. The remaining cases cover placement, disabled
 * rows, menus built on demand, and one menu taking the place of another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/MenuView.hpp"
#include "Platform/ui/presentations/PopoverPlacement.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "PresentingFixture.hpp"

namespace ui_menutest {

using namespace platform;
using Log = std::vector<std::string>;

class MenuTest : public ui_test::PresentingTest {
protected:
    void SetUp() override {
        PresentingTest::SetUp();
        button = add<Button>(root->view(), {40, 120, 60, 44});
        button->setTitle("More");
        button->setShowsMenuAsPrimaryAction(true);
        // Registered beside the menu flag on purpose: while the flag is set and a menu opens, this
        // entry must stay out of the log.
        button->addTarget(nullptr, Action("primary", [this](Object*, const Event*) { log.push_back("primary action"); }),
                          ControlEvent::PrimaryActionTriggered);
        log.clear();
    }
    // The handler asks for the current menu at the moment it runs, not when the action is made. An
    // entry such as "Save after closing" therefore proves that the menu had closed before the
    // handler was called.
    std::shared_ptr<MenuAction> action(const std::string& title, const std::string& symbol = {}, unsigned attributes = 0) {
        return MenuAction::make(title, symbol, [this](MenuAction& a) {
            log.push_back(a.title() + (MenuView::current() ? " while open" : " after closing"));
        }, attributes);
    }

    std::shared_ptr<Button> button;
};

TEST_F(MenuTest, AButtonOpensItsMenuBelowItAndAChoiceClosesItBeforeTheHandler) {
    button->setMenu(Menu::make("", {action("Share", "square.and.arrow.up"), action("Save", "bookmark"),
                                    action("Report an issue", "exclamationmark.bubble")}));
    ASSERT_TRUE(driver->openMenu(button)) << driver->lastFailure();
    auto menu = MenuView::current();
    ASSERT_TRUE(menu);
    EXPECT_EQ(log, Log{}) << "the menu replaces the primary action";
    // Frames are compared in window coordinates, because the card and the button sit in different
    // parts of the view tree.
    Rect card = windowFrame(menu->card());
    EXPECT_EQ(card.minY(), windowFrame(button).maxY() + MenuView::Gap) << "below the control";
    EXPECT_EQ(card.width(), MenuView::MinimumWidth);
    EXPECT_GE(card.minX(), PopoverPresentationController::ScreenMargin);
    std::string text = describe(*window);
    EXPECT_NE(text.find("MenuItem \"Share\" symbol=\"square.and.arrow.up\""), std::string::npos) << text;
    EXPECT_NE(text.find("MenuItem \"Report an issue\" symbol=\"exclamationmark.bubble\""), std::string::npos) << text;

    std::vector<std::string> labels;
    // While the menu is open, the elements behind it must be absent from the list; even the button
    // that opened it is not reported.
    for (auto& element : Accessibility::elements(*window)) labels.push_back(element->accessibilityLabel().value_or(""));
    EXPECT_EQ(labels, (std::vector<std::string>{"Share", "Save", "Report an issue"})) << "only its rows while open";

    ASSERT_TRUE(driver->chooseMenuItem("Save")) << driver->lastFailure();
    EXPECT_EQ(log, Log{"Save after closing"});
    EXPECT_FALSE(MenuView::current());
    // The one subview left is the root's own content, the same count as when no menu has opened.
    EXPECT_EQ(window->subviews().size(), 1u) << "nothing of it is left";
}

TEST_F(MenuTest, AnOutsideTapClosesItAndRunsNothingADisabledRowStaysOpen) {
    button->setMenu(Menu::make("Options", {action("Delete", "", MenuAction::Destructive), action("Archive", "", MenuAction::Disabled)}));
    ASSERT_TRUE(driver->openMenu(button));
    std::string text = describe(*window);
    EXPECT_NE(text.find("Menu \"Options\""), std::string::npos) << text;
    EXPECT_NE(text.find("MenuItem \"Delete\" destructive"), std::string::npos) << text;
    EXPECT_NE(text.find("MenuItem \"Archive\" disabled"), std::string::npos) << text;

    // The driver reports success because the row was found and tapped; the disabled row itself
    // runs nothing and leaves the menu open.
    ASSERT_TRUE(driver->chooseMenuItem("Archive"));
    EXPECT_TRUE(MenuView::current()) << "a disabled row takes no choice";
    // The point is far from the button at the upper left and from the card below it, so the tap
    // counts as outside.
    driver->tapAt({300, 700});
    EXPECT_FALSE(MenuView::current());
    // Covers three things at once: neither row's handler ran, and the taps did not set off the
    // primary action.
    EXPECT_EQ(log, Log{});
    ASSERT_TRUE(driver->tap(button));
    ASSERT_TRUE(driver->tap(MenuView::current()->card()));
    EXPECT_TRUE(MenuView::current()) << "a tap on the card between rows keeps it";
}

TEST_F(MenuTest, ADeferredMenuBuildsAtEachOpeningAndANewMenuReplacesTheOld) {
    int builds = 0;
    bool saved = false;
    // The builder captures both locals by reference, so changing `saved` between openings changes
    // what the next build returns.
    button->setMenu(Menu::deferred("", [&] {
        ++builds;
        return Menu::Actions{action(saved ? "Saved" : "Save", saved ? "bookmark.fill" : "bookmark")};
    }));
    EXPECT_EQ(builds, 0) << "nothing is built before the tap";
    ASSERT_TRUE(driver->openMenu(button));
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(MenuView::current()->rowFor("Save"));
    // Closes the menu without a choice, so that the next opening starts from a closed state and
    // has to build again.
    driver->tapAt({300, 700});
    saved = true;
    ASSERT_TRUE(driver->openMenu(button));
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(MenuView::current()->rowFor("Saved")) << "built again at the tap";
    ASSERT_TRUE(driver->chooseMenuItem("Saved"));

    button->setMenu(Menu::make("", {action("Unsave")}));
    ASSERT_TRUE(driver->openMenu(button));
    EXPECT_EQ(builds, 2) << "the new menu replaced the deferred one";
    EXPECT_TRUE(MenuView::current()->rowFor("Unsave"));
}

TEST_F(MenuTest, WithoutActionsNothingOpensAndWithoutTheMenuFlagTheButtonActsAsBefore) {
    // An empty result from the builder counts as no menu: the driver cannot open it and no view is
    // added to the window.
    button->setMenu(Menu::deferred("", [] { return Menu::Actions{}; }));
    EXPECT_FALSE(driver->openMenu(button));
    EXPECT_EQ(window->subviews().size(), 1u);
    button->setMenu(Menu::make("", {action("Share")}));
    // The menu stays set; clearing the flag alone gives the tap back to the primary action.
    button->setShowsMenuAsPrimaryAction(false);
    ASSERT_TRUE(driver->tap(button));
    EXPECT_FALSE(MenuView::current());
    EXPECT_EQ(log, Log{"primary action"});
}

TEST_F(MenuTest, ItGoesAboveAControlNearTheBottomAndOpeningAnotherClosesTheFirst) {
    // The button ends at y 784 and x 360, near the lower right, which tests two rules together:
    // the card moves above the control and is shifted left to keep the screen margin.
    auto low = add<Button>(root->view(), {300, 740, 60, 44});
    low->setMenu(Menu::make("", {action("One"), action("Two")}));
    low->setShowsMenuAsPrimaryAction(true);
    ASSERT_TRUE(driver->openMenu(low));
    auto first = MenuView::current();
    Rect card = windowFrame(first->card());
    EXPECT_NEAR(card.maxY(), windowFrame(low).minY() - MenuView::Gap, 1e-9) << "above it";
    EXPECT_LE(card.maxX(), window->bounds().width() - PopoverPresentationController::ScreenMargin) << "kept on screen";

    button->setMenu(Menu::make("", {action("Three")}));
    // Opened by a call, since a tap outside the first card would merely close it. The second must
    // close the first by itself.
    auto second = MenuView::open(button->menu(), button);
    ASSERT_TRUE(second);
    // The pointer held in `first` keeps the closed menu alive, so it can still be asked for its
    // state.
    EXPECT_FALSE(first->isOpen());
    EXPECT_EQ(MenuView::current(), second);
}

TEST_F(MenuTest, ABarButtonItemWithAMenuAndNoActionOpensItOnATap) {
    auto navigation = NavigationController::withRoot(std::make_shared<ViewController>());
    window->setRootViewController(navigation);
    driver->runUntilIdle();
    int builds = 0;
    // The item gets an empty Action, so a tap has nothing to send and opens the menu instead.
    auto more = BarButtonItem::withImage(nullptr, BarButtonItem::Style::Plain, nullptr, Action());
    more->setTitle("More");
    more->setMenu(Menu::deferred("", [&] {
        ++builds;
        return Menu::Actions{action("View collections", "square.stack"), action("Report an issue", "exclamationmark.bubble")};
    }));
    navigation->topViewController()->navigationItem()->setRightBarButtonItem(more);
    driver->runUntilIdle();
    // Drops entries made while the root controller was being replaced, leaving just the chosen
    // handler's.
    log.clear();

    ASSERT_TRUE(driver->openMenu(more)) << driver->lastFailure();
    EXPECT_EQ(builds, 1);
    auto place = windowFrame(MenuView::current()->card());
    // Converting to a null view gives window coordinates, which match those of the card.
    EXPECT_GT(place.minY(), navigation->navigationBar()->convertRect(navigation->navigationBar()->bounds(), nullptr).minY());
    ASSERT_TRUE(driver->chooseMenuItem("Report an issue"));
    EXPECT_EQ(log, Log{"Report an issue after closing"});

    more->setEnabled(false);
    // A disabled item refuses to send at all, so the builder is not reached either.
    EXPECT_FALSE(more->send());
    EXPECT_FALSE(MenuView::current()) << "a disabled item opens nothing";
}

}  // namespace ui_menutest

/*
 * Checks the places a toolbar gives its items, how the items read in a description and answer
 * taps, and how a navigation controller shows, slides and hides the bar for its top controller.
 * Items made here send their action to one shared Taps object, so a tap from the test driver ends
 * as a name in its list. Layout is read from slots() or, after a layout pass of the window, from
 * frames and safe area insets. The slide runs on the fixture's manual clock, so time must be
 * advanced before a position on the way is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/internal/BarItemDrawing.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "UITestFixture.hpp"

namespace ui_toolbartest {

using namespace platform;

// Counts the taps each item's action gets.
struct Taps : Object {
    // Kept in the order of delivery, so one comparison covers order and count together.
    std::vector<std::string> seen;
    // The closure holds a plain pointer to this object, so it must outlive the items that carry
    // the action; the fixture's own member sees to that.
    Action record(std::string name) {
        return Action(name, [this, name](Object*, const Event*) { seen.push_back(name); });
    }
};

// A toolbar of its own height, as an app's subclass makes it.
class TallToolbar : public Toolbar {
public:
    // The width stays the base's answer, so the height is the one thing that tells this bar from a
    // plain one.
    Size sizeThatFits(Size size) const override { return {Toolbar::sizeThatFits(size).width, 84}; }
};

class ToolbarTest : public UITest {
protected:
    // The title also serves as the recorded name, so a test finds the same word in the
    // description, in tapBarItem and in taps->seen.
    std::shared_ptr<BarButtonItem> item(const std::string& title) {
        return std::make_shared<BarButtonItem>(title, BarButtonItem::Style::Plain, taps, taps->record(title));
    }
    std::shared_ptr<Taps> taps = std::make_shared<Taps>();
};

TEST_F(ToolbarTest, FlexibleSpacesShareWhatIsLeftAndFixedOnesKeepTheirWidth) {
    auto share = item("Share"), unsave = item("Unsave"), select = item("Select");
    // From 375 to 320 the items, margins and fixed space keep their widths, so the flexible space
    // alone gives up the 55 points.
    for (double width : {375.0, 320.0}) {
        SCOPED_TRACE(width);
        auto bar = add<Toolbar>(window, {0, 0, width, Toolbar::DefaultHeight});
        bar->setItems({share, BarButtonItem::flexibleSpace(), unsave, BarButtonItem::fixedSpace(20), select});
        auto slots = bar->slots();
        // Spaces take a slot like other items, which makes five; the assertion stops the test
        // before a shorter list is indexed.
        ASSERT_EQ(slots.size(), 5u);
        double shareWidth = ui_detail::barItemWidth(*share), unsaveWidth = ui_detail::barItemWidth(*unsave),
               selectWidth = ui_detail::barItemWidth(*select);
        EXPECT_DOUBLE_EQ(slots[0].frame.minX(), Toolbar::EdgeMargin);
        EXPECT_DOUBLE_EQ(slots[0].frame.width(), shareWidth);
        EXPECT_DOUBLE_EQ(slots[1].frame.width(), width - 2 * Toolbar::EdgeMargin - shareWidth - unsaveWidth - 20 - selectWidth);
        EXPECT_DOUBLE_EQ(slots[3].frame.width(), 20);
        EXPECT_DOUBLE_EQ(slots[4].frame.maxX(), width - Toolbar::EdgeMargin) << "the last item ends at the margin";
        EXPECT_DOUBLE_EQ(slots[2].frame.maxX(), slots[4].frame.minX() - 20);
        bar->removeFromSuperview();
    }
}

TEST_F(ToolbarTest, ItemsDescribeAndTapAsTheyShow) {
    auto bar = add<Toolbar>(window, {0, 700, 375, Toolbar::DefaultHeight});
    bar->setBarStyle(Toolbar::BarStyle::Black);
    auto download = item("Download");
    auto trash = BarButtonItem::withImage(systemImageNamed("square.and.arrow.down"), BarButtonItem::Style::Plain, taps,
                                          taps->record("trash"));
    auto favorite = BarButtonItem::withImage(systemImageNamed("star.circle"), BarButtonItem::Style::Plain, taps,
                                             taps->record("favorite"));
    // Must not change whether the item is shown or found, just whether its action is sent.
    favorite->setEnabled(false);
    bar->setItems({download, BarButtonItem::flexibleSpace(), trash, BarButtonItem::fixedSpace(10), favorite});
    window->layoutIfNeeded();
    // An item with a title shows it in quotes, one with an image shows the symbol's name. "trash"
    // and "favorite" are names of the recorded actions and do not appear here. The text covers the
    // whole window, hence a search and not an equality.
    EXPECT_NE(describe(*window).find("Toolbar black [\"Download\", flexible, square.and.arrow.down, fixed, star.circle(disabled)]"),
              std::string::npos)
        << describe(*window);
    EXPECT_TRUE(driver->tapBarItem("Download"));
    EXPECT_TRUE(driver->tapBarItem("square.and.arrow.down"));
    // The result says that an item of that name was found, not that its action ran, so the list
    // below holds two names after three taps.
    EXPECT_TRUE(driver->tapBarItem("star.circle")) << "tapped, though it sends nothing";
    EXPECT_EQ(taps->seen, (std::vector<std::string>{"Download", "trash"}));
    EXPECT_FALSE(driver->tapBarItem("Print"));
    EXPECT_EQ(bar->items().size(), 5u);
    EXPECT_EQ(bar->items()[2], trash) << "read back in order";
}

// The navigation controller's toolbar: shown for a top controller with items, sliding up from
// below the safe area; the top controller's safe area ends above it.
TEST_F(ToolbarTest, TheNavigationToolbarShowsTheTopControllersItemsAndSlides) {
    auto root = std::make_shared<ViewController>();
    root->setToolbarItems({item("Share"), BarButtonItem::flexibleSpace(), item("Unsave")});
    auto navigation = NavigationController::withRoot(root);
    window->setRootViewController(navigation);
    driver->runUntilIdle();
    window->layoutIfNeeded();
    auto bar = navigation->toolbar();
    // Having items is not enough: the bar stays away until the controller's own flag is cleared as
    // well.
    EXPECT_TRUE(navigation->isToolbarHidden());
    EXPECT_TRUE(bar->isHidden());
    const double height = window->bounds().height(), below = window->safeAreaInsets().bottom;
    // Taken while the bar is hidden, as the base that the later insets are measured against.
    const double rootBottomInset = root->view()->safeAreaInsets().bottom;

    navigation->setToolbarHidden(false, true);
    advance(NavigationController::ToolbarHideDuration / 2);
    EXPECT_FALSE(bar->isHidden());
    // The presentation layer holds the place shown during the slide. Its position is the centre,
    // so half the height is taken off to get the top edge.
    double halfway = bar->layer()->presentation()->position().y - bar->bounds().height() / 2;
    EXPECT_GT(halfway, height - below - Toolbar::DefaultHeight) << "still sliding up";
    EXPECT_LT(halfway, height);
    advance(NavigationController::ToolbarHideDuration / 2);
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(bar->frame().minY(), height - below - Toolbar::DefaultHeight);
    EXPECT_DOUBLE_EQ(bar->frame().height(), Toolbar::DefaultHeight + below) << "it runs under the home indicator";
    // The inset grows by the bar's default height alone; the part of the bar under the home
    // indicator lies in space the inset already counted.
    EXPECT_DOUBLE_EQ(root->view()->safeAreaInsets().bottom, rootBottomInset + Toolbar::DefaultHeight);
    EXPECT_TRUE(driver->tapBarItem("Unsave"));
    EXPECT_EQ(taps->seen, (std::vector<std::string>{"Unsave"}));

    // A pushed controller without items: the bar goes; popping back brings the root's items.
    auto detail = std::make_shared<ViewController>();
    navigation->pushViewController(detail, true);
    advance(1);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(navigation->isToolbarHidden()) << "the controller's own flag stands";
    navigation->popViewController(true);
    advance(1);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->items(), root->toolbarItems());

    // Items changed while on top show at once; none hides the bar.
    root->setToolbarItems({item("Done")});
    // Read with no layout pass or time in between, so setToolbarItems itself must pass the new
    // items to the bar.
    EXPECT_EQ(bar->items().size(), 1u);
    root->setToolbarItems({});
    window->layoutIfNeeded();
    EXPECT_TRUE(bar->isHidden());
    EXPECT_DOUBLE_EQ(root->view()->safeAreaInsets().bottom, rootBottomInset);
}

TEST_F(ToolbarTest, AToolbarSubclassGivesItsOwnHeight) {
    auto root = std::make_shared<ViewController>();
    root->setToolbarItems({item("Join")});
    auto navigation = std::make_shared<NavigationController>();
    // Set before the controllers are given and the bar is shown, so that the bar in use is the one
    // the factory makes.
    navigation->setToolbarFactory([] { return std::make_shared<TallToolbar>(); });
    navigation->setViewControllers({root}, false);
    window->setRootViewController(navigation);
    navigation->setToolbarHidden(false, false);
    window->layoutIfNeeded();
    auto bar = navigation->toolbar();
    ASSERT_TRUE(std::dynamic_pointer_cast<TallToolbar>(bar));
    // The subclass's 84 takes the place of DefaultHeight, and the bottom inset is added to it just
    // as for a plain toolbar.
    EXPECT_DOUBLE_EQ(bar->frame().height(), 84 + window->safeAreaInsets().bottom);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), window->bounds().height());
}

}  // namespace ui_toolbartest

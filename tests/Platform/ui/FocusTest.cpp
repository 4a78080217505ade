/*
 * Moves the keyboard focus around a screen of cards and checks where it lands and what the screen
 * hears about it. The fixture makes a Screen the root controller and fills its view with named
 * cards. The driver's moveFocus returns the view that has the focus afterwards, and nameOf turns
 * it into text. Meanwhile Screen::didUpdateFocus logs the change as "from>to" and switches the
 * cards' highlights, so a test can compare the focus, the log and the highlights with each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/core/FocusUpdateContext.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "UITestFixture.hpp"

namespace ui_focustest {

using namespace platform;

// A card that can take the focus and carries the highlight view its screen shows and hides.
class Card : public View {
public:
    Card() {
        highlight = std::make_shared<View>();
        // Hidden from the start, since a new card does not have the focus and only a focus update
        // switches the highlight.
        highlight->setHidden(true);
        addSubview(highlight);
    }
    // A plain View is passed over by the focus, as the one added in SetUp shows.
    bool canBecomeFocused() const override { return true; }
    std::shared_ptr<View> highlight;
};

std::string nameOf(const std::shared_ptr<View>& view) {
    // Null is an expected value here, for no focus. A view without an identifier gives "?", so a
    // wrong, unnamed view still shows up in a comparison.
    if (!view) return "none";
    return view->accessibilityIdentifier().value_or("?");
}

// Shows the highlight of the card that takes the focus, hides the one that loses it, and writes
// down each update it hears.
class Screen : public ViewController {
public:
    void didUpdateFocus(const FocusUpdateContext& context) override {
        updates.push_back(nameOf(context.previouslyFocusedView) + ">" + nameOf(context.nextFocusedView));
        // Either side may be null, as in "none>a" or "b>none", or may be no Card. The cast gives
        // null in both cases and the step is skipped.
        if (auto card = std::dynamic_pointer_cast<Card>(context.previouslyFocusedView)) card->highlight->setHidden(true);
        if (auto card = std::dynamic_pointer_cast<Card>(context.nextFocusedView)) card->highlight->setHidden(false);
    }
    std::vector<std::string> updates;
};

// Four cards in two rows (a b / c d), a focusable view that is hidden and one that takes no
// touches, and a plain view.
class FocusTest : public UITest {
protected:
    void SetUp() override {
        // Comes first, because the window and the driver used below belong to the base fixture.
        UITest::SetUp();
        screen = std::make_shared<Screen>();
        window->setRootViewController(screen);
        auto root = screen->view();
        cards = {card("a", {20, 100, 150, 100}), card("b", {200, 100, 150, 100}), card("c", {20, 300, 150, 100}),
                 card("d", {200, 300, 150, 100})};
        // This view and the next stay out of `cards`, so highlights() reports on the four
        // reachable ones only.
        card("hidden", {20, 500, 150, 100})->setHidden(true);
        card("untouchable", {200, 500, 150, 100})->setUserInteractionEnabled(false);
        add<View>(root, {20, 650, 100, 100});
        // Lets pending work finish, so that each test starts from a settled screen with no focus.
        driver->runUntilIdle();
    }
    std::shared_ptr<Card> card(const char* id, Rect frame) {
        auto c = add<Card>(screen->view(), frame);
        c->setAccessibilityIdentifier(std::string(id));
        return c;
    }
    std::string focused() { return nameOf(window->focusedView()); }
    std::vector<bool> highlights() {
        std::vector<bool> shown;
        for (auto& c : cards) shown.push_back(!c->highlight->isHidden());
        return shown;
    }
    std::shared_ptr<Screen> screen;
    std::vector<std::shared_ptr<Card>> cards;
};

TEST_F(FocusTest, TabMovesInReadingOrderAndTheScreenDrawsItsHighlight) {
    EXPECT_EQ(focused(), "none");
    std::vector<std::string> order;
    // Five moves over four cards, so the last one shows the wrap from d back to a. The Previous
    // below then wraps the other way, from a to d.
    for (int i = 0; i < 5; ++i) order.push_back(nameOf(driver->moveFocus(FocusHeading::Next)));
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "a"})) << "hidden and untouchable views are skipped";
    EXPECT_EQ(nameOf(driver->moveFocus(FocusHeading::Previous)), "d");
    EXPECT_EQ(screen->updates, (std::vector<std::string>{"none>a", "a>b", "b>c", "c>d", "d>a", "a>d"}));
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(cards[3]->isFocused());
    EXPECT_NE(describe(*window).find("View focused id=d"), std::string::npos) << describe(*window);
}

TEST_F(FocusTest, ArrowsMoveToTheNearestViewThatWay) {
    struct Move {
        const char* from;
        FocusHeading heading;
        const char* to;
    };
    // The rows form a chain: each one starts where the one before it ended, so a row cannot be
    // moved or dropped alone. Where `from` equals `to` there is nothing to reach that way; below c
    // lie only views that cannot take the focus.
    const Move moves[] = {
        {"a", FocusHeading::Right, "b"}, {"b", FocusHeading::Down, "d"}, {"d", FocusHeading::Left, "c"},
        {"c", FocusHeading::Up, "a"},    {"a", FocusHeading::Up, "a"},   {"a", FocusHeading::Left, "a"},
        {"a", FocusHeading::Right, "b"}, {"b", FocusHeading::Right, "b"}, {"b", FocusHeading::Down, "d"},
        {"d", FocusHeading::Left, "c"},  {"c", FocusHeading::Down, "c"},
    };
    driver->moveFocus(FocusHeading::Next);  // a
    for (auto& move : moves) {
        // Stops at the first break in the chain, since the rows after it would start from the
        // wrong card.
        ASSERT_EQ(focused(), move.from);
        EXPECT_EQ(nameOf(driver->moveFocus(move.heading)), move.to) << move.from;
    }
}

TEST_F(FocusTest, AFocusedViewLeavingTheWindowLosesTheFocus) {
    driver->moveFocus(FocusHeading::Next);
    driver->moveFocus(FocusHeading::Next);  // b
    // Removal alone must clear the focus and tell the screen. `cards` still owns b, so it can be
    // asked about its state afterwards.
    cards[1]->removeFromSuperview();
    EXPECT_EQ(focused(), "none");
    EXPECT_EQ(screen->updates.back(), "b>none");
    EXPECT_FALSE(cards[1]->isFocused());
    EXPECT_TRUE(cards[1]->highlight->isHidden()) << "a reused card would carry the highlight";
    // With the focus lost, Next starts again from the first card and not from where b was.
    EXPECT_EQ(nameOf(driver->moveFocus(FocusHeading::Next)), "a");
}

// Typing keeps its keys: the arrows and Tab do not move the focus while a field is edited, and a
// key with other modifiers never does.
TEST_F(FocusTest, KeysThatDoNotMoveTheFocus) {
    driver->moveFocus(FocusHeading::Next);  // a
    auto field = add<TextField>(screen->view(), {20, 40, 300, 40});
    driver->pressKey(KeyCommand::InputTab, KeyModifier::Command);
    driver->pressKey(KeyCommand::InputRightArrow, KeyModifier::Alternate);
    EXPECT_EQ(focused(), "a");
    ASSERT_TRUE(field->becomeFirstResponder());
    driver->moveFocus(FocusHeading::Next);
    driver->moveFocus(FocusHeading::Right);
    EXPECT_EQ(focused(), "a");
    ASSERT_TRUE(field->resignFirstResponder());
    // Editing only held the keys back: the focus stayed on a, so Right goes on from there.
    EXPECT_EQ(nameOf(driver->moveFocus(FocusHeading::Right)), "b");
}

TEST_F(FocusTest, APresentedScreenKeepsTheFocusInside) {
    // A Screen of its own has its own log, which shows which of the two controllers hears an
    // update.
    auto sheet = std::make_shared<Screen>();
    screen->present(sheet, false, {});
    driver->runUntilIdle();
    auto inside = add<Card>(sheet->view(), {20, 200, 150, 100});
    inside->setAccessibilityIdentifier(std::string("inside"));
    driver->runUntilIdle();
    EXPECT_EQ(nameOf(driver->moveFocus(FocusHeading::Next)), "inside");
    EXPECT_EQ(nameOf(driver->moveFocus(FocusHeading::Next)), "inside") << "the cards behind the sheet stay out";
    // The second move found no other view and wrapped to the same card, so it adds no update.
    EXPECT_EQ(sheet->updates, (std::vector<std::string>{"none>inside"}));
    EXPECT_TRUE(screen->updates.empty());
}

}  // namespace ui_focustest

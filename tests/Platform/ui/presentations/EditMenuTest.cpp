/*
 * Checks the shared edit menu from the press that opens it to the action that a chosen item sends.
 * A long press on a label makes it first responder and then shows the menu at the touch; the items
 * offered depend on what the label and the responders above it can perform. The fixture's root
 * screen answers two custom actions and writes each call to the log, which the tests compare as a
 * whole. The menu and the pasteboard are shared objects, so tests set the items they need and hide
 * the menu before pressing another label.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/gestures/LongPressGesture.hpp"
#include "Platform/ui/presentations/EditMenu.hpp"
#include "Platform/ui/presentations/Pasteboard.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "PresentingFixture.hpp"

namespace ui_editmenutest {

using namespace platform;
using Log = std::vector<std::string>;
using Item = EditMenu::Item;

// A label that can be first responder and allows the edit actions in `allowed` only; its copy puts
// its text on the pasteboard and hides the menu.
class PressableLabel : public Label {
public:
    explicit PressableLabel(std::vector<std::string> allowed) : allowed_(std::move(allowed)) {
        setUserInteractionEnabled(true);
        // Every label implements copy, whatever `allowed` holds. Whether the menu offers it rests
        // on canPerformAction, so implementing and permitting stay separate.
        declareAction(EditMenu::CopyAction, [this](Object*, const Event*) {
            Pasteboard::general().setString(text());
            EditMenu::shared().hideMenu();
        });
    }
    bool canBecomeFirstResponder() const override { return true; }
    // A false answer speaks for this label alone: with an empty list, custom items are still
    // offered when the root screen answers them.
    bool canPerformAction(std::string_view action, Object*) const override {
        return std::find(allowed_.begin(), allowed_.end(), action) != allowed_.end();
    }

private:
    std::vector<std::string> allowed_;
};

class EditMenuTest : public ui_test::PresentingTest {
protected:
    void SetUp() override {
        PresentingTest::SetUp();
        // The root screen lies above the labels in the responder chain, so it receives the actions
        // that they do not perform.
        for (auto name : {"copyURL", "open"})
            root->declareAction(name, [this, name](Object* sender, const Event*) {
                // The suffix records that the sender was the menu, so a log entry shows who sent
                // the action as well as which one arrived.
                log.push_back(std::string(name) + (sender && sender->isKindOf("EditMenu") ? " from the menu" : ""));
            });
        // Drops what was logged during set-up, so a test can compare the whole log with its own
        // entries.
        log.clear();
    }
    // Pressed for long, it becomes first responder and shows the menu at a 5 by 5 rect at the touch.
    std::shared_ptr<PressableLabel> label(std::vector<std::string> allowed, Rect frame = {40, 300, 200, 30}) {
        auto made = add<PressableLabel>(root->view(), frame, std::move(allowed));
        made->setText("https://example.com/join");
        // The label keeps the recogniser, which keeps this action. A strong capture would close
        // that circle and the label would never be freed.
        std::weak_ptr<PressableLabel> weak = made;
        made->addGestureRecognizer(GestureRecognizer::make<LongPressGesture>(nullptr, Action("pressed", [weak](Object* sender, const Event*) {
            auto self = weak.lock();
            auto* press = static_cast<GestureRecognizer*>(sender);
            // The action also returns early for the other states of the press, so the menu opens
            // once, when the finger lifts.
            if (!self || press->state() != GestureRecognizerState::Ended) return;
            (void)self->becomeFirstResponder();
            // The point is in the label's own coordinates, the same space in which showMenu takes
            // its rect.
            Point at = press->locationInView(self.get());
            EditMenu::shared().showMenu(self, {at.x, at.y, 5, 5});
        })));
        return made;
    }
    static std::vector<std::string> titles() {
        std::vector<std::string> shown;
        for (auto& item : EditMenu::shared().shownItems()) shown.push_back(item.title);
        return shown;
    }
};

TEST_F(EditMenuTest, ItOffersWhatTheFirstResponderChainCanPerform) {
    EditMenu::shared().setMenuItems({{"Copy", "copyURL"}, {"Open", "open"}});
    struct Case {
        const char* name;
        std::vector<std::string> allowed;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"the screen up the chain answers both items", {}, {"Copy", "Open"}},
        {"a label allowing copy gets the standard item first", {"copy"}, {"Copy", "Copy", "Open"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pressed = label(c.allowed);
        ASSERT_TRUE(driver->longPress(pressed, 0.6));
        EXPECT_TRUE(EditMenu::shared().isMenuVisible());
        EXPECT_EQ(titles(), c.shown);
        // Both steps prepare the next case: a menu still visible would ignore the next show, and
        // the old label occupies the frame that the next one gets.
        EditMenu::shared().hideMenu();
        pressed->removeFromSuperview();
    }

    // A label that refuses every action, in a screen that answers none: nothing shows.
    auto bare = std::make_shared<ViewController>();
    root->present(bare, false);
    driver->runUntilIdle();
    auto refusing = std::make_shared<PressableLabel>(std::vector<std::string>{});
    refusing->setFrame({40, 300, 200, 30});
    bare->view()->addSubview(refusing);
    ASSERT_TRUE(refusing->becomeFirstResponder());
    // Called directly, as this label was made without the fixture's long press recogniser.
    EditMenu::shared().showMenu(refusing, refusing->bounds());
    EXPECT_FALSE(EditMenu::shared().isMenuVisible());
    EXPECT_EQ(describe(*window).find("EditMenu"), std::string::npos);
}

TEST_F(EditMenuTest, AChosenItemHidesTheMenuThenReachesTheChainAsAnAction) {
    EditMenu::shared().setMenuItems({{"Copy", "copyURL"}, {"Open", "open"}});
    auto pressed = label({});
    ASSERT_TRUE(driver->longPress(pressed, 0.6));
    std::string text = describe(*window);
    EXPECT_NE(text.find("EditMenu items=[\"Copy\",\"Open\"]"), std::string::npos) << text;
    ASSERT_TRUE(driver->tapEditMenuItem("Open")) << driver->lastFailure();
    EXPECT_EQ(log, Log{"open from the menu"});
    EXPECT_FALSE(EditMenu::shared().isMenuVisible());
    // With the menu gone there is no item to tap, so the driver reports failure.
    EXPECT_FALSE(driver->tapEditMenuItem("Copy"));
}

TEST_F(EditMenuTest, TheStandardCopyOfALabelPutsItsTextOnThePasteboard) {
    auto pressed = label({"copy"});
    // The pasteboard is shared, so the count is compared with its value before the press; exactly
    // one more means a single write.
    long before = Pasteboard::general().changeCount();
    ASSERT_TRUE(driver->longPress(pressed, 0.6));
    EXPECT_EQ(titles(), std::vector<std::string>{"Copy"}) << "copy only";
    ASSERT_TRUE(driver->tapEditMenuItem("Copy"));
    EXPECT_EQ(Pasteboard::general().string(), "https://example.com/join");
    EXPECT_EQ(Pasteboard::general().changeCount(), before + 1);
    EXPECT_FALSE(EditMenu::shared().isMenuVisible());
}

TEST_F(EditMenuTest, ASecondShowWhileVisibleChangesNothing) {
    EditMenu::shared().setMenuItems({{"Copy", "copyURL"}, {"Open", "open"}});
    auto pressed = label({});
    ASSERT_TRUE(driver->longPress(pressed, 0.6));
    auto bar = EditMenu::shared().barView();
    ASSERT_TRUE(bar);
    Rect shownAt = windowFrame(bar);
    // The press lands in the middle of the 200 by 30 label, at (100, 15), so the menu's rect is
    // {100, 15, 5, 5}. Its top is 15 below the label's top and its centre 2.5 right of the label's
    // centre.
    EXPECT_EQ(shownAt.maxY(), windowFrame(pressed).minY() + 15 - EditMenu::Gap) << "above the rect at the touch";
    EXPECT_NEAR(shownAt.midX(), windowFrame(pressed).midX() + 2.5, 0.01);

    // New items, a second press and another rect all arrive while the menu is up; bar, frame and
    // titles must remain those of the first show.
    EditMenu::shared().setMenuItems({{"Open", "open"}});
    ASSERT_TRUE(driver->longPress(pressed, 0.6));
    EditMenu::shared().showMenu(pressed, {0, 0, 1, 1});
    EXPECT_EQ(EditMenu::shared().barView(), bar);
    EXPECT_EQ(windowFrame(bar), shownAt);
    EXPECT_EQ(titles(), (std::vector<std::string>{"Copy", "Open"}));
}

TEST_F(EditMenuTest, NearTheTopItGoesBelowAndItHidesWhenItsViewLeaves) {
    EditMenu::shared().setMenuItems({{"Open", "open"}});
    auto high = label({}, {40, 50, 200, 30});
    ASSERT_TRUE(high->becomeFirstResponder());
    EditMenu::shared().showMenu(high, high->bounds());
    auto bar = EditMenu::shared().barView();
    ASSERT_TRUE(bar);
    EXPECT_EQ(windowFrame(bar).minY(), windowFrame(high).maxY() + EditMenu::Gap);
    // No hideMenu call here: removing the view that the menu was shown for is enough, and choosing
    // an item afterwards fails without sending an action.
    high->removeFromSuperview();
    EXPECT_FALSE(EditMenu::shared().isMenuVisible());
    EXPECT_FALSE(EditMenu::shared().chooseItem("Open"));
    EXPECT_EQ(log, Log{});
}

}  // namespace ui_editmenutest

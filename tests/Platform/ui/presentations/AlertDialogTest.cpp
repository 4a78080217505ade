/*
 * Presents alerts and action sheets in a driven test window and checks when handlers run, how the
 * buttons are arranged and what stays reachable. The fixture's actions write to a log shared with
 * the screens, and each line tells whether the dialog was still presented when the handler ran. A
 * typical test builds a dialog, presents it from the root screen, lets the driver settle, taps,
 * settles again and compares the whole log. The second settle matters because a tap first starts
 * the dismissal and the handler follows it. The tests at the end expect the process to abort.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogView.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "PresentingFixture.hpp"

namespace ui_alertdialogtest {

using namespace platform;
using Screen = ui_test::LoggingScreen;
using Log = std::vector<std::string>;
using Style = AlertDialogAction::Style;

// Adds an anchor button and short builders for actions and dialogs to the presenting fixture,
// which supplies the window, the driver and the root screen.
class AlertDialogTest : public ui_test::PresentingTest {
protected:
    void SetUp() override {
        PresentingTest::SetUp();
        anchor = add<Button>(root->view(), {300, 700, 60, 44});
        // Set-up may have logged appearance calls. Dropping them lets a test compare the complete
        // log with what it caused itself.
        log.clear();
    }
    // The handler asks the root screen at the moment it runs, so the suffix records the order of
    // dismissal and handler. A tap on Cancel that dismisses first logs "handler Cancel after"; a
    // handler run too early would log "handler Cancel while up".
    std::shared_ptr<AlertDialogAction> action(const std::string& title, Style style = Style::Default) {
        return AlertDialogAction::make(title, style, [this, title](const AlertDialogAction& a) {
            log.push_back("handler " + a.title() + (root->presentedViewController() ? " while up" : " after"));
        });
    }
    std::shared_ptr<AlertDialog> dialog(AlertDialog::Style style, std::vector<std::shared_ptr<AlertDialogAction>> actions) {
        auto d = AlertDialog::make("Upload failed", "Try again?", style);
        for (auto& a : actions) d->addAction(a);
        return d;
    }
    // The cast is unchecked and relies on the dialog's view being an AlertDialogView, so pass
    // nothing but dialogs made by this class.
    std::shared_ptr<AlertDialogView> viewOf(const std::shared_ptr<AlertDialog>& d) {
        return std::static_pointer_cast<AlertDialogView>(d->view());
    }

    // Sits in the root view and gives the tablet test a view for the popover to point at.
    std::shared_ptr<Button> anchor;
};

// Pins the order of a tap: fade out, disappear, then handler. A handler that presents another
// screen depends on it, because the presenter must be free by then.
TEST_F(AlertDialogTest, ATappedActionDismissesFirstAndItsHandlerMayPresentAtOnce) {
    auto report = std::make_shared<Screen>("Report", log);
    // Written out instead of using action(), since this handler has to present from inside itself.
    // Its reference captures are good because it runs during a settle in this test's own scope.
    auto retry = AlertDialogAction::make("Report", Style::Default, [&](const AlertDialogAction&) {
        log.push_back("handler");
        root->present(report, false);
    });
    auto d = dialog(AlertDialog::Style::Alert, {action("Cancel", Style::Cancel), retry});
    std::vector<std::pair<std::size_t, std::string>> captured;
    // Records what the capture reports for a chosen action. The index counts in the order the
    // actions were added, so Report, added after Cancel, is 1.
    AlertDialog::actionCapture().observe("", [&](Object&, std::size_t index, const std::string& title) {
        captured.emplace_back(index, title);
    });
    root->present(d, true);
    driver->settle();
    auto shown = driver->alert();
    ASSERT_EQ(shown.dialog, d);
    EXPECT_EQ(shown.title, "Upload failed");
    EXPECT_EQ(shown.actions, (std::vector<std::string>{"Cancel", "Report"}));
    EXPECT_EQ(root->appearance(), ViewController::Appearance::Appeared) << "the presenter stays under it";
    // The capture reports other controllers too, so the observer compares identity and logs just
    // this alert. That puts its disappearance into the same log as the handler, where the order
    // can be compared.
    ViewController::viewDidDisappearCapture().observe("", [&](Object& o, bool) {
        if (&o == d.get()) log.push_back("alert did disappear");
    });
    ASSERT_TRUE(driver->tapAlertAction("Report")) << driver->lastFailure();
    EXPECT_TRUE(log.empty()) << "nothing runs while it fades out";
    driver->settle();
    // The new screen's load and appearance lines follow "handler" directly, which shows that the
    // present made inside the handler was accepted.
    EXPECT_EQ(log, (Log{"alert did disappear", "handler", "Report viewDidLoad presenting", "Report viewWillAppear presenting",
                        "Report viewDidAppear presenting"}));
    EXPECT_EQ(root->presentedViewController(), report);
    EXPECT_EQ(captured, (std::vector<std::pair<std::size_t, std::string>>{{1, "Report"}}));
    EXPECT_FALSE(driver->tapAlertAction("Report")) << "no alert any more";
}

// Runs one dialog per case and checks positions in window coordinates, so that the button rows can
// be compared whichever views hold them.
TEST_F(AlertDialogTest, TwoActionsSitSideBySideWithCancelLeadingElseTheyStackWithCancelLast) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Style>> actions;
        ContentSizeCategory category;
        bool sideBySide;
    };
    // The order of adding works against the expected place: "two" adds Cancel last yet wants it
    // leading, "three" adds it first yet wants it last. Simply keeping the given order would fail
    // both. The third case repeats the pair of the first at a larger text size, so the size alone
    // causes the stacking.
    const Case cases[] = {
        {"two", {{"OK", Style::Default}, {"Cancel", Style::Cancel}}, ContentSizeCategory::Large, true},
        {"three", {{"Cancel", Style::Cancel}, {"Retry", Style::Default}, {"Delete", Style::Destructive}}, ContentSizeCategory::Large, false},
        {"two at an accessibility size", {{"OK", Style::Default}, {"Cancel", Style::Cancel}}, ContentSizeCategory::AccessibilityMedium, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the dialog is built and presented, and set by each case, because the driver
        // keeps the category from the case before.
        driver->setContentSizeCategory(c.category);
        std::vector<std::shared_ptr<AlertDialogAction>> actions;
        for (auto& [title, style] : c.actions) actions.push_back(action(title, style));
        auto d = dialog(AlertDialog::Style::Alert, actions);
        root->present(d, false);
        driver->runUntilIdle();
        auto view = viewOf(d);
        Rect card = windowFrame(view->card());
        EXPECT_NEAR(card.midX(), window->bounds().midX(), 1);
        if (c.category == ContentSizeCategory::Large) {
            EXPECT_EQ(card.width(), AlertDialog::AlertWidth);
        } else {
            EXPECT_GT(card.width(), AlertDialog::AlertWidth) << "wider with the text size";
        }
        auto cancel = windowFrame(view->buttonFor(*d->action("Cancel")));
        if (c.sideBySide) {
            auto ok = windowFrame(view->buttonFor(*d->action("OK")));
            // Equal top edges mean one row; the next check then decides which button leads.
            EXPECT_EQ(cancel.minY(), ok.minY());
            EXPECT_LT(cancel.minX(), ok.minX()) << "cancel leading";
        } else {
            for (auto& a : d->actions()) {
                if (a->style() != Style::Cancel) {
                    EXPECT_GT(cancel.minY(), windowFrame(view->buttonFor(*a)).minY()) << "cancel last";
                }
            }
            // A stacked button spans the whole card, while two side by side have to share its
            // width.
            EXPECT_EQ(cancel.width(), card.width());
        }
        // Taken down without animation so that the root screen is free to present the next case's
        // dialog.
        d->dismiss(false);
    }
}

// Checks the text dump as well as the view, since other tests and logs read a dialog through its
// description. The asterisk after "OK" marks the preferred action, which here is not the first
// one.
TEST_F(AlertDialogTest, DescribePrintsTheTextsAndActionsWithThePreferredOneMarked) {
    auto ok = action("OK");
    auto d = dialog(AlertDialog::Style::Alert, {action("Cancel", Style::Cancel), ok});
    d->setPreferredAction(ok);
    root->present(d, false);
    driver->runUntilIdle();
    std::string text = describe(*window);
    EXPECT_NE(text.find("AlertDialog \"Upload failed\" message=\"Try again?\" actions=[\"Cancel\",\"OK\"*] presented overFullScreen"), std::string::npos) << text;
    EXPECT_NE(text.find("Label \"Try again?\""), std::string::npos) << text;
    EXPECT_EQ(viewOf(d)->buttonFor(*ok)->titleLabel()->font().weight(), FontWeight::Semibold) << "the preferred one is bold";
    d->dismiss(false);
    // Both forms of a missing title have to give the same result: no title in the description and
    // a hidden title line, while the message is still printed.
    for (std::optional<std::string> none : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto untitled = AlertDialog::make(none, "Gone", AlertDialog::Style::Alert);
        untitled->addAction(action("OK"));
        root->present(untitled, false);
        driver->runUntilIdle();
        EXPECT_NE(describe(*window).find("AlertDialog message=\"Gone\" actions=[\"OK\"]"), std::string::npos) << describe(*window);
        // Takes the card's first subview to be the title label. A view inserted before it would
        // make this check look at the wrong one.
        EXPECT_TRUE(viewOf(untitled)->card()->subviews().front()->isHidden()) << "no title line";
        untitled->dismiss(false);
    }
}

// Covers the phone form: two cards at the bottom, and a tap on the dimmed area that counts as
// choosing Cancel. The alert at the end shows that this belongs to the sheet style.
TEST_F(AlertDialogTest, OnAPhoneAnActionSheetIsABottomCardAndItsDimmedAreaCancels) {
    auto d = dialog(AlertDialog::Style::ActionSheet, {action("Camera"), action("Files"), action("Cancel", Style::Cancel)});
    root->present(d, true);
    driver->settle();
    auto view = viewOf(d);
    Rect card = windowFrame(view->card());
    Rect cancelCard = windowFrame(view->cancelCard());
    // The lower of the two cards must end above the bottom safe area inset. With the next check,
    // which puts the main card higher, this keeps both clear of it.
    EXPECT_LE(cancelCard.maxY(), window->bounds().maxY() - window->safeAreaInsets().bottom);
    EXPECT_GT(cancelCard.minY(), card.maxY()) << "cancel in its own card below";
    // The margins take 16 points of the width in all, so a window 375 points wide gives a card of
    // 359.
    EXPECT_EQ(card.width(), window->bounds().width() - 16);
    ASSERT_TRUE(driver->tapOutside());
    driver->settle();
    // One line shows two things: of the three actions just Cancel ran, and the sheet had already
    // gone when it did.
    EXPECT_EQ(log, (Log{"handler Cancel after"}));

    // An alert's outside does nothing.
    auto alert = dialog(AlertDialog::Style::Alert, {action("OK"), action("Cancel", Style::Cancel)});
    // This alert has a Cancel action as well, so a tap outside that wrongly chose it would dismiss
    // the alert and fail the last check.
    root->present(alert, false);
    ASSERT_TRUE(driver->tapOutside());
    driver->settle();
    EXPECT_EQ(root->presentedViewController(), alert);
}

// Covers the tablet form, where the sheet needs a source view and shows no Cancel button, yet a
// tap outside still runs the Cancel handler.
TEST_F(AlertDialogTest, OnATabletAnActionSheetIsAnAnchoredPopoverWhoseOutsideRunsCancel) {
    useTablet();
    auto d = dialog(AlertDialog::Style::ActionSheet, {action("Camera"), action("Cancel", Style::Cancel)});
    d->popoverPresentationController()->setSourceView(anchor);
    // An empty rectangle in the anchor's own coordinates. The button is 60 points wide, so x = 30
    // at y = 0 is the middle of its top edge.
    d->popoverPresentationController()->setSourceRect({30, 0, 0, 0});
    root->present(d, true);
    driver->settle();
    EXPECT_TRUE(d->showsAsPopover());
    EXPECT_EQ(driver->presented().style, ViewController::ModalPresentationStyle::Popover);
    EXPECT_EQ(d->popoverPresentationController()->arrowDirection(), PopoverArrow::Up) << "room below the point";
    EXPECT_FALSE(driver->tapAlertAction("Cancel")) << "cancel is not shown in a popover";
    EXPECT_EQ(windowFrame(d->view()).width(), AlertDialog::AlertWidth);
    auto camera = viewOf(d)->buttonFor(*d->action("Camera"));
    // The last row ends where the popover ends. Space still reserved for the hidden Cancel row
    // would leave a gap here.
    EXPECT_NEAR(windowFrame(camera).maxY(), windowFrame(d->view()).maxY(), 0.01) << "sized to its texts and rows";
    EXPECT_GT(windowFrame(camera).minY(), windowFrame(viewOf(d)->card()).minY() + 20) << "below the title and message";
    ASSERT_TRUE(driver->tapOutside());
    driver->settle();
    // The action has no button in a popover but is still part of the dialog, so dismissing from
    // outside finds it and runs its handler after the popover has gone.
    EXPECT_EQ(log, (Log{"handler Cancel after"}));
}

// At this size the content is taller than the card can be. The card has to stop at the safe area,
// and the rows beyond its edge must still be usable.
TEST_F(AlertDialogTest, AtTheLargestTextItStaysInsideTheSafeAreaAndItsActionsScrollIntoReach) {
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    auto d = AlertDialog::make("Upload failed", "Your photos could not be sent. Check your connection and try again.");
    for (auto a : {action("Discard photos", Style::Destructive), action("Retry"), action("Cancel", Style::Cancel)}) d->addAction(a);
    root->present(d, false);
    driver->runUntilIdle();
    Rect card = windowFrame(viewOf(d)->card());
    Rect safe = window->bounds().insetBy(window->safeAreaInsets());
    EXPECT_TRUE(safe.contains(card)) << "card " << card.minY() << ".." << card.maxY();
    auto cancel = viewOf(d)->buttonFor(*d->action("Cancel"));
    // Confirms that the content really overflows. Without it the tap below could succeed on a
    // button that was visible from the start.
    EXPECT_GT(windowFrame(cancel).minY(), card.maxY()) << "out of sight at first";
    auto discard = viewOf(d)->buttonFor(*d->action("Discard photos"))->titleLabel();
    // Asks how tall the title becomes when wrapped at the width it was given and compares that
    // with the height it was given. A row sized for a single line would cut the text off.
    EXPECT_LE(discard->sizeThatFits({discard->frame().width(), 0}).height, discard->frame().height()) << "its wrapped title fits";
    // The button lay below the card's edge a moment ago, so a successful tap shows that it can be
    // brought into reach.
    ASSERT_TRUE(driver->tapAlertAction("Cancel")) << driver->lastFailure();
    driver->settle();
    EXPECT_EQ(log, Log{"handler Cancel after"});
}

// Compares the reachable elements while the alert is up and after it has gone, with a titled
// button in the screen behind as the witness.
TEST_F(AlertDialogTest, OnlyTheAlertsElementsAreReachableWhileItIsUp) {
    auto behind = add<Button>(root->view(), {20, 200, 100, 44});
    behind->setTitle("Behind");
    auto d = dialog(AlertDialog::Style::Alert, {action("OK")});
    root->present(d, false);
    driver->runUntilIdle();
    std::vector<std::string> labels;
    // An element without a label goes in as an empty entry instead of being skipped, so an
    // unexpected unlabelled element breaks the exact comparison below.
    for (auto& element : Accessibility::elements(*window)) labels.push_back(element->accessibilityLabel().value_or(""));
    EXPECT_EQ(labels, (std::vector<std::string>{"Upload failed", "Try again?", "OK"}));
    d->dismiss(false);
    labels.clear();
    for (auto& element : Accessibility::elements(*window)) labels.push_back(element->accessibilityLabel().value_or(""));
    // Looks for the one button and not for an exact list, because the screen behind also holds the
    // fixture's anchor.
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Behind"), labels.end());
}

// Two refusals that must leave the alert as it was: a tap on a disabled action and a second
// present from the same presenter.
TEST_F(AlertDialogTest, ADisabledActionIgnoresTapsAndAPresentOverTheAlertIsRefused) {
    auto send = action("Send");
    send->setEnabled(false);
    auto d = dialog(AlertDialog::Style::Alert, {send, action("Cancel", Style::Cancel)});
    root->present(d, false);
    driver->runUntilIdle();
    // The driver reports the tap as made even though the action is disabled. The empty log and the
    // alert still being up are what show that it was ignored.
    ASSERT_TRUE(driver->tapAlertAction("Send"));
    driver->settle();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(root->presentedViewController(), d);
    LogCapture capture;
    // The refused screen writes to the same log. Had it been loaded or shown, now or after the
    // alert left, the exact comparison at the end would fail.
    root->present(std::make_shared<Screen>("Other", log), false);
    EXPECT_EQ(capture.countContaining("not presented", "ui"), 1u);
    // Enabled while the alert is on screen, so the change has to reach a button that already
    // exists; the dialog is not presented again.
    send->setEnabled(true);
    ASSERT_TRUE(driver->tapAlertAction("Send"));
    driver->settle();
    EXPECT_EQ(log, (Log{"handler Send after"}));
}

// A refused present must leave the dialog unused, so that the same object can be presented
// properly afterwards.
TEST_F(AlertDialogTest, AnAlertWhoseHostIsInNoWindowShowsNothingAndRunsNoHandler) {
    auto d = dialog(AlertDialog::Style::Alert, {action("OK")});
    auto away = std::make_shared<Screen>("Away", log);
    {
        // The inner scope ends the capture before the later, successful present, so the count
        // belongs to the refused one.
        LogCapture capture;
        away->present(d, true);
        driver->settle();
        EXPECT_EQ(capture.countContaining("not in a window", "ui"), 1u);
    }
    EXPECT_FALSE(d->presentingViewController());
    EXPECT_FALSE(driver->alert().dialog);
    // Choosing an action directly, without a tap, is refused as well while the dialog is not up,
    // and its handler does not run.
    EXPECT_FALSE(d->chooseAction(d->action("OK"))) << "it is not up";
    EXPECT_TRUE(log.empty());

    // The same dialog now goes up from a screen in the window. The single log line at the end
    // shows that the earlier attempt left no pending handler behind.
    root->present(d, true);
    driver->settle();
    EXPECT_FALSE(driver->tapAlertAction("Cancel")) << "it has no such action";
    ASSERT_TRUE(driver->tapAlertAction("OK")) << driver->lastFailure();
    driver->settle();
    EXPECT_EQ(log, (Log{"handler OK after"}));
}

TEST_F(AlertDialogTest, ThePreferredActionIsOneOfItsActionsOrNone) {
    auto retry = action("Retry");
    auto cancel = action("Cancel", Style::Cancel);
    auto d = dialog(AlertDialog::Style::Alert, {retry, cancel});
    // The cases share one dialog and run in order, so each starts from the preferred action the
    // last one left. The foreign action expects Cancel just because the case before it set Cancel;
    // moving a case changes the expected values.
    const struct {
        const char* name;
        std::shared_ptr<AlertDialogAction> set, preferred;
        std::size_t logged;
    } cases[] = {
        {"none", nullptr, nullptr, 0},
        {"Retry", retry, retry, 0},
        {"Cancel", cancel, cancel, 0},
        {"not one of its actions: the last stays", action("Elsewhere"), cancel, 1},
        {"none again", nullptr, nullptr, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps the count to that case's own call.
        LogCapture capture;
        d->setPreferredAction(c.set);
        EXPECT_EQ(d->preferredAction(), c.preferred);
        EXPECT_EQ(capture.countContaining("is not one of its actions", "ui"), c.logged);
    }
}

// A handler that lets go of the last reference to its own alert still runs to its end.
TEST_F(AlertDialogTest, AHandlerMayReleaseItsOwnAlert) {
    // Here the test holds the dialog in a variable that the handler can clear, so the handler
    // drops the test's own reference while the dialog's code is calling it.
    auto d = AlertDialog::make("Done", std::nullopt);
    std::weak_ptr<AlertDialog> weak = d;
    int steps = 0;
    // The variable is captured by reference on purpose. A copied shared pointer would form a cycle
    // of dialog, action, handler and dialog, and the weak pointer would never expire. The
    // increment after the reset uses another capture, so the handler object must outlive the
    // release.
    d->addAction(AlertDialogAction::make("Close", Style::Cancel, [&d, &steps](const AlertDialogAction&) {
        d.reset();
        ++steps;
    }));
    root->present(d, false);
    driver->runUntilIdle();
    ASSERT_TRUE(driver->tapAlertAction("Close")) << driver->lastFailure();
    driver->settle();
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(d);
    EXPECT_TRUE(weak.expired()) << "nothing else keeps it";
}

using AlertDialogDeathTest = AlertDialogTest;

// The first Cancel is accepted while the dialog is built; adding another aborts. googletest
// evaluates the statement in a child process, so the test process goes on, and it runs suites
// whose names end in DeathTest first.
TEST_F(AlertDialogDeathTest, ASecondCancelActionAborts) {
    auto d = dialog(AlertDialog::Style::Alert, {action("Cancel", Style::Cancel)});
    EXPECT_DEATH(d->addAction(action("Close", Style::Cancel)), "a second cancel action \"Close\"");
}

TEST_F(AlertDialogDeathTest, AnUnanchoredActionSheetInARegularWidthAborts) {
#ifndef ZOVA_CHECK_QUEUES
    // The skip returns from the test, so without the macro the lines below it do not run.
    GTEST_SKIP() << "a release build logs it and shows an alert";
#endif
    useTablet();
    // Unlike the popover test above, no source view or rectangle is set, and that absence is what
    // the present must refuse.
    auto sheet = dialog(AlertDialog::Style::ActionSheet, {action("Camera")});
    EXPECT_DEATH(root->present(sheet, false), "an action sheet in a regular width needs an anchor");
}

}  // namespace ui_alertdialogtest

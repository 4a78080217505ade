/*
 * Sends taps, pans and steps to the stock controls and checks the values, titles and actions that
 * come out. Each test adds its controls to the fixture's window and aims touches by converting a
 * point of the control into window coordinates. A counter on the value-changed event shows which
 * steps send an action, and setters are checked against the same state that the touches change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/PageDots.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/controls/Slider.hpp"
#include "Platform/ui/controls/Stepper.hpp"
#include "Platform/ui/controls/Toggle.hpp"
#include "UITestFixture.hpp"

namespace ui_controltest {

using namespace platform;

using ControlTest = UITest;

// Counts value-changed actions of one control.
struct ValueCounter {
    int changes = 0;
    void watch(Control& control) {
        // The action captures this, so a counter must stay where it is and outlive every action
        // the watched control sends.
        control.addTarget(nullptr, Action("changed", [this](Object*, const Event*) { ++changes; }),
                          ControlEvent::ValueChanged);
    }
};

TEST_F(ControlTest, SwitchesAndSegmentsChangeOnATapAndSegmentsOnlyWhenTheSelectionMoves) {
    auto toggle = add<Toggle>(window, {10, 100, 51, 31});
    ValueCounter toggled;
    toggled.watch(*toggle);
    driver->tap(toggle);
    EXPECT_TRUE(toggle->isOn());
    // The tap left the toggle on with one change counted. This call really flips the state, so a
    // count still at 1 shows that a setter stays silent.
    toggle->setOn(false, true);
    EXPECT_EQ(toggled.changes, 1) << "setting it sends nothing";

    auto segments = add<SegmentPicker>(window, {10, 200, 200, 30}, std::vector<std::string>{"Day", "Week"});
    ValueCounter picked;
    picked.watch(*segments);
    EXPECT_EQ(segments->selectedSegmentIndex(), SegmentPicker::NoSegment);
    // With no widths set, the two segments share 200 points and meet at x = 100, so x = 150 hits
    // segment 1. The second tap at the same point finds it already selected and must not count.
    driver->tapAt(segments->convertPointToWindow({150, 15}));
    EXPECT_EQ(segments->selectedSegmentIndex(), 1);
    driver->tapAt(segments->convertPointToWindow({150, 15}));
    EXPECT_EQ(picked.changes, 1) << "a tap on the selected segment changes nothing";
    // Fixing segment 0 at 180 points moves the boundary from 100 to 180, so the x = 150 that
    // picked segment 1 above now belongs to segment 0.
    segments->setWidth(180, 0);
    EXPECT_EQ(segments->segmentAt({150, 15}), 0) << "an explicit width moves the boundary";
}

TEST_F(ControlTest, SlidersSteppersAndPagesMoveWithinTheirRanges) {
    auto slider = add<Slider>(window, {0, 100, 200, 30});
    slider->setMaximumValue(10);
    ValueCounter slid;
    slid.watch(*slider);
    bool draggingSeen = false;
    // The flag is gathered with |= because one action sent during the drag is enough, whatever
    // later ones report.
    slider->addTarget(nullptr, Action("drag", [&](Object*, const Event*) { draggingSeen |= slider->isContinuingDrag(); }),
                      ControlEvent::ValueChanged);
    // The pan ends at x = 300, well past the slider's width of 200, so the value has to stop at
    // the maximum of 10.
    driver->pan(slider->convertPointToWindow({20, 15}), slider->convertPointToWindow({300, 15}), 4);
    EXPECT_FLOAT_EQ(slider->value(), 10) << "clamped at the end of its range";
    EXPECT_TRUE(draggingSeen);
    EXPECT_FALSE(slider->isContinuingDrag());
    driver->decrement(slider);
    EXPECT_FLOAT_EQ(slider->value(), 9);

    auto stepper = add<Stepper>(window, {0, 200, 94, 29});
    stepper->setMaximumValue(2);
    // From 0, two taps on the right half give 1.5 and then 3, which is clamped to 2; the tap on
    // the left half takes 1.5 off and leaves 0.5. The clamped step still moved the value, so all
    // three taps count as changes.
    stepper->setStepValue(1.5);
    ValueCounter stepped;
    stepped.watch(*stepper);
    driver->tapAt(stepper->convertPointToWindow({80, 15}));
    driver->tapAt(stepper->convertPointToWindow({80, 15}));
    EXPECT_DOUBLE_EQ(stepper->value(), 2);
    driver->tapAt(stepper->convertPointToWindow({10, 15}));
    EXPECT_DOUBLE_EQ(stepper->value(), 0.5);
    EXPECT_EQ(stepped.changes, 3);

    auto pages = add<PageDots>(window, {0, 300, 200, 20});
    pages->setNumberOfPages(5);
    // Page indexes start at 0, so with five pages 9 is clamped to 4.
    pages->setCurrentPage(9);
    EXPECT_EQ(pages->currentPage(), 4);
    // A tap near the left end goes back one page, from 4 to 3; it does not jump to the first.
    driver->tapAt(pages->convertPointToWindow({20, 10}));
    EXPECT_EQ(pages->currentPage(), 3);
}

TEST_F(ControlTest, ProgressAndSpinnerKeepTheirState) {
    auto progress = add<ProgressView>(window, {0, 100, 200, 4});
    // One value inside the range, one above and one below. Only the first element names std::pair,
    // which is enough for the list's type to be deduced from it.
    for (auto [set, expected] : {std::pair{0.4f, 0.4f}, {1.5f, 1.0f}, {-1.0f, 0.0f}}) {
        progress->setProgress(set);
        EXPECT_FLOAT_EQ(progress->progress(), expected) << set;
    }
    EXPECT_EQ(progress->intrinsicContentSize().height, ProgressView::NaturalHeight);

    auto spinner = add<ActivityIndicatorView>(window, {0, 200, 20, 20});
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden()) << "hides when stopped";
    // The size follows from the style alone, so this spinner needs neither a frame nor a window.
    EXPECT_EQ(ActivityIndicatorView(ActivityIndicatorView::Style::Large).intrinsicContentSize().width, 37);
}

TEST_F(ControlTest, ButtonTitlesFallBackToNormalAndHighlightWhileTouched) {
    struct HighlightButton : Button {
        std::vector<bool> highlights;
        // Passes the call to Button first, so the button behaves as usual, and records each call,
        // including any that repeats the current state.
        void setHighlighted(bool on) override {
            Button::setHighlighted(on);
            highlights.push_back(on);
        }
    };
    auto button = add<HighlightButton>(window, {10, 100, 100, 44});
    button->setTitle("Sign in");
    button->setTitle("Signing in", ControlState::Selected);
    // Only the normal and selected states have a title here, so the highlighted state falls back
    // to the normal one. The combined state further down must find the selected title before it
    // falls back that far.
    EXPECT_EQ(button->titleForState(ControlState::Highlighted), "Sign in");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Signing in");
    EXPECT_EQ(button->titleForState(ControlState::Selected | ControlState::Highlighted), "Signing in");
    EXPECT_EQ(button->titleLabel()->text(), "Signing in");
    driver->tap(button);
    // The exact list allows one switch on and one switch off for a tap, so a repeated call would
    // fail it too.
    EXPECT_EQ(button->highlights, (std::vector<bool>{true, false}));
}

TEST_F(ControlTest, TheTouchEndFactIsTrueOnlyWhileTheEndsActionsAreSent) {
    auto toggle = add<Toggle>(window, {10, 100, 51, 31});
    std::vector<bool> during;
    // One action listens to both events, so a single tap records twice: false at touch down, then
    // true when the value changes as the touch ends.
    toggle->addTarget(nullptr, Action("seen", [&](Object*, const Event*) { during.push_back(toggle->isSendingTouchEndActions()); }),
                      ControlEvent::TouchDown | ControlEvent::ValueChanged);
    driver->tap(toggle);
    EXPECT_EQ(during, (std::vector<bool>{false, true}));
    EXPECT_FALSE(toggle->isSendingTouchEndActions());
}

}  // namespace ui_controltest

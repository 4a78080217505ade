/*
 * Edits a TextView through the driver's taps and key presses and checks the text, the insertion
 * point, the scrolling and the keyboard after each step. A recording delegate turns its callbacks
 * into strings in one list, so comparing that list checks order and arguments at once. Tests clear
 * the list before a step they want to look at alone. Expected positions come from a separate
 * TextLayout built with the view's inner width, which must match for the two to break lines alike.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controls/TextField.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/controls/TextViewDelegate.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "UITestFixture.hpp"

namespace ui_textvieweditingtest {

using namespace platform;

// Writes down each call with its range, and refuses the replacements it is told to.
struct Recorder : TextViewDelegate {
    // Callbacks append here and nothing empties it but the tests, so a comparison covers what has
    // happened since the last clear().
    std::vector<std::string> calls;
    std::string refused;
    // The comma operator records the call and then yields true, so the answer is always yes.
    bool textViewShouldBeginEditing(TextView&) override { return note("should-begin"), true; }
    void textViewDidBeginEditing(TextView&) override { note("did-begin"); }
    bool textViewShouldChangeText(TextView&, TextRange range, const std::string& text) override {
        note("should-change [" + std::to_string(range.location) + "," + std::to_string(range.length) + "] \"" + text + "\"");
        // A deletion arrives as an empty replacement, and `refused` is empty until a test sets it.
        // Without the first check the two would be equal and deletions would be refused by
        // default.
        return text.empty() || text != refused;
    }
    void textViewDidChange(TextView& view) override { note("did-change \"" + view.text() + "\""); }
    void textViewDidChangeSelection(TextView& view) override { note("selection " + std::to_string(view.selectedRange().location)); }
    bool textViewShouldEndEditing(TextView&) override { return note("should-end"), true; }
    void textViewDidEndEditing(TextView&) override { note("did-end"); }
    void note(std::string call) { calls.push_back(std::move(call)); }
};

class TextViewEditingTest : public UITest {
protected:
    std::shared_ptr<TextView> comments(double height = 120) {
        auto view = add<TextView>(window, {16, 200, 343, height});
        view->setFont(Font::systemFont(17));
        // The delegate is set before the test touches the view, so the list holds the first tap's
        // callbacks from "should-begin" on.
        view->setDelegate(recorder);
        window->layoutIfNeeded();
        return view;
    }
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(TextViewEditingTest, TypingDeletingAndARefusedChangeGoThroughTheDelegateInOrder) {
    auto view = comments();
    ASSERT_TRUE(driver->tap(view));
    EXPECT_TRUE(view->isEditing());
    EXPECT_TRUE(Responder::isKeyboardShown());
    ASSERT_TRUE(driver->type("abc"));
    ASSERT_TRUE(driver->deleteBackward());
    ASSERT_TRUE(driver->type("d"));
    EXPECT_EQ(view->text(), "abd");
    EXPECT_EQ(view->selectedRange(), (TextRange{3, 0}));
    // Typing asks with a zero-length range at the insertion point. Deleting the "c" asks for [2,1]
    // with empty text, and the "d" then goes in at 2 again. The one selection call comes from the
    // tap; typing is reported by "did-change" alone.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{
                                   "should-begin", "did-begin", "selection 0",
                                   "should-change [0,0] \"a\"", "did-change \"a\"",
                                   "should-change [1,0] \"b\"", "did-change \"ab\"",
                                   "should-change [2,0] \"c\"", "did-change \"abc\"",
                                   "should-change [2,1] \"\"", "did-change \"ab\"",
                                   "should-change [2,0] \"d\"", "did-change \"abd\""}));
    recorder->calls.clear();
    recorder->refused = "x";
    // The driver reports that the key was delivered, not that the text took it, so this is true
    // although the delegate refuses.
    EXPECT_TRUE(driver->type("x"));
    EXPECT_EQ(view->text(), "abd") << "a refused change leaves the text as it was";
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should-change [3,0] \"x\""}));

    // Deleting takes a whole grapheme; setting the text from code tells nobody.
    ASSERT_TRUE(driver->type("é👍🏽"));
    // The thumb and its skin tone are two code points and four UTF-16 units, yet one deletion
    // removes both and leaves the "é".
    ASSERT_TRUE(driver->deleteBackward());
    EXPECT_EQ(view->text(), "abdé");
    recorder->calls.clear();
    view->setText("Set by the app");
    EXPECT_TRUE(recorder->calls.empty());
    // "Set by the app" is 14 units long, so the insertion point has moved to the end.
    EXPECT_EQ(view->selectedRange(), (TextRange{14, 0}));

    EXPECT_TRUE(view->resignFirstResponder());
    EXPECT_FALSE(Responder::isKeyboardShown());
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"should-end", "did-end"}));
}

TEST_F(TextViewEditingTest, ATapPutsTheInsertionPointWhereItLandsAndTypingGoesThere) {
    auto view = comments();
    view->setText("Store opens at nine");
    window->layoutIfNeeded();
    // A tap just inside the "a" of "at": the insertion point before it.
    Rect inner = view->bounds().insetBy(view->textContainerInset());
    // The layout repeats the view's own: same text, same inner width. "Store opens " is 12 units,
    // so "at" is {12, 2}.
    TextLayoutOptions options;
    options.width = inner.width();
    Rect at = TextLayout(view->displayedText(), options).rectsForRange({12, 2}).front();
    // The layout's rectangles start at the text's corner, so the inset's origin is added before
    // converting to window coordinates. One point past the left edge of "a" is nearer to its front
    // than to its back.
    driver->tapAt(view->convertPoint({inner.minX() + at.minX() + 1, inner.minY() + at.midY()}, nullptr));
    EXPECT_EQ(view->selectedRange(), (TextRange{12, 0}));
    ASSERT_TRUE(driver->type("early "));
    EXPECT_EQ(view->text(), "Store opens early at nine");
    // Six units typed at 12 leave the insertion point at 18, after "early " and before "at".
    EXPECT_EQ(view->selectedRange(), (TextRange{18, 0}));

    view->setEditable(false);
    EXPECT_FALSE(view->isEditing()) << "no longer editable ends the editing";
    // Either the tap fails or it lands without starting to edit; the test accepts both.
    EXPECT_FALSE(driver->tap(view) && view->isEditing());
    EXPECT_FALSE(driver->type("z"));
}

TEST_F(TextViewEditingTest, TheTextMovesUpToKeepTheInsertionPointInSight) {
    auto view = comments(80);
    ASSERT_TRUE(driver->tap(view));
    // The first line is typed without a newline, which gives eight lines in a view 80 points high,
    // more than it can show.
    for (int line = 0; line < 8; ++line) ASSERT_TRUE(driver->type(line ? "\nline " + std::to_string(line) : "line 0"));
    EXPECT_GT(view->textOffset(), 0);
    Rect inner = view->bounds().insetBy(view->textContainerInset());
    TextLayoutOptions options;
    options.width = inner.width();
    TextLayout layout(view->displayedText(), options);
    // From layout to view coordinates: down by the top inset, then up by the distance the text has
    // scrolled.
    Rect caret = layout.caretRect(view->selectedRange().location).offsetBy(0, inner.minY() - view->textOffset());
    EXPECT_LE(caret.maxY(), inner.maxY() + 1e-9) << "the last line shows";
    EXPECT_GE(caret.minY(), inner.minY());
    view->setText("");
    // Empty text fits, so an offset kept from the longer text would leave the view scrolled past
    // its content.
    EXPECT_EQ(view->textOffset(), 0);
}

// The keyboard goes with a drag of a scroll view that dismisses on drag, with a pull down of
// one that dismisses interactively, and with a background view's endEditing.
TEST_F(TextViewEditingTest, TheKeyboardGoesByTheScrollViewsModeOrTheBackgroundsEndEditing) {
    auto scroll = add<ScrollView>(window, {0, 100, 375, 500});
    scroll->setContentSize({375, 2000});
    auto field = add<TextField>(scroll, {16, 16, 300, 36});
    struct Case {
        ScrollView::KeyboardDismissMode mode;
        double dragBy;  // points the content offset moves
        bool hides;
    } cases[] = {
        {ScrollView::KeyboardDismissMode::None, 100, false},
        {ScrollView::KeyboardDismissMode::OnDrag, 100, true},
        {ScrollView::KeyboardDismissMode::Interactive, 100, false},
        {ScrollView::KeyboardDismissMode::Interactive, -60, true},
    };
    // Starting at offset 200 leaves room both ways: dragging by 100 goes to 300, pulling by -60
    // goes to 140. The mode is set anew in each round, and a field still focused from the round
    // before has to accept becoming first responder again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dragBy);
        scroll->setContentOffset({0, 200});
        scroll->setKeyboardDismissMode(c.mode);
        ASSERT_TRUE(field->becomeFirstResponder());
        driver->drag(scroll, {0, c.dragBy}, {0, 0});
        advance(1);
        EXPECT_EQ(Responder::isKeyboardShown(), !c.hides);
    }
    ASSERT_TRUE(field->becomeFirstResponder());
    auto outside = add<View>(window, {0, 0, 10, 10});
    // Ending the editing of a view that holds no first responder succeeds and leaves the field
    // alone; the window, which contains the field, does take the focus away.
    EXPECT_TRUE(outside->endEditing(true)) << "nothing of it is editing";
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_FALSE(Responder::isKeyboardShown());
}

}  // namespace ui_textvieweditingtest

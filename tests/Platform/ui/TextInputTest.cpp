/*
 * Types, taps and resigns on a text field and a search bar, and checks what is asked and told on
 * the way, and in which order. Recording delegates append a string per callback, event actions and
 * capture observers append to vectors local to the test, and these are compared with exact lists,
 * so that a missing, extra or reordered entry fails. Focus comes first: keystrokes need a field
 * that is being edited. The capture points are static and outlive a test, so a test that observes
 * them clears them before its vectors go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/controls/TextField.hpp"
#include "UITestFixture.hpp"

namespace ui_textinputtest {

using namespace platform;

using TextInputTest = UITest;

// Writes down each question and answers from its settings.
class Recorder : public TextFieldDelegate {
public:
    // One list for questions and notices alike, so that their order against each other shows.
    std::vector<std::string> calls;
    // Holds the range of a refused change too, since it is filled before the answer is given.
    std::vector<TextRange> ranges;
    std::string refuse;  // a replacement refused
    bool allowReturn = true;

    bool textFieldShouldBeginEditing(TextField&) override {
        calls.push_back("should begin");
        return true;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("did begin"); }
    bool textFieldShouldChangeCharacters(TextField&, TextRange range, const std::string& replacement) override {
        calls.push_back("change " + replacement);
        ranges.push_back(range);
        // The replacement is compared as a whole: with "!" set, typing "!" is refused while "d"
        // would pass.
        return replacement != refuse;
    }
    bool textFieldShouldReturn(TextField&) override {
        calls.push_back("should return");
        return allowReturn;
    }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("did end"); }
};

// Typing inserts at the end of the text with length 0, so "abc" asks about {0, 0}, {1, 0} and {2,
// 0}: one question per character, each placed after the previous one has gone in.
TEST_F(TextInputTest, TypingAsksTheDelegateForEachCharacterInUTF16Ranges) {
    auto field = add<TextField>(window, {20, 100, 300, 40});
    auto delegate = std::make_shared<Recorder>();
    field->setDelegate(delegate);
    std::vector<std::string> events;
    // The action reads the text when the event fires, so "changed a" also shows that the character
    // is in place before EditingChanged is sent.
    field->addTarget(nullptr, Action("changed", [&](Object*, const Event*) { events.push_back("changed " + field->text()); }),
                     ControlEvent::EditingChanged);
    field->addTarget(nullptr, Action("exit", [&](Object*, const Event*) { events.push_back("end on exit"); }),
                     ControlEvent::EditingDidEndOnExit);

    EXPECT_FALSE(driver->type("x")) << "nothing is being edited yet";
    ASSERT_TRUE(driver->tap(field));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(driver->type("abc"));
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(delegate->ranges, (std::vector<TextRange>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(events, (std::vector<std::string>{"changed a", "changed ab", "changed abc"}));

    // A character outside the basic plane is one keystroke of two units; what follows it starts
    // two units on.
    delegate->ranges.clear();
    // The literal is in two pieces because a hex escape swallows the hex digits that follow it,
    // and "d" is one.
    EXPECT_TRUE(driver->type("\xF0\x9F\x98\x80" "d"));
    EXPECT_EQ(delegate->ranges, (std::vector<TextRange>{{3, 0}, {5, 0}}));

    // A refusal keeps the text and sends nothing.
    delegate->refuse = "!";
    events.clear();
    // type still answers yes for a refused character, unlike the no it gave before the tap; the
    // refusal shows in the unchanged text and the empty event list.
    EXPECT_TRUE(driver->type("!"));
    EXPECT_EQ(field->text(), "abc\xF0\x9F\x98\x80" "d");
    EXPECT_TRUE(events.empty());

    // Clearing is one change over the whole text.
    delegate->ranges.clear();
    EXPECT_TRUE(driver->clearText());
    // Six units: three letters, two for the emoji and one for "d".
    EXPECT_EQ(delegate->ranges, (std::vector<TextRange>{{0, 6}}));
    EXPECT_EQ(field->text(), "");

    // Return asks the delegate; only its yes ends on exit.
    delegate->allowReturn = false;
    EXPECT_FALSE(driver->pressReturn());
    EXPECT_EQ(delegate->calls.back(), "should return");
    delegate->allowReturn = true;
    events.clear();
    EXPECT_TRUE(driver->pressReturn());
    EXPECT_EQ(events, std::vector<std::string>{"end on exit"});

    // calls is not cleared between the steps, so its first two entries still date from the tap.
    EXPECT_EQ(delegate->calls.front(), "should begin");
    EXPECT_EQ(delegate->calls[1], "did begin");
}

// The observer gets the first responder state from before the call, together with the call's
// result. It hears a resignation without focus, one that succeeds and one that is refused, which
// makes the three entries checked here.
TEST_F(TextInputTest, ResigningReachesTheCapturePointWithTheStateBeforeIt) {
    auto field = add<TextField>(window, {20, 100, 300, 40});
    auto delegate = std::make_shared<Recorder>();
    field->setDelegate(delegate);
    struct Heard {
        bool wasFirstResponder;
        bool result;
    };
    std::vector<Heard> heard;
    TextField::resignCapture().observe("TextField", [&](Object&, bool was, bool result) { heard.push_back({was, result}); });

    EXPECT_TRUE(field->resignFirstResponder()) << "resigning when not first responder succeeds";
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->isEditing());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_FALSE(heard[0].wasFirstResponder);
    EXPECT_TRUE(heard[1].wasFirstResponder);
    EXPECT_TRUE(heard[1].result);
    EXPECT_EQ(delegate->calls.back(), "did end");

    // A delegate that will not let editing end: the result passes through as no.
    class Stubborn : public TextFieldDelegate {
        // Being private does not keep the override from being called through the base class.
        bool textFieldShouldEndEditing(TextField&) override { return false; }
    };
    auto stubborn = std::make_shared<Stubborn>();
    field->setDelegate(stubborn);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(field->resignFirstResponder());
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_TRUE(heard[2].wasFirstResponder);
    EXPECT_FALSE(heard[2].result);
    EXPECT_TRUE(field->isFirstResponder());
    // Without the refusing delegate nothing holds the focus back, so the field can resign before
    // the test ends.
    field->setDelegate(nullptr);
    EXPECT_TRUE(field->resignFirstResponder());
    TextField::resignCapture().clear();  // it heard this test's locals
}

// Logs a fixed word per callback, and for a text change the new text as well, so typing "ok"
// leaves "text o" and then "text ok".
class BarRecorder : public SearchFieldDelegate {
public:
    std::vector<std::string> calls;
    bool searchBarShouldBeginEditing(SearchField&) override {
        calls.push_back("should begin");
        return true;
    }
    void searchBarTextDidBeginEditing(SearchField&) override { calls.push_back("did begin"); }
    void searchBarTextDidChange(SearchField&, const std::string& text) override { calls.push_back("text " + text); }
    void searchBarSearchButtonClicked(SearchField&) override { calls.push_back("search"); }
    void searchBarCancelButtonClicked(SearchField&) override { calls.push_back("cancel"); }
    void searchBarBookmarkButtonClicked(SearchField&) override { calls.push_back("bookmark"); }
    void searchBarResultsListButtonClicked(SearchField&) override { calls.push_back("results"); }
    void searchBarTextDidEndEditing(SearchField&) override { calls.push_back("did end"); }
};

TEST_F(TextInputTest, TheSearchBarRelaysItsFieldAndButtonsAndItsCancelButtonCanBeRetitled) {
    auto bar = add<SearchField>(window, {0, 100, 375, SearchField::Height});
    bar->setShowsCancelButton(true);
    bar->setPlaceholder(std::string("Search"));
    auto delegate = std::make_shared<BarRecorder>();
    std::vector<std::string> captured;
    SearchField::delegateCapture().observe("", [&](Object&, SearchFieldDelegate* d) {
        captured.push_back(d ? "delegate set" : "delegate cleared");
    });
    // Builds an observer for one button. name is captured by value because the parameter is gone
    // once point returns; captured is taken by reference and has to outlive the observers.
    auto point = [&](const char* name) {
        return [&captured, name](Object&) { captured.push_back(std::string(name) + " after " + "the delegate"); };
    };
    SearchField::searchButtonCapture().observe("SearchField", point("search"));
    SearchField::cancelButtonCapture().observe("SearchField", point("cancel"));
    SearchField::bookmarkButtonCapture().observe("SearchField", point("bookmark"));
    SearchField::resultsListButtonCapture().observe("SearchField", point("results"));
    // Set only after the observers are in place, or "delegate set" would not be the first thing
    // captured.
    bar->setDelegate(delegate);

    ASSERT_TRUE(driver->tap(bar->searchTextField()));
    EXPECT_TRUE(driver->type("ok"));
    EXPECT_EQ(bar->text(), "ok");
    EXPECT_TRUE(driver->tapSearchButton());
    bar->clickBookmarkButton();
    bar->clickResultsListButton();
    EXPECT_TRUE(driver->tapCancel());
    // The exact list also says what has not happened: no "did end" has arrived by the time the
    // cancel button reports.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should begin", "did begin", "text o", "text ok", "search", "bookmark",
                                                         "results", "cancel"}));
    EXPECT_EQ(captured, (std::vector<std::string>{"delegate set", "search after the delegate", "bookmark after the delegate",
                                                  "results after the delegate", "cancel after the delegate"}));
    bar->setDelegate(nullptr);
    EXPECT_EQ(captured.back(), "delegate cleared");

    // The way an app localises the bar: every button among its first subview's subviews.
    ASSERT_FALSE(bar->subviews().empty());
    int retitled = 0;
    // Only direct subviews of the first subview are searched, and the cast passes over whatever is
    // not a Button. The cancel button has to stay at this depth, and be the one Button there, for
    // the count of 1 to hold.
    for (auto& view : bar->subviews().front()->subviews())
        if (auto button = std::dynamic_pointer_cast<Button>(view)) {
            EXPECT_EQ(button->currentTitle(), std::string(SearchField::CancelTitle));
            button->setTitle(std::string("Abbrechen"));
            ++retitled;
        }
    EXPECT_EQ(retitled, 1);
    // The same button is reached through the accessor, the described tree and the text search, so
    // the new title has to show in all three.
    EXPECT_EQ(bar->cancelButton()->currentTitle(), std::string("Abbrechen"));
    EXPECT_NE(describe(*window).find("Abbrechen"), std::string::npos);
    EXPECT_NE(driver->findByText("Abbrechen"), nullptr);

    bar->setShowsCancelButton(false);
    EXPECT_FALSE(driver->tapCancel());
    CaptureHooks::shared().reset();  // the points heard this test's locals
}

}  // namespace ui_textinputtest

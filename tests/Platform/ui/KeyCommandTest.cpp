/*
 * Sends key presses through the test driver and checks whether they run a key command or arrive as
 * plain presses. Commands are looked for from the first responder up through the field, the screen
 * and the application; if none applies, the press itself travels up the same chain. The responders
 * here append to a log what reaches them, so a comparison of the whole log checks the order as
 * well as the absence of anything extra. The remaining tests cover presented screens, commands
 * computed on request and the match between a press and its input text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/KeyCommand.hpp"
#include "UITestFixture.hpp"

namespace ui_keycommandtest {

using namespace platform;

using Log = std::vector<std::string>;

// Joins the input texts of the presses without a separator, so a log entry for one key reads like
// "down f".
std::string pressed(const std::vector<Press>& presses) {
    std::string out;
    for (auto& p : presses) out += KeyCommand::inputOf(p);
    return out;
}

// A view that can be first responder and records the presses that reach it.
class Field : public View {
public:
    // The action has a name of its own, unlike the screen's "find", so the log shows whose command
    // ran. The log is held by reference and has to outlive the view.
    explicit Field(Log& log) : log_(log) { declareAction("fieldFind", [this](Object*, const Event*) { log_.push_back("field:find"); }); }
    bool canBecomeFirstResponder() const override { return true; }
    void pressesBegan(const std::vector<Press>& presses, const Event& event) override {
        // Logged before the base class is called, because that call passes the press on: the
        // field's entry then stands ahead of the screen's.
        log_.push_back("field:down " + pressed(presses));
        View::pressesBegan(presses, event);
    }
    void pressesEnded(const std::vector<Press>& presses, const Event& event) override {
        log_.push_back("field:up " + pressed(presses));
        View::pressesEnded(presses, event);
    }

private:
    Log& log_;
};

// A screen with the actions "find" and "previous"; records the presses that reach it.
class Screen : public ViewController {
public:
    explicit Screen(Log& log) : log_(log) {
        declareAction("find", [this](Object*, const Event*) { log_.push_back("screen:find"); });
        declareAction("previous", [this](Object*, const Event*) { log_.push_back("screen:previous"); });
    }
    void pressesBegan(const std::vector<Press>& presses, const Event& event) override {
        // The same order as in the field: record first, then let the base class carry the press
        // further.
        log_.push_back("screen:down " + pressed(presses));
        ViewController::pressesBegan(presses, event);
    }
    void pressesEnded(const std::vector<Press>& presses, const Event& event) override {
        log_.push_back("screen:up " + pressed(presses));
        ViewController::pressesEnded(presses, event);
    }

private:
    Log& log_;
};

// Names the owner instead of pointing at it, because the table of cases is built before a fixture
// and its responders exist.
enum class Owner { Field, Screen, Application };

struct Offered {
    Owner owner;
    KeyCommand command;
};

// One row: the commands to hand out, where the chain starts, the key pressed and the exact log
// expected. If the field is not first responder, its entries are missing from the log even for an
// unmatched press.
struct KeyCase {
    const char* name;
    std::vector<Offered> offered;
    bool fieldIsFirstResponder;
    std::string input;
    unsigned modifiers;
    Log expected;
};

// The action is given by name only, so whichever responder on the chain has declared that name
// performs it. A name that none declares lets the search go on to the next command.
KeyCommand command(std::string input, unsigned modifiers, std::string action, bool enabled = true) {
    KeyCommand c(std::move(input), modifiers, Action(std::move(action)), "Title");
    c.enabled = enabled;
    return c;
}

constexpr unsigned Cmd = KeyModifier::Command;
constexpr unsigned Shift = KeyModifier::Shift;

const KeyCase keyCases[] = {
    {"the command with its modifier runs", {{Owner::Screen, command("f", Cmd, "find")}}, false, "f", Cmd, {"screen:find"}},
    {"an upper-case input is the same key", {{Owner::Screen, command("F", Cmd, "find")}}, false, "f", Cmd, {"screen:find"}},
    {"without the modifier it is a press", {{Owner::Screen, command("f", Cmd, "find")}}, false, "f", 0,
     {"screen:down f", "screen:up f"}},
    {"an extra modifier does not match", {{Owner::Screen, command("f", Cmd, "find")}}, false, "f", Cmd | Shift,
     {"screen:down f", "screen:up f"}},
    {"a missing modifier does not match", {{Owner::Screen, command("f", Cmd | Shift, "find")}}, false, "f", Cmd,
     {"screen:down f", "screen:up f"}},
    {"another key does not match", {{Owner::Screen, command("f", Cmd, "find")}}, false, "g", Cmd,
     {"screen:down g", "screen:up g"}},
    {"a named input", {{Owner::Screen, command(KeyCommand::InputUpArrow, Cmd, "previous")}}, false, KeyCommand::InputUpArrow,
     Cmd, {"screen:previous"}},
    {"the first responder's command comes first",
     {{Owner::Screen, command("f", Cmd, "find")}, {Owner::Field, command("f", Cmd, "fieldFind")}}, true, "f", Cmd,
     {"field:find"}},
    {"a disabled command passes on to the next responder's",
     {{Owner::Screen, command("f", Cmd, "find")}, {Owner::Field, command("f", Cmd, "fieldFind", false)}}, true, "f", Cmd,
     {"screen:find"}},
    {"a command nobody performs passes on",
     {{Owner::Screen, command("f", Cmd, "find")}, {Owner::Field, command("f", Cmd, "nobodyHasThis")}}, true, "f", Cmd,
     {"screen:find"}},
    {"a field's command runs an action the screen above it performs", {{Owner::Field, command("f", Cmd, "find")}}, true,
     "f", Cmd, {"screen:find"}},
    {"without a match the press goes up from the first responder", {{Owner::Screen, command("f", Cmd, "find")}}, true,
     "f", 0, {"field:down f", "screen:down f", "field:up f", "screen:up f"}},
    {"the application ends the chain", {{Owner::Application, command("q", Cmd, "quit")}}, true, "q", Cmd, {"app:quit"}},
    {"a disabled command alone leaves a press", {{Owner::Screen, command("f", Cmd, "find", false)}}, false, "f", Cmd,
     {"screen:down f", "screen:up f"}},
};

class KeyCommandTest : public UITest, public ::testing::WithParamInterface<KeyCase> {
protected:
    // The field goes into the screen's view, which puts the screen above it on the responder
    // chain. Running until idle lets the new hierarchy settle before a test sends keys.
    void SetUp() override {
        UITest::SetUp();
        screen = std::make_shared<Screen>(log);
        navigation = NavigationController::withRoot(screen);
        window->setRootViewController(navigation);
        field = add<Field>(screen->view(), {20, 200, 200, 40}, log);
        app->declareAction("quit", [this](Object*, const Event*) { log.push_back("app:quit"); });
        driver->runUntilIdle();
    }
    // Declared ahead of the screen and the field, which are constructed with a reference to it.
    Log log;
    std::shared_ptr<Screen> screen;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<Field> field;
};

TEST_P(KeyCommandTest, FindsTheCommandAlongTheChain) {
    auto& c = GetParam();
    for (auto& offered : c.offered) {
        // The casts give the three branches one common type, which the conditional operator needs
        // for pointers to different classes.
        Responder* owner = offered.owner == Owner::Field    ? static_cast<Responder*>(field.get())
                           : offered.owner == Owner::Screen ? static_cast<Responder*>(screen.get())
                                                            : static_cast<Responder*>(app.get());
        owner->addKeyCommand(offered.command);
    }
    if (c.fieldIsFirstResponder) {
        ASSERT_TRUE(field->becomeFirstResponder());
    }
    // The driver reports success for an unmatched key as well, so this only says the press was
    // delivered; the log tells what became of it.
    ASSERT_TRUE(driver->pressKey(c.input, c.modifiers)) << driver->lastFailure();
    EXPECT_EQ(log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyCommandTest, ::testing::ValuesIn(keyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // other characters become underscores: "a field's command" turns into
                             // "a_field_s_command". Two case names must not become equal this way.
                             std::string name;
                             for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

class KeyCommandScreens : public UITest {};

// A sheet is in front of its presenter: its commands are found, and the screen below, which is
// not on the sheet's chain, hears nothing while it is up.
TEST_F(KeyCommandScreens, APresentedScreenTakesTheKeysFromItsPresenter) {
    Log log;
    auto below = std::make_shared<Screen>(log);
    window->setRootViewController(below);
    below->addKeyCommand(command("f", Cmd, "find"));
    below->addKeyCommand(command(KeyCommand::InputUpArrow, Cmd, "previous"));
    // Both screens write the same texts, so each gets its own log to tell which of them heard a
    // key.
    Log sheetLog;
    auto sheet = std::make_shared<Screen>(sheetLog);
    sheet->addKeyCommand(command("f", Cmd, "find"));
    below->present(NavigationController::withRoot(sheet), false, {});
    driver->runUntilIdle();

    driver->pressKey("f", Cmd);
    driver->pressKey(KeyCommand::InputUpArrow, Cmd);
    // The sheet has no command for the up arrow. It receives a plain press, and the presenter's
    // "previous" is not run in its place.
    EXPECT_EQ(sheetLog, (Log{"screen:find", "screen:down UpArrow", "screen:up UpArrow"}));
    EXPECT_TRUE(log.empty());

    below->dismiss(false, {});
    driver->runUntilIdle();
    driver->pressKey(KeyCommand::InputUpArrow, Cmd);
    // Once the sheet is gone the same key reaches the presenter's command again, without setting
    // anything up anew.
    EXPECT_EQ(log, (Log{"screen:previous"}));
}

// The key commands a screen computes when asked, and an action with its own body.
TEST_F(KeyCommandScreens, ComputedCommandsAndBodies) {
    struct Pager : ViewController {
        int index = 0;
        std::vector<KeyCommand> keyCommands() const override {
            // keyCommands is const but the actions change the index, hence the cast. The actions
            // keep a bare pointer, so they must not run after the pager is gone.
            auto self = const_cast<Pager*>(this);
            return {KeyCommand(KeyCommand::InputDownArrow, Cmd, Action("next", [self](Object*, const Event*) { ++self->index; })),
                    KeyCommand(KeyCommand::InputUpArrow, Cmd, Action("previous", [self](Object*, const Event*) { --self->index; }))};
        }
    };
    auto pager = std::make_shared<Pager>();
    window->setRootViewController(pager);
    driver->runUntilIdle();
    driver->pressKey(KeyCommand::InputDownArrow, Cmd);
    driver->pressKey(KeyCommand::InputDownArrow, Cmd);
    driver->pressKey(KeyCommand::InputUpArrow, Cmd);
    driver->pressKey(KeyCommand::InputDownArrow);  // no modifier: a press, not a command
    // Two downs and one up give 1. The last press has no modifier; had it counted as a command,
    // the index would be 2.
    EXPECT_EQ(pager->index, 1);
}

TEST(KeyCommandInput, PressesAndInputs) {
    struct Row {
        PressKey key;
        std::string characters;
        int function;
        std::string input;
    };
    const Row rows[] = {
        {PressKey::Character, "f", 0, "f"},         {PressKey::Character, "7", 0, "7"},
        {PressKey::Return, "", 0, "\r"},            {PressKey::Tab, "", 0, "\t"},
        {PressKey::Escape, "", 0, "Escape"},        {PressKey::UpArrow, "", 0, "UpArrow"},
        {PressKey::Function, "", 3, "F3"},          {PressKey::PageDown, "", 0, "PageDown"},
    };
    // Each row is checked in both directions: the press yields the input text, and a command made
    // from that text matches the press. A function key takes its number from its own field, so 3
    // reads "F3".
    for (auto& row : rows) {
        Press press;
        press.key = row.key;
        press.characters = row.characters;
        press.function = row.function;
        EXPECT_EQ(KeyCommand::inputOf(press), row.input);
        EXPECT_TRUE(KeyCommand(row.input, 0, Action("x")).matches(press)) << row.input;
    }
    Press escape;
    escape.key = PressKey::Escape;
    // Only single letters ignore case, as the upper-case "F" among the cases above shows; "escape"
    // is not "Escape".
    EXPECT_FALSE(KeyCommand("escape", 0, Action("x")).matches(escape)) << "named inputs keep their case";
}

}  // namespace ui_keycommandtest

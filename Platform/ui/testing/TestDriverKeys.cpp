// The test driver's key presses and focus moves.
#include <cctype>

#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/KeyCommand.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"

namespace platform {

namespace {

// Turns an input name into the press that would give it: a single letter or digit, F1 to F12, or
// one of the named keys listed below. Anything else, the empty string included, gives nothing.
// Letters are lower-cased and no modifier is set here, so "F" gives the same press as "f"; a
// caller who wants Shift passes it to pressKey.
std::optional<Press> pressFor(const std::string& input) {
    Press press;
    if (input.size() == 1 && std::isalnum(static_cast<unsigned char>(input[0]))) {
        press.key = PressKey::Character;
        press.characters = std::string(1, char(std::tolower(static_cast<unsigned char>(input[0]))));
        return press;
    }
    if (input.size() >= 2 && input[0] == 'F' && std::isdigit(static_cast<unsigned char>(input[1]))) {
        int n = std::atoi(input.c_str() + 1);
        // Rebuilding the name from the number refuses loose spellings that atoi would accept:
        // "F05" reads as 5 but rebuilds to "F5", and "F1x" rebuilds to "F1". "F13" falls to the
        // range check.
        if (n < 1 || n > 12 || input != "F" + std::to_string(n)) return std::nullopt;
        press.key = PressKey::Function;
        press.function = n;
        return press;
    }
    for (auto key : {PressKey::Return, PressKey::Escape, PressKey::Tab, PressKey::Backspace, PressKey::Delete,
                     PressKey::Home, PressKey::End, PressKey::PageUp, PressKey::PageDown, PressKey::UpArrow,
                     PressKey::DownArrow, PressKey::LeftArrow, PressKey::RightArrow}) {
        press.key = key;
        // The names come from KeyCommand itself, so the driver keeps no table of its own that
        // could drift from the one key commands use.
        if (KeyCommand::inputOf(press) == input) return press;
    }
    return std::nullopt;
}

}  // namespace

bool TestDriver::pressKey(const std::string& input, unsigned modifiers) {
    auto press = pressFor(input);
    if (!press) {
        lastFailure_ = "no key gives the input \"" + input + "\"";
        return false;
    }
    press->modifiers = modifiers;
    for (auto phase : {PressPhase::Began, PressPhase::Ended}) {
        press->phase = phase;
        // Read again for each phase, so the key up carries the time at which it is sent.
        press->timestamp = Clock::shared().now().timeIntervalSince1970;
        Event event;
        event.type = EventType::Presses;
        event.timestamp = press->timestamp;
        event.allPresses = {*press};
        application_->sendEvent(event);
        // Work queued by the key down runs before the key up is sent, and work queued by the key
        // up before the caller looks at the result.
        runUntilIdle();
    }
    return true;
}

// Goes through real key presses, so the focus moves only if the application handles the key. The
// result is read from the key window afterwards: it may be the same view as before, or null. None
// presses nothing and just reports the current focus.
std::shared_ptr<View> TestDriver::moveFocus(FocusHeading heading) {
    switch (heading) {
        case FocusHeading::Next: (void)pressKey(KeyCommand::InputTab); break;
        case FocusHeading::Previous: (void)pressKey(KeyCommand::InputTab, KeyModifier::Shift); break;
        case FocusHeading::Up: (void)pressKey(KeyCommand::InputUpArrow); break;
        case FocusHeading::Down: (void)pressKey(KeyCommand::InputDownArrow); break;
        case FocusHeading::Left: (void)pressKey(KeyCommand::InputLeftArrow); break;
        case FocusHeading::Right: (void)pressKey(KeyCommand::InputRightArrow); break;
        case FocusHeading::None: break;
    }
    auto window = application_->keyWindow();
    return window ? window->focusedView() : nullptr;
}

}  // namespace platform

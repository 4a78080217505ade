/*
 * Turns a key press into the same input string a command stores, so that matching comes down to
 * equal modifier bits and equal strings.
 */
#include "Platform/ui/core/KeyCommand.hpp"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string lowered(std::string text) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

std::string KeyCommand::inputOf(const Press& press) {
    switch (press.key) {
        case PressKey::Character: return lowered(press.characters);
        case PressKey::Return: return InputReturn;
        case PressKey::Escape: return InputEscape;
        case PressKey::Tab: return InputTab;
        case PressKey::Backspace: return InputBackspace;
        case PressKey::Delete: return InputDelete;
        case PressKey::Home: return InputHome;
        case PressKey::End: return InputEnd;
        case PressKey::PageUp: return InputPageUp;
        case PressKey::PageDown: return InputPageDown;
        case PressKey::UpArrow: return InputUpArrow;
        case PressKey::DownArrow: return InputDownArrow;
        case PressKey::LeftArrow: return InputLeftArrow;
        case PressKey::RightArrow: return InputRightArrow;
        case PressKey::Function: return "F" + std::to_string(press.function);
    }
    return {};
}

bool KeyCommand::matches(const Press& press) const {
    // Equality, not a subset test: a command with Command (8) refuses a press with Shift and
    // Command (9).
    if (press.modifiers != modifiers) return false;
    auto pressed = inputOf(press);
    // Without this, a default command, whose input is empty, would match a Character press that
    // carries no characters.
    if (pressed.empty()) return false;
    // Named inputs longer than one character keep their case; single letters fold.
    return input.size() == 1 ? lowered(input) == pressed : input == pressed;
}

}  // namespace platform

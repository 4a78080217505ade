#pragma once
// A key command a responder offers: the key's input, the exact modifiers, a title people read
// (the discoverability title) and the action it sends. When a key goes down, the window looks
// along the responder chain for the first enabled command that matches the press and whose action
// a responder from the offering one upwards can perform (or that carries its own body); the press
// then goes no further. A plain value.

#include <string>
#include <string_view>

#include "Platform/ui/core/Action.hpp"
#include "Platform/ui/core/Press.hpp"

namespace platform {

struct KeyCommand {
    // Named inputs of the keys that are not characters; a letter or digit is its own input.
    static constexpr const char* InputReturn = "\r";
    static constexpr const char* InputTab = "\t";
    static constexpr const char* InputBackspace = "\b";
    static constexpr const char* InputEscape = "Escape";
    static constexpr const char* InputDelete = "Delete";
    static constexpr const char* InputHome = "Home";
    static constexpr const char* InputEnd = "End";
    static constexpr const char* InputPageUp = "PageUp";
    static constexpr const char* InputPageDown = "PageDown";
    static constexpr const char* InputUpArrow = "UpArrow";
    static constexpr const char* InputDownArrow = "DownArrow";
    static constexpr const char* InputLeftArrow = "LeftArrow";
    static constexpr const char* InputRightArrow = "RightArrow";
    // F1 ... F12 are "F1" ... "F12".

    // Letters compare without case: "F" and "f" are the same key (Shift is a modifier).
    std::string input;
    // KeyModifier bits; a press matches only with exactly these held.
    unsigned modifiers = 0;
    std::string title;
    Action action;
    bool enabled = true;

    KeyCommand() = default;
    KeyCommand(std::string keyInput, unsigned modifierFlags, Action commandAction, std::string discoverabilityTitle = {})
        : input(std::move(keyInput)),
          modifiers(modifierFlags),
          title(std::move(discoverabilityTitle)),
          action(std::move(commandAction)) {}

    // The input a press stands for, in the form above.
    static std::string inputOf(const Press& press);
    bool matches(const Press& press) const;
};

}  // namespace platform

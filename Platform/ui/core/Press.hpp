#pragma once
// One key of a hardware keyboard going down or up: which key, the modifiers held, its phase and
// time. Presses reach Application::sendEvent in an event of type Presses and go to the first
// responder (else the key window), up the responder chain. A plain value.

#include <string>

namespace platform {

enum class PressPhase { Began, Ended };

enum class PressKey {
    Character,  // a letter or a digit: `characters` says which
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,
    Home,
    End,
    PageUp,
    PageDown,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Function,  // F1 ... F12: `function` says which
};

// Modifier bits.
namespace KeyModifier {
inline constexpr unsigned Shift = 1 << 0;
inline constexpr unsigned Control = 1 << 1;
inline constexpr unsigned Alternate = 1 << 2;
inline constexpr unsigned Command = 1 << 3;
}  // namespace KeyModifier

struct Press {
    PressKey key = PressKey::Character;
    // For Character: the letter (lower case) or digit.
    std::string characters;
    // For Function: 1 ... 12.
    int function = 0;
    unsigned modifiers = 0;
    PressPhase phase = PressPhase::Began;
    // Seconds since 1970 on the clock.
    double timestamp = 0;

    bool has(unsigned modifier) const { return (modifiers & modifier) == modifier; }
};

}  // namespace platform

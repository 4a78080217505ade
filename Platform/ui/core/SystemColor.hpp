#pragma once
// The system colours by role, each with a light and a dark value of the toolkit's own choosing.
// Resolved for a view's traits where they are used. Plain values, usable on any thread.

#include "Platform/ui/core/Color.hpp"

namespace platform::SystemColor {

Color label();
Color secondaryLabel();
Color tertiaryLabel();
Color systemBackground();
Color secondarySystemBackground();
Color systemGroupedBackground();
Color secondarySystemGroupedBackground();
Color systemGray();
Color systemGray2();
Color systemGray3();
Color systemGray4();
Color systemGray5();
Color systemGray6();
Color systemFill();
Color separator();
// The separator drawn over the system background, for borders that must not let through what
// lies beneath them.
Color opaqueSeparator();
Color systemRed();
Color systemOrange();
Color systemYellow();
Color systemGreen();
Color systemBlue();
Color systemPurple();
Color systemPink();
Color systemCyan();
Color systemIndigo();
// The default tint of views.
Color tint();

}  // namespace platform::SystemColor

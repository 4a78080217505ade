#pragma once
// Where a focus move goes: the next or previous focusable view in reading order (Tab,
// Shift-Tab), or the nearest one in a direction (the arrow keys). None: the focus was set or
// cleared without a move (its view left the window).

namespace platform {

enum class FocusHeading { None, Next, Previous, Up, Down, Left, Right };

}  // namespace platform

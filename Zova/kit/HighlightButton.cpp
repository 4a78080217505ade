/*
 * Ties the button's background to its highlighted state.
 */
#include "Zova/kit/HighlightButton.hpp"

#include "Platform/ui/core/SystemColor.hpp"

namespace zova {

void HighlightButton::setHighlighted(bool highlighted) {
    Button::setHighlighted(highlighted);
    // Reads the state back after the base call has updated it.
    setBackgroundColor(isHighlighted() ? platform::SystemColor::systemFill() : platform::Color::clear());
}

}  // namespace zova

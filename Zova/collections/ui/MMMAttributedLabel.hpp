#pragma once
// An attributed-text label with link detection that the screen reader reads as one plain element
// with its whole text, never offering its links one by one: it is always an element, never
// answers interaction to the screen reader, and its spoken label is its text (none without text),
// whatever is assigned. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/controls/Label.hpp"

namespace zova {

class MMMAttributedLabel : public platform::Label {
public:
    MMMAttributedLabel();
    std::string_view className() const override { return "MMMAttributedLabel"; }

    bool isAccessibilityElement() const override { return true; }
    bool accessibilityRespondsToUserInteraction() const { return false; }
    // Kept only so callers may set it as on any element; it changes nothing.
    void setAccessibilityRespondsToUserInteraction(bool) {}
    std::optional<std::string> accessibilityLabel() const override;
};

}  // namespace zova

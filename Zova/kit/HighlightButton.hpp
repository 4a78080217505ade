#pragma once
// A button that shows the system fill while it is pressed and is clear otherwise. Main thread only.

#include "Platform/ui/controls/Button.hpp"

namespace zova {

class HighlightButton : public platform::Button {
public:
    HighlightButton() = default;
    explicit HighlightButton(platform::Rect frame) : Button(Type::Custom, frame) {}
    std::string_view className() const override { return "HighlightButton"; }

    void setHighlighted(bool highlighted) override;
};

}  // namespace zova

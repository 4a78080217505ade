#pragma once
// A label that draws its text from the top instead of centring it vertically. Main thread only.

#include "Platform/ui/controls/Label.hpp"

namespace zova {

class VerticallyAlignedUILabel : public platform::Label {
public:
    VerticallyAlignedUILabel() = default;
    explicit VerticallyAlignedUILabel(platform::Rect frame) : Label(frame) {}
    std::string_view className() const override { return "VerticallyAlignedUILabel"; }

    // Where the text is drawn in `rect`: from its top, as tall as the text (at most the allowed
    // lines); `rect` itself without text.
    platform::Rect textDrawingRect(const platform::Rect& rect) const;
    void drawTextInRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
};

}  // namespace zova

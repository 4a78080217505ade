#pragma once
// A label whose text sits inside edge insets, optionally a pill (corners of half its height): the
// points, streak-number and banner labels. Main thread only.

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/geometry/EdgeInsets.hpp"

namespace zova {

class PaddingLabel : public platform::Label {
public:
    PaddingLabel() = default;
    explicit PaddingLabel(platform::Rect frame) : Label(frame) {}
    std::string_view className() const override { return "PaddingLabel"; }

    const platform::EdgeInsets& insets() const { return insets_; }
    bool usesRoundedCorners() const { return usesRoundedCorners_; }
    void setUsesRoundedCorners(bool rounded) { usesRoundedCorners_ = rounded; }

    // Grows the frame by the insets and moves it to the origin: every call grows it again.
    void setInsets(double top, double bottom, double left, double right);

    // The text inside the insets.
    platform::Rect insetRect(const platform::Rect& rect) const;
    void drawTextInRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
    platform::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    void roundIfAsked();

    platform::EdgeInsets insets_;
    bool usesRoundedCorners_ = false;
};

}  // namespace zova

#pragma once
// A spinner: medium or large, animating or not; hidden while stopped when it hides when stopped
// (the default). Main thread only.

#include "Platform/ui/core/View.hpp"

namespace platform {

class ActivityIndicatorView : public View {
public:
    enum class Style { Medium, Large };

    explicit ActivityIndicatorView(Style style = Style::Medium);
    std::string_view className() const override { return "ActivityIndicatorView"; }

    Style style() const { return style_; }
    void setStyle(Style style) { style_ = style; setNeedsDisplay(); }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    std::optional<Color> color() const { return color_; }
    void setColor(std::optional<Color> color) { color_ = color; setNeedsDisplay(); }

    // 20 points square when medium, 37 when large.
    Size intrinsicContentSize() const override;
    static constexpr int Spokes = 8;
    // Turns once a second while animating, one spoke at a time.
    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;

private:
    Style style_;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    std::optional<Color> color_;
};

}  // namespace platform

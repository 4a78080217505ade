/*
 * Draws a ring of fading spokes whose brightest one is worked out from the clock at each draw.
 * Starting and stopping change only a flag and the hidden state, so no frame counter is kept
 * between draws. The view begins hidden, with user interaction off and its bounds set to the
 * style's size.
 */
#include "Platform/ui/controls/ActivityIndicatorView.hpp"

#include <algorithm>

#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include <cmath>
#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(Style style) : style_(style) {
    setHidden(true);
    setUserInteractionEnabled(false);
    Size size = intrinsicContentSize();
    setBounds({0, 0, size.width, size.height});
}

void ActivityIndicatorView::startAnimating() {
    ui_detail::requireMainThread("ActivityIndicatorView::startAnimating");
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    ui_detail::requireMainThread("ActivityIndicatorView::stopAnimating");
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // A stopped spinner takes the new setting at once; a running one stays visible until
    // stopAnimating consults it.
    if (!animating_) setHidden(hides);
}

Size ActivityIndicatorView::intrinsicContentSize() const {
    double side = style_ == Style::Large ? 37 : 20;
    return {side, side};
}

void ActivityIndicatorView::describeInto(DescribeNode& node) const {
    if (animating_) node.addWord("animating");
}


void ActivityIndicatorView::draw(GraphicsContext& g, const Rect& /*rect*/) {
    // The spinner keeps its style's size at the centre of a larger view (one covering a screen).
    Rect area = bounds();
    double side = std::min({area.width(), area.height(), intrinsicContentSize().width});
    double cx = area.midX(), cy = area.midY();
    double outer = side / 2, inner = side / 4, width = std::max(1.5, side / 10);
    // The fraction of the current second picks the brightest spoke: at 12.4 s, 0.4 * 8 = 3.2 gives
    // step 3.
    int step = animating_ ? int(std::fmod(Clock::shared().now().timeIntervalSince1970, 1.0) * Spokes) : 0;
    Color colour = color_.value_or(SystemColor::systemGray());
    g.setLineWidth(width);
    g.setLineCap(LineCap::Round);
    for (int i = 0; i < Spokes; ++i) {
        double angle = 2 * M_PI * i / Spokes - M_PI / 2;
        // A C++ remainder can be negative, hence the added Spokes: step 1 and spoke 3 give -2,
        // then age 6.
        int age = ((step - i) % Spokes + Spokes) % Spokes;
        // Age 0 keeps the colour's full alpha; age 7, the oldest, keeps a fifth of it.
        g.setStrokeColor(colour.withAlphaComponent(colour.a * (1.0 - 0.8 * age / (Spokes - 1))));
        Path spoke;
        spoke.moveTo({cx + std::cos(angle) * inner, cy + std::sin(angle) * inner});
        // The round cap reaches half a line width past the end point, so the spoke stops that much
        // short.
        spoke.lineTo({cx + std::cos(angle) * (outer - width / 2), cy + std::sin(angle) * (outer - width / 2)});
        g.strokePath(spoke);
    }
}

}  // namespace platform

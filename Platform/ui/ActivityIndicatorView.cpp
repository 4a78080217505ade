/*
 * Keeps an activity indicator's animating flag and its visibility in step, with a fixed size for
 * each style.
 */
#include "Platform/ui/ActivityIndicatorView.hpp"

#include "Platform/ui/DescribeNode.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

ActivityIndicatorView::ActivityIndicatorView(Style style) : style_(style) {
    setHidden(true);
    setUserInteractionEnabled(false);
    // Reads style_, which the initialiser list has already set.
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
    // While stopped, the setting applies at once, so passing false reveals a still indicator;
    // while animating, it waits for the next stop.
    if (!animating_) setHidden(hides);
}

Size ActivityIndicatorView::intrinsicContentSize() const {
    double side = style_ == Style::Large ? 37 : 20;
    return {side, side};
}

void ActivityIndicatorView::describeInto(DescribeNode& node) const {
    if (animating_) node.addWord("animating");
}

}  // namespace platform

/*
 * Shows a coloured footer background with a thin separator line near its bottom edge. The
 * constructor creates and adds the line, but its constraints wait until the view first gets a
 * superview; they are then activated once and kept through later moves.
 */
#include "Zova/discover/ui/FooterBackgroundSupplementaryView.hpp"

#include <cstdio>
#include <cstdlib>

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"

namespace zova {

FooterBackgroundSupplementaryView::FooterBackgroundSupplementaryView() : FooterBackgroundSupplementaryView(platform::Rect{}) {}

FooterBackgroundSupplementaryView::FooterBackgroundSupplementaryView(platform::Rect frame)
    : ReusableView(frame), separatorView_(std::make_shared<platform::View>(platform::Rect{})) {
    setBackgroundColor(NUVColorAdditions::namedColor("For You Section Separator"));
    separatorView_->setBackgroundColor(platform::SystemColor::separator());
    // Otherwise the line's empty frame would become constraints that conflict with the ones
    // activated later.
    separatorView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(separatorView_);
}

void FooterBackgroundSupplementaryView::didMoveToSuperview() {
    ReusableView::didMoveToSuperview();
    // The footer's own anchors need it owned: activated once, when a list first takes it.
    if (separatorPlaced_ || !superview()) return;
    separatorPlaced_ = true;
    // The footer's bottom lies 5 below the line's bottom, so in a footer 40 high the line covers
    // 34.5 to 35.
    platform::LayoutConstraint::activate({separatorView_->heightAnchor().constraintEqualToConstant(0.5),
                                          bottomAnchor().constraintEqualTo(separatorView_->bottomAnchor(), 5),
                                          separatorView_->leadingAnchor().constraintEqualTo(leadingAnchor()),
                                          separatorView_->trailingAnchor().constraintEqualTo(trailingAnchor())});
}

// This view can only be built in code: loading it from a layout ends the process.
std::shared_ptr<FooterBackgroundSupplementaryView> FooterBackgroundSupplementaryView::initWithCoder(platform::LayoutBuilder&) {
    std::fputs("FooterBackgroundSupplementaryView: init(coder:) has not been implemented\n", stderr);
    std::abort();
}

}  // namespace zova

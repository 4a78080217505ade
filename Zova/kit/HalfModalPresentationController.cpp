/*
 * Works out how much of the container a presented screen covers from the text size category, read
 * anew at each call.
 */
#include "Zova/kit/HalfModalPresentationController.hpp"

#include "Platform/ui/core/View.hpp"

namespace zova {

platform::Rect HalfModalPresentationController::frameOfPresentedViewInContainerView() const {
    auto container = containerView();
    if (!container) return PresentationController::frameOfPresentedViewInContainerView();
    platform::Rect bounds = container->bounds();
    double height = bounds.height();
    double width = bounds.width();
    auto category = traitCollection().preferredContentSizeCategory;
    if (!platform::isAccessibilityCategory(category)) return {0, height * 0.5, width, height * 0.5};
    // Relies on the categories being ordered by size. For a height of 900 the tops are 450, 300
    // and 180.
    if (category >= platform::ContentSizeCategory::AccessibilityExtraLarge) return {0, height / 5, width, height / 5 * 4};
    return {0, height / 3, width, height / 3 * 2};
}

}  // namespace zova

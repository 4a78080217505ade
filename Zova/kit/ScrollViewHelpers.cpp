/*
 * Scrolls a list back to its top, provided its navigation stack holds exactly one screen and the
 * bar is no taller than the limit.
 */
#include "Zova/kit/ScrollViewHelpers.hpp"

#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/layout/ScrollView.hpp"

namespace zova {

void ScrollViewHelpers::scrollToTop(const std::shared_ptr<platform::ScrollView>& scrollView,
                                    const std::shared_ptr<platform::NavigationController>& navigation) {
    if (!scrollView || !navigation || navigation->viewControllers().size() != 1) return;
    double barHeight = navigation->navigationBar()->frame().height();
    if (barHeight > MaximumBarHeight) return;
    // A 44-point bar and an adjusted top inset of 10 give y = -(44 + 10 + 8) = -62.
    scrollView->setContentOffset({0, -(barHeight + scrollView->adjustedContentInset().top + 8)}, true);
}

}  // namespace zova

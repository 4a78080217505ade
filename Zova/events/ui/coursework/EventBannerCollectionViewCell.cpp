/*
 * Builds a list row from a registered layout: one banner view pinned to the cell's content view,
 * handed to the cell through a named outlet. The layout has to be registered before a cell is
 * loaded, and whoever uses the cell fills the banner afterwards. Measuring goes to the content
 * view, where the pinning constraints live.
 */
#include "Zova/events/ui/coursework/EventBannerCollectionViewCell.hpp"

#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/kit/ReuseableBannerView.hpp"

namespace zova {

EventBannerCollectionViewCell::EventBannerCollectionViewCell() : EventBannerCollectionViewCell(platform::Rect{}) {}

EventBannerCollectionViewCell::EventBannerCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    // The name has to match the one the layout passes to `build.outlet`, or the banner is never
    // connected.
    declareOutlet("bannerView", bannerView_);
}

void EventBannerCollectionViewCell::registerLayout() {
    // The banner view's own layout goes first, because the builder below makes a banner that
    // depends on it.
    ReuseableBannerView::registerLayout();
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<EventBannerCollectionViewCell>(platform::Rect{0, 0, 353, 64});
        auto content = cell->contentView();
        // The banner loads its own layout when it wakes; it fills the row edge to edge and its
        // texts give the height.
        auto banner = build.make<ReuseableBannerView>();
        banner->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(banner);
        platform::LayoutConstraint::activate({
            banner->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
            banner->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
            banner->topAnchor().constraintEqualTo(content->topAnchor()),
            banner->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
        });
        build.outlet(cell, "bannerView", banner);
    });
}

std::shared_ptr<EventBannerCollectionViewCell> EventBannerCollectionViewCell::loadFromLayout(
    const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // The cell is taken from the end of the loaded objects; one of another class gives null
    // through the cast.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<EventBannerCollectionViewCell>(objects.back());
}

platform::Size EventBannerCollectionViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                      float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

}  // namespace zova

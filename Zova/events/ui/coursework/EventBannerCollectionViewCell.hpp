#pragma once
// The pending-status banner as a row of the event detail (layout file "EventBanner", reuse
// identifier "EventBanner"): a cell whose `bannerView` the layout connects; the screen fills it
// with ReuseableBannerView::configure. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace zova {

class ReuseableBannerView;

class EventBannerCollectionViewCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "EventBanner";
    static constexpr const char* ReuseIdentifier = "EventBanner";

    EventBannerCollectionViewCell();
    explicit EventBannerCollectionViewCell(platform::Rect frame);
    std::string_view className() const override { return "EventBannerCollectionViewCell"; }

    // Registers "EventBanner" (and the banner view's own layout), once per process is enough.
    static void registerLayout();
    // A fresh cell from the layout; none when it is not registered.
    static std::shared_ptr<EventBannerCollectionViewCell> loadFromLayout(const std::shared_ptr<platform::Object>& owner = nullptr);

    std::shared_ptr<ReuseableBannerView> bannerView() const { return bannerView_.lock(); }

    // Measured by the banner's constraints at the offered width.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;

private:
    std::weak_ptr<ReuseableBannerView> bannerView_;
};

}  // namespace zova

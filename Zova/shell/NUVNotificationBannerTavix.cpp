/*
 * A banner strip with a centred body that is as wide as its content needs. registerLayout builds
 * the views and binds two outlets, whose names must match those the constructor declares.
 * layoutSubviews then resizes the body through the bound width constraint.
 */
#include "Zova/shell/NUVNotificationBannerTavix.hpp"

#include <algorithm>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"

namespace zova {

NUVNotificationBannerTavix::NUVNotificationBannerTavix() {
    declareOutlet("centeredNotificationBanner", centeredNotificationBanner_);
    declareOutlet("centeredBannerWidth", centeredBannerWidth_);
}

void NUVNotificationBannerTavix::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto banner = build.makeTopLevel<NUVNotificationBannerTavix>();
        banner->setFrame({0, 0, 768, BannerHeight});
        banner->setBackgroundColor(platform::Color::clear());
        auto body = build.make<platform::View>();
        // Otherwise the constraints derived from the body's frame would conflict with those
        // activated below.
        body->setTranslatesAutoresizingMaskIntoConstraints(false);
        banner->addSubview(body);
        // A starting value that layoutSubviews replaces; the variable is kept so the constraint
        // can be bound as an outlet.
        auto width = body->widthAnchor().constraintEqualToConstant(320);
        platform::LayoutConstraint::activate({
            body->centerXAnchor().constraintEqualTo(banner->centerXAnchor()),
            body->topAnchor().constraintEqualTo(banner->topAnchor()),
            body->bottomAnchor().constraintEqualTo(banner->bottomAnchor()),
            width,
        });
        buildCard(build, banner, body);
        build.outlet(banner, "centeredNotificationBanner", body);
        build.outlet(banner, "centeredBannerWidth", width);
    });
}

void NUVNotificationBannerTavix::layoutSubviews() {
    auto description = titleDescription();
    auto title = titleLabel();
    // Both labels are sized first because their frame widths are read below.
    if (description) description->sizeToFit();
    if (title) title->sizeToFit();
    if (auto width = centeredBannerWidth()) {
        // The wider text counts, and a missing view adds 0: a title of 180, a description of 240
        // and an image of 40 give 280 plus BodyExtraWidth.
        double texts = std::max(title ? title->frame().width() : 0.0, description ? description->frame().width() : 0.0);
        double image = bannerImageView() ? bannerImageView()->frame().width() : 0.0;
        width->setConstant(texts + image + BodyExtraWidth);
    }
    // Runs last so that the base class lays out with the new width already set.
    NUVNotificationBanner::layoutSubviews();
}

}  // namespace zova

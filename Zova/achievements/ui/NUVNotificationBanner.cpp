/*
 * Builds the banner's views in code and registers that builder under the layout's name, so loading
 * the layout makes a fresh banner. The constructor declares three outlet names and buildCard
 * connects its views under the same names, so the two lists must agree. buildCard takes banner and
 * card separately because the outlets belong to the banner while the views go into the card;
 * registerLayout passes one object as both.
 */
#include "Zova/achievements/ui/NUVNotificationBanner.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

using platform::ImageView;
using platform::Label;
using platform::View;

NUVNotificationBanner::NUVNotificationBanner() {
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("titleDescription", titleDescription_);
    declareOutlet("bannerImageView", bannerImageView_);
}

void NUVNotificationBanner::buildCard(platform::LayoutBuilder& build, const std::shared_ptr<NUVNotificationBanner>& banner,
                                      const std::shared_ptr<View>& card) {
    card->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
    card->layer()->setCornerRadius(12);

    auto image = build.make<ImageView>();
    // The whole image stays visible; one that is not square leaves part of its square empty.
    image->setContentMode(platform::ContentMode::ScaleAspectFit);
    // Otherwise the view's frame would become constraints of its own and clash with those
    // activated below.
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(image);

    auto title = build.make<Label>();
    title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
    title->setTextColor(platform::SystemColor::label());
    title->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(title);

    auto description = build.make<Label>();
    description->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
    description->setTextColor(platform::SystemColor::secondaryLabel());
    description->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(description);

    // On a card 375 wide the image spans 8 to 48 and the texts start at 56 and may reach 367, so a
    // line has at most 311. The trailing limits are inequalities, so a short text keeps its own
    // width. Nothing ties the description to the card's bottom: taller text does not make the card
    // grow.
    platform::LayoutConstraint::activate({
        image->leadingAnchor().constraintEqualTo(card->leadingAnchor(), Margin),
        image->centerYAnchor().constraintEqualTo(card->centerYAnchor()),
        image->widthAnchor().constraintEqualToConstant(ImageSide),
        image->heightAnchor().constraintEqualToConstant(ImageSide),
        title->leadingAnchor().constraintEqualTo(image->trailingAnchor(), Margin),
        title->trailingAnchor().constraintLessThanOrEqualTo(card->trailingAnchor(), -Margin),
        title->topAnchor().constraintEqualTo(card->topAnchor(), 14),
        description->leadingAnchor().constraintEqualTo(title->leadingAnchor()),
        description->trailingAnchor().constraintLessThanOrEqualTo(card->trailingAnchor(), -Margin),
        description->topAnchor().constraintEqualTo(title->bottomAnchor(), 2),
    });
    build.outlet(banner, "titleLabel", title);
    build.outlet(banner, "titleDescription", description);
    build.outlet(banner, "bannerImageView", image);
}

void NUVNotificationBanner::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto banner = build.makeTopLevel<NUVNotificationBanner>();
        banner->setFrame({0, 0, 375, BannerHeight});
        buildCard(build, banner, banner);
    });
}

}  // namespace zova

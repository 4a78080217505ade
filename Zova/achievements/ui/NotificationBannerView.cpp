/*
 * Builds the award banner in code as a registered layout and refits it to the reader's text size.
 * The builder makes the views, hands four padding constraints to the banner and connects the
 * outlets; load then picks the banner out of the loaded objects. updateLayoutForTextSize works on
 * those outlets and constraints, from awakeFromNib and again on trait changes, so they must be in
 * place first. Before that it finds no labels and an empty list, and changes nothing.
 */
#include "Zova/achievements/ui/NotificationBannerView.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/PaddingLabel.hpp"

namespace zova {

namespace {
// Only the starting frame uses this width; no constraint fixes it, so whoever shows the banner may
// size it to the screen.
constexpr double BannerWidth = 359;
constexpr double BannerHeight = 96;
constexpr double ImageTextSpacing = 12;
}  // namespace

// Delegates, so the outlets are declared whichever constructor runs.
NotificationBannerView::NotificationBannerView() : NotificationBannerView(platform::Rect{}) {}

NotificationBannerView::NotificationBannerView(platform::Rect frame) : View(frame) {
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("descriptionLabel", descriptionLabel_);
    declareOutlet("bannerImage", bannerImage_);
    declareOutlet("bannerLabel", bannerLabel_);
}

void NotificationBannerView::layoutSubviews() {
    View::layoutSubviews();
    layer()->setShadowRadius(ShadowRadius);
    layer()->setShadowOffset({0, ShadowDrop});
    layer()->setShadowOpacity(ShadowOpacity);
}

void NotificationBannerView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto banner = build.makeTopLevel<NotificationBannerView>(platform::Rect{0, 0, BannerWidth, BannerHeight});
        banner->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        banner->layer()->setCornerRadius(CornerRadius);

        // The award image and the points badge share one square at the leading edge; the banner
        // shows one of them.
        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFit);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The badge is a square of fixed size, so its text keeps one size.
        auto points = build.make<PaddingLabel>();
        points->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold,
                                                               false, platform::ContentSizeCategory::Large));
        points->setTextColor(platform::SystemColor::label());
        points->setTextAlignment(platform::TextAlignment::Center);
        // The square cannot grow, so points text too wide for it shrinks instead, to half its size
        // at the least.
        points->setAdjustsFontSizeToFitWidth(true);
        points->setMinimumScaleFactor(0.5);
        points->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        // Unlike the badge's text, the title and description grow with the reader's setting, which
        // is why their line counts and the paddings have to follow it.
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        // The line counts given here suit the ordinary sizes; updateLayoutForTextSize sets them
        // again.
        title->setNumberOfLines(1);
        auto description = build.make<platform::Label>();
        description->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
        description->setAdjustsFontForContentSizeCategory(true);
        description->setTextColor(platform::SystemColor::secondaryLabel());
        description->setNumberOfLines(2);
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, description});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setSpacing(2);
        texts->setTranslatesAutoresizingMaskIntoConstraints(false);

        banner->addSubview(image);
        banner->addSubview(points);
        banner->addSubview(texts);
        auto leading = image->leadingAnchor().constraintEqualTo(banner->leadingAnchor(), Padding);
        // Trailing and bottom are written from the banner to the texts, the reverse of leading and
        // top. That makes all four constants positive insets, so one value can be set on the whole
        // list.
        auto trailing = banner->trailingAnchor().constraintEqualTo(texts->trailingAnchor(), Padding);
        auto top = texts->topAnchor().constraintGreaterThanOrEqualTo(banner->topAnchor(), Padding);
        auto bottom = banner->bottomAnchor().constraintGreaterThanOrEqualTo(texts->bottomAnchor(), Padding);
        // The designed height unless larger text needs more.
        auto height = banner->heightAnchor().constraintEqualToConstant(BannerHeight);
        // The required paddings win over this low priority. With paddings of 15 the texts have 66
        // of the 96; taller texts push the banner higher instead of being squeezed.
        height->setPriority(platform::LayoutPriority::DefaultLow);
        // At a width of 359 the image spans 15 to 71 and the texts 83 to 344. With the
        // accessibility padding of 4 the image moves too, to 4 to 60, and the texts run from 72 to
        // 355. The image's own top inset is not in the padding list: it stays 15 at every size
        // and, with the centring, keeps the banner at least 86 high.
        platform::LayoutConstraint::activate({
            height,
            image->topAnchor().constraintGreaterThanOrEqualTo(banner->topAnchor(), Padding),
            leading,
            trailing,
            top,
            bottom,
            image->widthAnchor().constraintEqualToConstant(ImageSide),
            image->heightAnchor().constraintEqualToConstant(ImageSide),
            image->centerYAnchor().constraintEqualTo(banner->centerYAnchor()),
            points->leadingAnchor().constraintEqualTo(image->leadingAnchor()),
            points->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
            points->centerYAnchor().constraintEqualTo(image->centerYAnchor()),
            points->heightAnchor().constraintEqualTo(image->heightAnchor()),
            texts->leadingAnchor().constraintEqualTo(image->trailingAnchor(), ImageTextSpacing),
            texts->centerYAnchor().constraintEqualTo(banner->centerYAnchor()),
        });
        // These are the same objects that were just activated, so changing their constants later
        // moves the live layout.
        banner->setPaddingConstraints({leading, trailing, top, bottom});
        build.outlet(banner, "titleLabel", title);
        build.outlet(banner, "descriptionLabel", description);
        build.outlet(banner, "bannerImage", image);
        build.outlet(banner, "bannerLabel", points);
    });
}

// The layout is built with the ordinary values, so a banner loaded while a large text size is in
// force is fitted here, without waiting for a trait change.
void NotificationBannerView::awakeFromNib() { updateLayoutForTextSize(); }

void NotificationBannerView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    // The previous traits are not compared: the update only assigns values worked out from the
    // current size, so repeating it is harmless.
    updateLayoutForTextSize();
}

void NotificationBannerView::updateLayoutForTextSize() {
    auto category = traitCollection().preferredContentSizeCategory;
    bool accessibility = platform::isAccessibilityCategory(category);
    // The comparison relies on the categories being declared in rising order.
    int descriptionLines = !accessibility                                               ? 2
                           : category >= platform::ContentSizeCategory::AccessibilityLarge ? 4
                                                                                       : 3;
    if (auto title = titleLabel()) {
        // A title hidden elsewhere comes back with the next update.
        title->setHidden(false);
        title->setNumberOfLines(accessibility ? 2 : 1);
    }
    if (auto description = descriptionLabel()) description->setNumberOfLines(descriptionLines);
    for (const auto& padding : paddingConstraints_) padding->setConstant(accessibility ? AccessibilityPadding : Padding);
}

std::shared_ptr<NotificationBannerView> NotificationBannerView::load() {
    // The first object of the banner's type wins and others are passed over; an empty list ends in
    // null.
    for (const auto& object : platform::LayoutResource::load(LayoutName, nullptr))
        if (auto banner = std::dynamic_pointer_cast<NotificationBannerView>(object)) return banner;
    return nullptr;
}

}  // namespace zova

/*
 * Loads a banner's image and texts from a registered layout, then fills them through configure.
 * loadContent fills the outlets, so it comes before anything that uses them: make calls it at
 * once, and awakeFromNib calls it before setting the title font and the text direction.
 * applyAdaptiveLayout chooses between a row and a column from the current text size, on waking and
 * again at each trait change. The subviews are held weakly, and each use checks for null.
 */
#include "Zova/kit/ReuseableBannerView.hpp"

#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/LayoutContent.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

using platform::Label;
using platform::StackView;
using platform::View;

// loadContent needs shared_from_this, so it runs once the shared_ptr exists, not in the
// constructor.
std::shared_ptr<ReuseableBannerView> ReuseableBannerView::make(platform::Rect frame) {
    auto view = std::make_shared<ReuseableBannerView>(frame);
    view->loadContent();
    return view;
}

ReuseableBannerView::ReuseableBannerView() : ReuseableBannerView(platform::Rect{}) {}

// These names tie the fields to the views registerLayout hands to build.outlet; a name changed in
// one place must change in the other.
ReuseableBannerView::ReuseableBannerView(platform::Rect frame) : View(frame) {
    declareOutlet("titleStackView", titleStackView_);
    declareOutlet("bannerTitle", bannerTitle_);
    declareOutlet("bannerDescription", bannerDescription_);
    declareOutlet("bannerStackView", bannerStackView_);
    declareOutlet("bannerImage", bannerImage_);
}

void ReuseableBannerView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto content = build.makeTopLevel<View>();
        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFit);
        image->setTintColor(platform::SystemColor::label());
        // The fixed 24-point square keeps the icon's size whatever the image's own size; the
        // aspect-fit mode scales the picture inside it.
        image->widthAnchor().constraintEqualToConstant(24)->setActive(true);
        image->heightAnchor().constraintEqualToConstant(24)->setActive(true);
        auto title = build.make<Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        title->setNumberOfLines(0);
        // Side by side, the description wraps before the title does.
        title->setContentHuggingPriority(751, platform::LayoutAxis::Horizontal);
        title->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
        auto description = build.make<Label>();
        description->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
        description->setAdjustsFontForContentSizeCategory(true);
        description->setNumberOfLines(0);
        description->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);
        auto texts = build.make<StackView>(std::vector<std::shared_ptr<View>>{title, description});
        texts->setSpacing(6);
        // Lines up the title and the description on their first lines although their fonts differ;
        // applyAdaptiveLayout replaces this when the texts stack.
        texts->setAlignment(StackView::Alignment::FirstBaseline);
        auto outer = build.make<StackView>(std::vector<std::shared_ptr<View>>{image, texts});
        outer->setSpacing(12);
        outer->setAlignment(StackView::Alignment::Center);
        // Turned off so that the constraints below alone place the stack.
        outer->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(outer);
        // The trailing and bottom constraints start from the content view, so their constants stay
        // positive. In a 320-point-wide banner the stack is 320 - 16 - 16 = 288 wide, and the
        // content is 24 points taller than the stack, so longer texts make the banner taller.
        platform::LayoutConstraint::activate({outer->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
                                              content->trailingAnchor().constraintEqualTo(outer->trailingAnchor(), 16),
                                              outer->topAnchor().constraintEqualTo(content->topAnchor(), 12),
                                              content->bottomAnchor().constraintEqualTo(outer->bottomAnchor(), 12)});
        build.outlet("titleStackView", texts);
        build.outlet("bannerTitle", title);
        build.outlet("bannerDescription", description);
        build.outlet("bannerStackView", outer);
        build.outlet("bannerImage", image);
    });
}

void ReuseableBannerView::loadContent() {
    // Keeps a banner from make that is also woken from loading a second copy of its content.
    if (loaded_) return;
    loaded_ = true;
    contentView_ = loadPinnedLayoutContent(LayoutName, std::static_pointer_cast<View>(shared_from_this()));
}

void ReuseableBannerView::awakeFromNib() {
    loadContent();
    // Runs after loadContent, since the outlet is empty before it. make does not pass through
    // here, so a banner made in code starts with the builder's headline font.
    if (auto title = bannerTitle()) title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline, platform::FontWeight::Semibold));
    applyAdaptiveLayout();
}

void ReuseableBannerView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    applyAdaptiveLayout();
}

// Does nothing until the layout is loaded, so a trait change that arrives before then is harmless;
// awakeFromNib applies the current size afterwards.
void ReuseableBannerView::applyAdaptiveLayout() {
    auto stack = titleStackView();
    if (!stack) return;
    bool accessible = platform::isAccessibilityCategory(traitCollection().preferredContentSizeCategory);
    stack->setAxis(accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
    // Axis and alignment change together: a shared first baseline only has meaning in a row, so a
    // column centres its texts instead.
    stack->setAlignment(accessible ? StackView::Alignment::Center : StackView::Alignment::FirstBaseline);
}

void ReuseableBannerView::configure(std::shared_ptr<platform::Image> image, const std::string& title,
                                    const std::string& description, platform::Color textColor,
                                    platform::Color backgroundColor) {
    auto titleLabel = bannerTitle();
    // The title label serves as the sign that the layout is loaded. Without it the whole call is
    // dropped, background colour included, and nothing is kept for later, so configure must come
    // after loading.
    if (!titleLabel) return;
    if (auto imageView = bannerImage()) imageView->setImage(std::move(image));
    titleLabel->setText(title);
    titleLabel->setAccessibilityLabel(title);
    // One colour serves both texts; the image keeps the tint set in registerLayout.
    titleLabel->setTextColor(textColor);
    if (auto descriptionLabel = bannerDescription()) {
        descriptionLabel->setText(description);
        descriptionLabel->setTextColor(textColor);
    }
    // Set on the banner itself, behind the content view, to which registerLayout gives no colour
    // of its own.
    setBackgroundColor(backgroundColor);
}

}  // namespace zova

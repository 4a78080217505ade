/*
 * Builds a scrolling sheet with a symbol, a title and a description that has a picture set into
 * its text. The layout builder makes the views and hands them over as named outlets. viewDidLoad
 * adds the close button and calls updateAppearance, which sets the fonts, texts and sizes and runs
 * again after each trait change. viewDidLayoutSubviews then turns the height of the laid-out stack
 * into the scroll view's content size.
 */
#include "Zova/programs/ui/journeys/ContentLockedViewController.hpp"

#include <algorithm>
#include <vector>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/kit/AttributedTextHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr double LockedSpacing = 16;
constexpr double LockedMargin = 24;

// Looks the key up on each call, so updateAppearance picks up the localizer's present text
// whenever it runs.
std::string lockedText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The nesting of image in stack in scroll view matters beyond this function, because
// viewDidLayoutSubviews finds the scroll view by climbing from the image.
void buildContentLockedLayout(platform::LayoutBuilder& build) {
    auto root = build.makeTopLevel<platform::View>();
    root->setBackgroundColor(platform::SystemColor::systemBackground());

    auto image = build.make<platform::ImageView>();
    image->setContentMode(platform::ContentMode::ScaleAspectFit);
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto title = build.make<platform::Label>();
    title->setTextColor(platform::SystemColor::label());
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setNumberOfLines(0);
    auto subtitle = build.make<platform::Label>();
    subtitle->setTextColor(platform::SystemColor::secondaryLabel());
    subtitle->setTextAlignment(platform::TextAlignment::Center);
    subtitle->setNumberOfLines(0);

    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{image, title, subtitle});
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setAlignment(platform::StackView::Alignment::Center);
    stack->setSpacing(LockedSpacing);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Scrolls at the largest text sizes, where the texts outgrow the sheet.
    auto scroll = build.make<platform::ScrollView>();
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(scroll);
    scroll->addSubview(stack);

    // The one constraint that updateAppearance changes; the height follows it through the
    // constraint below.
    auto size = image->widthAnchor().constraintEqualToConstant(ContentLockedViewController::ImageSize);
    auto safe = root->safeAreaLayoutGuide();
    // The stack's sides are tied to the safe area and not to the scroll view, which fixes the
    // width the texts wrap at. Nothing ties its bottom, so its height comes from its contents. The
    // labels need their own width constraints because a centre-aligned stack does not stretch its
    // views.
    platform::LayoutConstraint::activate({
        size,
        image->heightAnchor().constraintEqualTo(image->widthAnchor()),
        scroll->topAnchor().constraintEqualTo(safe->topAnchor()),
        scroll->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        scroll->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        scroll->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        stack->topAnchor().constraintEqualTo(scroll->topAnchor(), LockedMargin),
        stack->leadingAnchor().constraintEqualTo(safe->leadingAnchor(), LockedMargin),
        safe->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), LockedMargin),
        title->widthAnchor().constraintEqualTo(stack->widthAnchor()),
        subtitle->widthAnchor().constraintEqualTo(stack->widthAnchor()),
    });

    // These names must match the ones the constructor declares.
    build.outlet("imageView", image);
    build.outlet("titleLabel", title);
    build.outlet("imageSizeConstraint", size);
    build.outlet("subtitleLabel", subtitle);
}

}  // namespace

ContentLockedViewController::ContentLockedViewController() {
    declareOutlet("imageView", imageView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("imageSizeConstraint", imageSizeConstraint_);
    declareOutlet("subtitleLabel", subtitleLabel_);
    // The bar button made in viewDidLoad reaches this handler by the name "close", so the two must
    // stay the same.
    declareAction("close", [this](platform::Object*, const platform::Event*) { close(); });
}

void ContentLockedViewController::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, buildContentLockedLayout);
}

bool ContentLockedViewController::registerScreen() {
    // The factory makes a new controller for each request, so no state is carried from one sheet
    // to the next.
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::ForYouStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<ContentLockedViewController>(); });
}

void ContentLockedViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // shared_from_this needs a shared owner, so the button is made here and could not be made in
    // the constructor.
    navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
        lockedText(CloseTitleKey), platform::BarButtonItem::Style::Done, shared_from_this(), platform::Action("close")));
    // The header trait is added to those the label already has, not put in their place.
    if (auto title = titleLabel()) title->setAccessibilityTraits(title->accessibilityTraits() | platform::AccessibilityTrait::Header);
    updateAppearance();
}

void ContentLockedViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::ViewController::traitCollectionDidChange(previous);
    // Before the view is loaded there are no outlets to update, and viewDidLoad calls
    // updateAppearance itself.
    if (isViewLoaded()) updateAppearance();
}

void ContentLockedViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    // The scroll view's content is the stack, however tall its texts make it.
    auto image = imageView();
    // The scroll view is no outlet, so it is reached as the parent of the image's parent. A view
    // put in between would make the cast fail, and the content size would then not be set.
    auto stack = image ? image->superview() : nullptr;
    auto scroll = stack ? std::dynamic_pointer_cast<platform::ScrollView>(stack->superview()) : nullptr;
    if (!scroll) return;
    const auto frame = stack->frame();
    // The width equals the scroll view's own, so there is no sideways scrolling. A stack at y 24
    // with a height of 600 gives 24 + 600 + 24 = 648, which leaves the same margin below as above.
    scroll->setContentSize({scroll->bounds().size.width, frame.origin.y + frame.size.height + LockedMargin});
}

void ContentLockedViewController::close() { dismiss(true); }

void ContentLockedViewController::updateAppearance() {
    // A view outside a window may have no category yet; the current traits stand in, so the fonts
    // and sizes below are still made for a real one.
    auto category = view()->traitCollection().preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified)
        category = platform::TraitCollection::current().preferredContentSizeCategory;
    // The size is asked of the navigation controller around this one; without such a controller
    // the step is skipped.
    if (auto navigation = navigationController())
        navigation->setPreferredContentSize(modal::scaledSheetSize(Modal::ContentLocked, category));

    const platform::FontMetrics body(platform::TextStyle::Body);
    // A scaled value of 70 stays at 82, while 120 is used as it is. The symbol's point size and
    // the width constraint take the same number, so the two grow together.
    const double imageSide = std::max(body.scaledValue(ImageSize, category), ImageSize);
    if (auto image = imageView()) {
        image->setImage(platform::systemImageNamed(SymbolName, platform::SymbolConfiguration::withPointSize(imageSide)));
        image->setTintColor(platform::SystemColor::label());
    }
    if (auto size = imageSizeConstraint()) size->setConstant(imageSide);

    // The title comes before the subtitle because the key's position below is worked out from the
    // font set here.
    auto title = titleLabel();
    if (title) {
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::LargeTitle, platform::FontWeight::Semibold,
                                                              true, category));
        title->setText(lockedText(TitleKey));
    }
    auto subtitle = subtitleLabel();
    if (!subtitle) return;
    subtitle->setFont(platform::Font::preferredFont(platform::TextStyle::Body, category));

    // The key lies on its side, as tall as a line of body text at most.
    const double side = std::max(body.scaledValue(KeySide, category), KeySide);
    // With no title label the height counts as 0, and the offset below becomes an eighth of the
    // key's side.
    const double capHeight = title ? title->font().capHeight() : 0;
    platform::TextAttachment key;
    // The box is twice as wide as it is high, and its offset is an eighth of the difference
    // between the title's capital height and the key's side. A capital height of 28 and a side of
    // 12 give -(28 - 12) / 8 = -2, so the bounds are {0, -2, 24, 12}.
    key.bounds = {0, -(capHeight - side) / 8, 2 * side, side};
    // If the picture is not found, the attachment keeps its bounds without an image and the
    // description is still set. A missing named colour falls back to system orange.
    if (auto picture = platform::Image::named(KeyImageName)) {
        const auto tint = platform::Color::named(KeyColorName).value_or(platform::SystemColor::systemOrange());
        key.image = picture->withScale(1)->withOrientation(platform::ImageOrientation::Left)->withTintColor(tint);
    }
    keyBounds_ = key.bounds;
    // A downloaded table may replace the text: it is only ever filled, never used as a format.
    const std::string description = lockedText(DescriptionKey);
    // The attachment is passed as the argument that fills the placeholder in the localized text,
    // so each translation decides where the key stands in its sentence.
    subtitle->setAttributedText(AttributedTextHelpers::formatWithAttributedArguments(
        platform::AttributedString(description), {platform::AttributedString::withAttachment(key)}));
    // The spoken text is filled from the same description, with a plain string in the place of the
    // attachment.
    subtitle->setAccessibilityLabel(platform::TextTemplate::fill(description, {""}));
}

}  // namespace zova

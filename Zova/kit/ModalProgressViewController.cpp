/*
 * Shows a progress card with a title, a bar, a byte count and a cancel button, built in code and
 * arranged in one of two ways. In regular width the button is the last row of the card's stack;
 * otherwise it lies at the bottom of the screen on its own blur view, with the card above it.
 * loadView makes the views and the constraints common to both, viewDidLoad fills them and runs the
 * layout methods, and traitCollectionDidChange runs these again after resetLayout. The constraints
 * that vary are kept in fields, through which resetLayout finds and deactivates them.
 */
#include "Zova/kit/ModalProgressViewController.hpp"

#include "Platform/foundation/ByteCountFormatter.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ModalProgressViewControllerDelegate.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

using Constraint = std::shared_ptr<platform::LayoutConstraint>;

// The scene's own spacing: the card's content keeps off its sides.
constexpr double CardContentInset = 16;
// Used at the top only: in regular width the stack ends flush with the card's bottom, where the
// button row is.
constexpr double RegularStackTop = 15;
// Used at the top and the bottom, as the compact card has no button row to close it.
constexpr double CompactStackInset = 20;
constexpr double RegularSpacing = 15;
constexpr double CompactSpacing = 20;
constexpr double SeparatorHeight = 1;
constexpr double RegularButtonHeight = 44;
constexpr double ButtonTitleInset = 8;

}  // namespace

// Registers a factory, so no controller is made here; each call of the lambda makes a new one.
bool ModalProgressViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<ModalProgressViewController>(); });
}

// Only constraints that hold in both arrangements are activated here. The card's width, its
// vertical place and the stack's top and bottom are still open until viewDidLoad runs
// updateCardWidth and layoutForSizeClass.
void ModalProgressViewController::loadView() {
    // The scene: the card (with its material backdrop behind the stack) centred across the root;
    // the stack holds the title, the bar and the description box; everything else is code's.
    auto root = std::make_shared<platform::View>();
    containerView_ = std::make_shared<platform::View>();
    containerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto backdrop = std::make_shared<platform::VisualEffectView>(platform::BlurStyle::SystemChromeMaterial);
    backdrop->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Siblings are drawn in the order they are added, so the backdrop goes in before the stack to
    // stay behind it.
    containerView_->addSubview(backdrop);

    titleLabel_ = std::make_shared<platform::Label>();
    titleLabel_->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold));
    titleLabel_->setAdjustsFontForContentSizeCategory(true);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    progressView_ = std::make_shared<platform::ProgressView>();
    progressView_->setProgressTintColor(NUVColorAdditions::globalTintColor());
    progressLabelContainerView_ = std::make_shared<platform::View>();
    descriptionLabel_ = std::make_shared<platform::Label>();
    descriptionLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    descriptionLabel_->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline));
    descriptionLabel_->setAdjustsFontForContentSizeCategory(true);
    descriptionLabel_->setTextAlignment(platform::TextAlignment::Center);
    descriptionLabel_->setTextColor(platform::SystemColor::secondaryLabel());
    // The label sits in a box of its own: updateDescriptionLines fixes the height of the box, and
    // the label follows through its four edge constraints.
    progressLabelContainerView_->addSubview(descriptionLabel_);

    stackView_ = std::make_shared<platform::StackView>(
        std::vector<std::shared_ptr<platform::View>>{titleLabel_, progressView_, progressLabelContainerView_});
    stackView_->setAxis(platform::LayoutAxis::Vertical);
    stackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    containerView_->addSubview(stackView_);
    root->addSubview(containerView_);

    // The button is made here but gets no superview yet; layoutForSizeClass puts it in the stack
    // or in the root.
    cancelButton_ = std::make_shared<platform::Button>(platform::Button::Type::System);
    cancelButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    cancelButton_->setContentEdgeInsets({ButtonTitleInset, 0, ButtonTitleInset, 0});
    cancelButton_->titleLabel()->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body));
    cancelButton_->titleLabel()->setAdjustsFontForContentSizeCategory(true);
    // Not kept in a field, so resetLayout leaves it active in both arrangements. In compact width
    // a second minimum joins it, and the larger of the two decides.
    auto buttonHeight = cancelButton_->heightAnchor().constraintGreaterThanOrEqualToConstant(RegularButtonHeight);
    // The controller owns the button, so a strong capture in the button's action would form a
    // cycle and keep both alive.
    std::weak_ptr<ModalProgressViewController> weak =
        std::static_pointer_cast<ModalProgressViewController>(shared_from_this());
    cancelButton_->addTarget(nullptr,
                             platform::Action("didCancel:",
                                              [weak](platform::Object* sender, const platform::Event*) {
                                                  if (auto self = weak.lock()) self->didCancel(sender);
                                              }),
                             platform::ControlEvent::TouchUpInside);

    platform::LayoutConstraint::activate({
        backdrop->topAnchor().constraintEqualTo(containerView_->topAnchor()),
        backdrop->bottomAnchor().constraintEqualTo(containerView_->bottomAnchor()),
        backdrop->leadingAnchor().constraintEqualTo(containerView_->leadingAnchor()),
        backdrop->trailingAnchor().constraintEqualTo(containerView_->trailingAnchor()),
        containerView_->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        stackView_->leadingAnchor().constraintEqualTo(containerView_->leadingAnchor()),
        stackView_->trailingAnchor().constraintEqualTo(containerView_->trailingAnchor()),
        descriptionLabel_->topAnchor().constraintEqualTo(progressLabelContainerView_->topAnchor()),
        descriptionLabel_->bottomAnchor().constraintEqualTo(progressLabelContainerView_->bottomAnchor()),
        descriptionLabel_->leadingAnchor().constraintEqualTo(progressLabelContainerView_->leadingAnchor()),
        descriptionLabel_->trailingAnchor().constraintEqualTo(progressLabelContainerView_->trailingAnchor()),
        buttonHeight,
    });
    // The rows keep off the card's rounded sides.
    stackView_->setLayoutMargins({0, CardContentInset, 0, CardContentInset});
    // The margins move the arranged rows only with this flag on. In regular width the cancel
    // button is a row as well and is inset in the same way.
    stackView_->setLayoutMarginsRelativeArrangement(true);
    setView(root);
}

void ModalProgressViewController::viewDidLoad() {
    containerView_->layer()->setCornerRadius(CardCornerRadius);
    containerView_->setClipsToBounds(true);

    descriptionLabel_->setText(platform::ByteCountFormatter::stringFromByteCount(0));
    // The new trait is added with | so that the label keeps those it has; it marks text that
    // changes too often for each change to be announced.
    descriptionLabel_->setAccessibilityTraits(descriptionLabel_->accessibilityTraits() |
                                              platform::AccessibilityTrait::UpdatesFrequently);

    auto& texts = NUVLocalization::sharedLocalizer();
    cancelButton_->setTitle(texts.localizedValueForKey(CancelKey));
    cancelButton_->setTitleColor(NUVColorAdditions::globalTintColor());

    titleLabel_->setText(texts.localizedValueForKey(TitleKey));
    titleLabel_->setAccessibilityTraits(titleLabel_->accessibilityTraits() | platform::AccessibilityTrait::Header);

    // On this first run no constraint is stored yet, so resetLayout only sets the starting spacing
    // and corner radius. addSeparatorLine comes before layoutForSizeClass, which shows or hides
    // the line and would pass over one not yet made.
    resetLayout();
    addSeparatorLine();
    layoutForSizeClass();
    updateProgressBarHeight();
    updateCardWidth();
    updateDescriptionLines();
    clearBackgrounds();
}

void ModalProgressViewController::viewWillAppear(bool) {
    // Names the title as the element of the change, so that a screen reader starts at the card's
    // heading.
    platform::Accessibility::shared().post(platform::Accessibility::PostKind::ScreenChanged, titleLabel_);
}

void ModalProgressViewController::traitCollectionDidChange(const platform::TraitCollection&) {
    // The methods below use controls that loadView makes, so a change before then is left to
    // viewDidLoad, which reads the traits itself.
    if (!isViewLoaded()) return;
    // Has to come first. The update methods overwrite the constraint fields, and a constraint
    // replaced while still active could no longer be found through storedConstraints; it would
    // stay in force against its successor. The separator needs no rebuilding, since it is a
    // subview of the button and moves with it.
    resetLayout();
    updateDescriptionLines();
    updateProgressBarHeight();
    updateCardWidth();
    layoutForSizeClass();
}

// Only reports the tap: the card does not dismiss itself, and without a delegate nothing happens.
void ModalProgressViewController::didCancel(platform::Object* sender) {
    if (cancelDelegate_) cancelDelegate_->modalProgressDidCancel(*this, sender);
}

// The escape gesture takes the same path as the button, with the controller as sender. It counts
// as handled even when there is no delegate.
bool ModalProgressViewController::accessibilityPerformEscape() {
    if (cancelDelegate_) cancelDelegate_->modalProgressDidCancel(*this, this);
    return true;
}

// Any value other than Regular leads to the compact arrangement.
bool ModalProgressViewController::isRegularWidth() {
    return view()->traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
}

platform::ContentSizeCategory ModalProgressViewController::category() {
    return view()->traitCollection().preferredContentSizeCategory;
}

// resetLayout can deactivate only what is listed here, so a new constraint field that depends on
// the traits has to join the list. Fields not in use are null and are left out. In compact width
// cancelButtonTop_ and containerBottom_ hold the same constraint, which then appears twice.
std::vector<Constraint> ModalProgressViewController::storedConstraints() const {
    std::vector<Constraint> all;
    for (const auto& constraint :
         {heightConstraint_, widthConstraint_, leadingConstraint_, trailingConstraint_, containerCenterY_, stackViewTop_,
          stackViewBottom_, cancelButtonTop_, cancelButtonBottom_, cancelButtonLeading_, cancelButtonTrailing_,
          cancelButtonHeight_, containerBottom_, progressViewHeight_})
        if (constraint) all.push_back(constraint);
    return all;
}

// Brings back the state that layoutForSizeClass starts from. The regular branch sets neither the
// spacing nor the button's corners, so without these lines the compact values would stay on after
// a change to regular width. The fields keep their old pointers until the update methods replace
// or clear them.
void ModalProgressViewController::resetLayout() {
    platform::LayoutConstraint::deactivate(storedConstraints());
    cancelButton_->layer()->setCornerRadius(0);
    stackView_->setSpacing(RegularSpacing);
    cancelButton_->removeFromSuperview();
}

void ModalProgressViewController::addSeparatorLine() {
    // The old line leaves first, so repeated calls do not pile up lines on the button.
    if (lineView_) lineView_->removeFromSuperview();
    lineView_ = std::make_shared<platform::View>();
    lineView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    lineView_->setBackgroundColor(platform::SystemColor::systemFill());
    cancelButton_->addSubview(lineView_);
    // Pinned to the button's top edge, the line parts the button from the rows above it in the
    // regular card.
    platform::LayoutConstraint::activate({
        lineView_->topAnchor().constraintEqualTo(cancelButton_->topAnchor()),
        lineView_->leadingAnchor().constraintEqualTo(cancelButton_->leadingAnchor()),
        lineView_->trailingAnchor().constraintEqualTo(cancelButton_->trailingAnchor()),
        lineView_->heightAnchor().constraintEqualToConstant(SeparatorHeight),
    });
}

void ModalProgressViewController::updateProgressBarHeight() {
    bool bold = view()->traitCollection().legibilityWeight == platform::LegibilityWeight::Bold;
    // With the system's bold text setting the bar is half as thick again: a natural height of 4
    // points would become 6.
    double height = platform::ProgressView::NaturalHeight * (bold ? 1.5 : 1);
    progressViewHeight_ = progressView_->heightAnchor().constraintEqualToConstant(height);
    progressViewHeight_->setActive(true);
}

void ModalProgressViewController::updateDescriptionLines() {
    auto size = category();
    // The comparison relies on the categories being ordered from small to large, so
    // AccessibilityExtraLarge and the sizes above it get two lines.
    int lines = size >= platform::ContentSizeCategory::AccessibilityExtraLarge ? 2 : 1;
    descriptionLabel_->setNumberOfLines(lines);
    double pointSize = platform::Font::preferredFont(platform::TextStyle::Subheadline, size).pointSize();
    // The row's height is the font's point size times the number of lines: 15-point type on one
    // line gives 15 points, 40-point type on two lines gives 80.
    heightConstraint_ = progressLabelContainerView_->heightAnchor().constraintEqualToConstant(pointSize * lines);
    heightConstraint_->setActive(true);
}

// The visible surface is the blur material, which lies behind the stack and, in compact width,
// behind the button. An opaque colour on either would cover it, and one on the root would hide
// what is behind the card.
void ModalProgressViewController::clearBackgrounds() {
    auto clear = platform::Color::clear();
    view()->setBackgroundColor(clear);
    containerView_->setBackgroundColor(clear);
    stackView_->setBackgroundColor(clear);
    cancelButton_->setBackgroundColor(clear);
}

// Sets the card's width by size class and text size: a fixed width, the root's margins for the
// largest type, or fixed side insets in compact width.
void ModalProgressViewController::updateCardWidth() {
    auto root = view();
    // Clears the pointers only; resetLayout must have deactivated the constraints before. Each
    // branch fills just some of the three fields, and the rest have to be null so that
    // storedConstraints does not list leftovers.
    widthConstraint_.reset();
    leadingConstraint_.reset();
    trailingConstraint_.reset();
    if (isRegularWidth()) {
        auto size = category();
        if (size >= platform::ContentSizeCategory::AccessibilityExtraLarge) {
            auto margins = root->layoutMarginsGuide();
            leadingConstraint_ = containerView_->leadingAnchor().constraintEqualTo(margins->leadingAnchor());
            trailingConstraint_ = containerView_->trailingAnchor().constraintEqualTo(margins->trailingAnchor());
            // The priority is set before activation, so the margin ties are not in force at the
            // default priority even for a moment.
            leadingConstraint_->setPriority(CardMarginPriority);
            trailingConstraint_->setPriority(CardMarginPriority);
            platform::LayoutConstraint::activate({leadingConstraint_, trailingConstraint_});
        } else {
            // Reached only below AccessibilityExtraLarge, so AccessibilityCardWidth serves just
            // the accessibility sizes under that one.
            double width = platform::isAccessibilityCategory(size) ? AccessibilityCardWidth : RegularCardWidth;
            widthConstraint_ = containerView_->widthAnchor().constraintEqualToConstant(width);
            widthConstraint_->setActive(true);
        }
        return;
    }
    leadingConstraint_ = containerView_->leadingAnchor().constraintEqualTo(root->leadingAnchor(), CompactSideInset);
    // The constant is negative because the offset runs towards the trailing edge: with an inset of
    // 10 in a 390-point root the card would span 10 to 380.
    trailingConstraint_ = containerView_->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -CompactSideInset);
    platform::LayoutConstraint::activate({leadingConstraint_, trailingConstraint_});
}

// Expects resetLayout to have run, so that the button has no superview and the constraints of the
// last arrangement are off.
void ModalProgressViewController::layoutForSizeClass() {
    auto root = view();
    // These seven fields are each filled by only one of the two arrangements, so they are cleared
    // for the other. stackViewTop_ and stackViewBottom_ are set by both and need no clearing.
    containerCenterY_.reset();
    cancelButtonTop_.reset();
    cancelButtonBottom_.reset();
    cancelButtonLeading_.reset();
    cancelButtonTrailing_.reset();
    cancelButtonHeight_.reset();
    containerBottom_.reset();
    if (isRegularWidth()) {
        if (lineView_) lineView_->setHidden(false);
        // A blur view from an earlier compact layout stays in the root, hidden, until the next
        // compact layout replaces it.
        if (cancelVFX_) cancelVFX_->setHidden(true);
        // Appended after the title, the bar and the description box, the button becomes the card's
        // last row.
        stackView_->addArrangedSubview(cancelButton_);
        containerCenterY_ = containerView_->centerYAnchor().constraintEqualTo(root->centerYAnchor());
        stackViewTop_ = stackView_->topAnchor().constraintEqualTo(containerView_->topAnchor(), RegularStackTop);
        stackViewBottom_ = stackView_->bottomAnchor().constraintEqualTo(containerView_->bottomAnchor());
        platform::LayoutConstraint::activate({containerCenterY_, stackViewTop_, stackViewBottom_});
        return;
    }

    if (lineView_) lineView_->setHidden(true);
    // One blur view at a time: the previous one leaves before its replacement comes.
    if (cancelVFX_) cancelVFX_->removeFromSuperview();
    cancelVFX_ = std::make_shared<platform::VisualEffectView>(platform::BlurStyle::SystemChromeMaterial);
    cancelVFX_->setTranslatesAutoresizingMaskIntoConstraints(false);
    cancelVFX_->layer()->setCornerRadius(CardCornerRadius);
    cancelVFX_->setClipsToBounds(true);
    cancelVFX_->setHidden(false);
    // The blur view goes in before the button, so the button is drawn over it; the button's clear
    // background lets the material show through.
    root->addSubview(cancelVFX_);
    root->addSubview(cancelButton_);
    cancelButton_->layer()->setCornerRadius(CardCornerRadius);
    cancelButton_->setClipsToBounds(true);
    stackView_->setSpacing(CompactSpacing);

    stackViewTop_ = stackView_->topAnchor().constraintEqualTo(containerView_->topAnchor(), CompactStackInset);
    stackViewBottom_ = stackView_->bottomAnchor().constraintEqualTo(containerView_->bottomAnchor(), -CompactStackInset);
    // A minimum and not a fixed height, so a title in large type can make the button taller. As
    // its bottom is fixed, the button grows upwards and lifts the card with it.
    cancelButtonHeight_ = cancelButton_->heightAnchor().constraintGreaterThanOrEqualToConstant(CompactButtonMinimumHeight);
    // With a bottom inset of 30, a 60-point button in an 800-point root would span 710 to 770, and
    // the card, 10 points above it, would end at 700.
    cancelButtonBottom_ = cancelButton_->bottomAnchor().constraintEqualTo(root->bottomAnchor(), -CompactButtonBottomInset);
    cancelButtonLeading_ = cancelButton_->leadingAnchor().constraintEqualTo(root->leadingAnchor(), CompactSideInset);
    cancelButtonTrailing_ = cancelButton_->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -CompactSideInset);
    // One tie between the card and the button, the 10-point gap, kept in both fields: a second,
    // touching tie could never hold together with it.
    containerBottom_ = containerView_->bottomAnchor().constraintEqualTo(cancelButton_->topAnchor(), -CompactCardGap);
    cancelButtonTop_ = containerBottom_;
    // The four blur ties are not kept in fields, so resetLayout does not reach them; each new blur
    // view gets its own set here. The shared tie is activated once, through containerBottom_.
    platform::LayoutConstraint::activate({
        cancelVFX_->topAnchor().constraintEqualTo(cancelButton_->topAnchor()),
        cancelVFX_->bottomAnchor().constraintEqualTo(cancelButton_->bottomAnchor()),
        cancelVFX_->leadingAnchor().constraintEqualTo(cancelButton_->leadingAnchor()),
        cancelVFX_->trailingAnchor().constraintEqualTo(cancelButton_->trailingAnchor()),
        stackViewTop_,
        stackViewBottom_,
        cancelButtonHeight_,
        cancelButtonBottom_,
        cancelButtonLeading_,
        cancelButtonTrailing_,
        containerBottom_,
    });
}

}  // namespace zova

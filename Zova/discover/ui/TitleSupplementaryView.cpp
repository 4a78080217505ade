/*
 * Shows a section header with a title and a See All button, side by side or stacked depending on
 * screen width, size class and text size. The layout builds the views and connects the outlets,
 * awakeFromNib sets fonts and texts, and configure fills in one section's content. Those steps,
 * reuse and trait changes end in updateLayoutForTraits, which picks the arrangement from the
 * current state, so visibility has to be set before it runs. Presses go to the delegate. The
 * outlets must be connected before configure or prepareForReuse is called, as both use them
 * unchecked.
 */
#include "Zova/discover/ui/TitleSupplementaryView.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/discover/ui/TitleSupplementaryViewDelegate.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr const char* TitleHeaderSeeAllKey = "VST.COLLECTIONS.SEEALL.TITLE";
// The comparison includes this value: a screen 375 wide counts as narrow, one 376 wide does not.
constexpr double TitleHeaderNarrowScreenWidth = 375;

// A header being measured is in no window: it takes the key window's traits then.
platform::TraitCollection titleHeaderTraits(const platform::View& view) {
    const auto& own = view.traitCollection();
    // Both traits must be unspecified for the fallback; a view with just one of them set keeps its
    // own collection.
    if (own.horizontalSizeClass == platform::SizeClass::Unspecified &&
        own.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified)
        return platform::TraitCollection::current();
    return own;
}

double titleHeaderScreenWidth() {
    auto app = platform::Application::shared();
    // Without an application the width is 0, which updateLayoutForTraits treats as a narrow
    // screen.
    return app ? app->screenBounds().width() : 0;
}

}  // namespace

TitleSupplementaryView::TitleSupplementaryView() : TitleSupplementaryView(platform::Rect{}) {}

TitleSupplementaryView::TitleSupplementaryView(platform::Rect frame) : ReusableView(frame) {
    // These names, including the spelling "Contraint", must match the build.outlet calls in
    // registerLayout, or the members stay empty.
    declareOutlet("titleStackView", titleStackView_);
    declareOutlet("stackViewTrailingContraint", stackViewTrailingContraint_);
    declareOutlet("stackViewLeadingConstraint", stackViewLeadingConstraint_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("seeAllButton", seeAllButton_);
    declareOutlet("seeAllPlaceholderView", seeAllPlaceholderView_);
    // registerLayout connects the button's touch to this same action name, with the header as
    // target.
    declareAction(SeeAllActionName, [this](platform::Object* sender, const platform::Event*) { seeAllButtonPressed(sender); });
}

void TitleSupplementaryView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        constexpr double width = 375, height = 72;
        auto header = build.makeTopLevel<TitleSupplementaryView>(platform::Rect{0, 0, width, height});

        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        // The title hugs less than the button (240 against 750) and resists compression less (740
        // against 760). Spare width therefore goes to the title, and when space is short the title
        // is cut before See All.
        title->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        title->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);

        auto button = build.make<platform::Button>(platform::Button::Type::System);
        button->titleLabel()->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
        button->setContentHuggingPriority(750, platform::LayoutAxis::Horizontal);
        button->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
        // Stacked, the placeholder takes the rest of the row so See All sits under the title's
        // leading edge; side by side it is hidden and See All ends the row.
        auto placeholder = build.make<platform::View>(platform::Rect{});
        // At 1 against the button's 750, the placeholder is the view that stretches when both
        // share a row.
        placeholder->setContentHuggingPriority(1, platform::LayoutAxis::Horizontal);
        placeholder->setHidden(true);
        // Alone in its row (a screen hid See All itself) it keeps a row of a button's height.
        auto placeholderHeight = placeholder->heightAnchor().constraintEqualToConstant(22);
        placeholderHeight->setPriority(250);
        // This inner stack has no outlet; updateLayoutForTraits reaches it as the button's
        // superview, so the button must stay its direct child.
        auto seeAllPart = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{button, placeholder});
        seeAllPart->setAlignment(platform::StackView::Alignment::Fill);

        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, seeAllPart});
        stack->setSpacing(8);
        stack->setAlignment(platform::StackView::Alignment::Fill);
        stack->setLayoutMarginsRelativeArrangement(true);
        stack->setLayoutMargins({24, 0, 8, 0});
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(stack);

        auto leading = stack->leadingAnchor().constraintEqualTo(header->leadingAnchor(), 0);
        // Written from the header to the stack so that a positive constant is an inset: with 20, a
        // header 375 wide ends its stack at 355. configure changes this constant.
        auto trailing = header->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 20);
        platform::LayoutConstraint::activate({placeholderHeight, leading, trailing, stack->topAnchor().constraintEqualTo(header->topAnchor()),
                                              header->bottomAnchor().constraintEqualTo(stack->bottomAnchor())});

        build.outlet(header, "titleStackView", stack);
        build.outlet(header, "stackViewTrailingContraint", trailing);
        build.outlet(header, "stackViewLeadingConstraint", leading);
        build.outlet(header, "titleLabel", title);
        build.outlet(header, "seeAllButton", button);
        build.outlet(header, "seeAllPlaceholderView", placeholder);
        build.action(button, SeeAllActionName, platform::ControlEvent::TouchUpInside, header);
    });
}

// Gives null when the layout is not registered, when loading yields nothing, or when the last
// loaded object is of another type.
std::shared_ptr<TitleSupplementaryView> TitleSupplementaryView::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<TitleSupplementaryView>(objects.back());
}

void TitleSupplementaryView::awakeFromNib() {
    ReusableView::awakeFromNib();
    // The category is passed to the font explicitly because a header outside a window has no text
    // size of its own.
    auto category = titleHeaderTraits(*this).preferredContentSizeCategory;
    titleLabel()->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title1, platform::FontWeight::Bold, true, category));
    seeAllButton()->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleHeaderSeeAllKey),
                             platform::ControlState::Normal);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Header);
    titleLabel()->setAccessibilityTraits(titleLabel()->accessibilityTraits() | platform::AccessibilityTrait::Header);
    titleLabel()->setAdjustsFontForContentSizeCategory(true);
    seeAllButton()->titleLabel()->setAdjustsFontForContentSizeCategory(true);
    updateLayoutForTraits();
}

// Missing insets get defaults: leading 0, trailing 0 at regular width and 20 otherwise. A compact
// header given only a leading inset of 16 thus gets 16 and 20.
void TitleSupplementaryView::configure(const Configuration& configuration) {
    const bool regular = titleHeaderTraits(*this).horizontalSizeClass == platform::SizeClass::Regular;
    // Regular width keeps the margins it has (also a compact configuration's, after a rotation).
    if (!regular) titleStackView()->setLayoutMargins({24, 0, 8, 0});
    stackViewLeadingConstraint()->setConstant(configuration.leadingInset.value_or(0));
    stackViewTrailingContraint()->setConstant(configuration.trailingInset.value_or(regular ? 0 : 20));
    titleLabel()->setText(configuration.title);
    seeAllButton()->setHidden(configuration.isSeeAllHidden);
    seeAllButton()->setAccessibilityHint(configuration.seeAllAccessibilityHint);
    // Kept apart from the button's own hidden flag, because a screen may hide the button directly
    // while the configuration still asks for See All.
    isSeeAllHidden_ = configuration.isSeeAllHidden;
    // Has to come last: it reads both the button's hidden flag and isSeeAllHidden_.
    updateLayoutForTraits();
}

void TitleSupplementaryView::updateLayoutForTraits() {
    const auto traits = titleHeaderTraits(*this);
    const auto category = traits.preferredContentSizeCategory;
    const double screenWidth = titleHeaderScreenWidth();
    bool stacked;
    // On a narrow screen text size alone decides, and anything above ExtraLarge stacks. On a wider
    // one, stacking takes both compact width and an accessibility size, so a 390 wide compact
    // screen one step above ExtraLarge stays side by side.
    if (screenWidth <= TitleHeaderNarrowScreenWidth)
        stacked = category > platform::ContentSizeCategory::ExtraLarge;
    else
        stacked = traits.horizontalSizeClass == platform::SizeClass::Compact && platform::isAccessibilityCategory(category);

    auto stack = titleStackView();
    stack->setAxis(stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
    titleLabel()->setNumberOfLines(stacked ? 2 : 1);
    // When stacked, the placeholder follows the configuration, not the button. If the screen hides
    // the button itself, the placeholder stays and keeps the row; if the configuration hides See
    // All, both go and the row below goes with them. The check against the outer stack keeps the
    // title from being hidden too.
    seeAllPlaceholderView()->setHidden(stacked ? isSeeAllHidden_ : true);
    // The See All part goes with both of its views: an empty part would leave a stacked header
    // without a height to measure.
    if (auto part = seeAllButton()->superview(); part && part != stack)
        part->setHidden(seeAllButton()->isHidden() && seeAllPlaceholderView()->isHidden());
}

void TitleSupplementaryView::seeAllButtonPressed(platform::Object* sender) {
    // Without a delegate the press is dropped.
    if (auto listener = delegate()) listener->didPressSeeAll(*this, sender);
}

void TitleSupplementaryView::prepareForReuse() {
    ReusableView::prepareForReuse();
    titleLabel()->setText(std::nullopt);
    // See All stays hidden until configure decides again; the layout update after it then hides
    // the emptied part in a side by side header.
    seeAllButton()->setHidden(true);
    setBackgroundColor(platform::Color::clear());
    updateLayoutForTraits();
}

void TitleSupplementaryView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ReusableView::traitCollectionDidChange(previous);
    // A new text size or size class can switch the axis, the title's line limit and the
    // placeholder; the insets stay as configure set them.
    updateLayoutForTraits();
}

void TitleSupplementaryView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    // Outlets are locked and checked here, so a header made without the layout can be described
    // too.
    auto title = titleLabel_.lock();
    if (title && title->text() && !title->text()->empty()) node.addWord("title: " + *title->text());
    if (auto button = seeAllButton_.lock(); button && !button->isHidden()) node.addWord("See All");
    if (auto stack = titleStackView_.lock(); stack && stack->axis() == platform::LayoutAxis::Vertical) node.addWord("stacked");
}

}  // namespace zova

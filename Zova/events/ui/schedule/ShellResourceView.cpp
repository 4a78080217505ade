/*
 * Builds a panel with a heading and two marked statements, and keeps its texts, fonts and spoken
 * label in step with the text size and the attended flag. Registering the layout stores a builder
 * function; loading it creates the views and connects them by outlet name to the weak pointers
 * declared in the constructor. Waking from the layout then fills in fonts and texts and makes the
 * whole panel one accessibility element. Later trait changes redo just the fonts that labels do
 * not scale themselves. The attended flag changes nothing visible, and is read afresh whenever the
 * spoken or described text is asked for.
 */
#include "Zova/events/ui/schedule/ShellResourceView.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/AttributedTextHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Used both as the symbol's point size and as the fixed width and height of its image view, so the
// two change together.
constexpr double StatementMarkSide = 22;

std::string shellText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Body text that wraps over as many lines as it needs (0 means no limit) and follows the text size
// by itself. The text comes later, in configure().
std::shared_ptr<platform::Label> statementLabel(platform::LayoutBuilder& build) {
    auto label = build.make<platform::Label>();
    label->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(platform::SystemColor::label());
    label->setNumberOfLines(0);
    return label;
}

// A statement beside its mark: a tinted check for the attended one, a grey cross for the other.
std::shared_ptr<platform::StackView> statementRow(platform::LayoutBuilder& build, const std::shared_ptr<platform::Label>& label,
                                                  bool checked) {
    // The flag picks symbol and tint together, so the difference does not rest on colour alone.
    auto mark = build.make<platform::ImageView>(platform::systemImageNamed(
        checked ? "checkmark.circle.fill" : "xmark.circle.fill", platform::SymbolConfiguration::withPointSize(StatementMarkSide)));
    mark->setContentMode(platform::ContentMode::ScaleAspectFit);
    mark->setTintColor(checked ? NUVColorAdditions::globalTintColor() : platform::SystemColor::secondaryLabel());
    // Spare width in the row goes to the label, not to the mark.
    mark->setContentHuggingPriority(751, platform::LayoutAxis::Horizontal);
    mark->setIsAccessibilityElement(false);
    auto row = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{mark, label});
    row->setSpacing(12);
    // In a horizontal row, leading means aligned to the top: the mark stays beside the first line
    // when a statement wraps.
    row->setAlignment(platform::StackView::Alignment::Leading);
    platform::LayoutConstraint::activate({mark->widthAnchor().constraintEqualToConstant(StatementMarkSide),
                                          mark->heightAnchor().constraintEqualToConstant(StatementMarkSide)});
    return row;
}

// Creates the view tree that LayoutResource hands out under LayoutName. Texts are left out, since
// awakeFromNib sets them once the outlets are connected.
void buildShellResourceView(platform::LayoutBuilder& build) {
    auto view = build.makeTopLevel<ShellResourceView>();
    // A starting size only: the constraints below let the content decide the height once the view
    // is fitted to a width.
    view->setFrame({0, 0, 375, 320});
    view->setBackgroundColor(platform::SystemColor::systemBackground());
    auto header = build.make<platform::Label>();
    header->setTextColor(platform::SystemColor::label());
    header->setNumberOfLines(0);
    auto checked = statementLabel(build);
    auto unchecked = statementLabel(build);
    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{
        header, statementRow(build, checked, true), statementRow(build, unchecked, false)});
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setAlignment(platform::StackView::Alignment::Fill);
    stack->setSpacing(20);
    // Otherwise constraints derived from the stack's frame would conflict with the ones activated
    // below.
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->addSubview(stack);
    // Pinning all four sides lets the view's height follow from its content: the stack's height
    // plus 24 above and 24 below. At a width of 375 the stack gets 375 - 20 - 20 = 335. Trailing
    // and bottom are written from the view to the stack, which keeps their constants positive.
    platform::LayoutConstraint::activate({
        stack->topAnchor().constraintEqualTo(view->topAnchor(), 24),
        stack->leadingAnchor().constraintEqualTo(view->leadingAnchor(), 20),
        view->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 20),
        view->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 24),
    });
    // The outlet names must match those declared in the constructor letter for letter.
    build.outlet(view, "headerLabel", header);
    build.outlet(view, "checkedResourceLabel", checked);
    build.outlet(view, "uncheckedResourceLabel", unchecked);
    build.outlet(view, "mainStackView", stack);
}

}  // namespace

// Outlets are declared on construction because the builder connects them by name right after
// creating the view.
ShellResourceView::ShellResourceView() {
    declareOutlet("headerLabel", headerLabel_);
    declareOutlet("checkedResourceLabel", checkedResourceLabel_);
    declareOutlet("uncheckedResourceLabel", uncheckedResourceLabel_);
    declareOutlet("mainStackView", mainStackView_);
}

void ShellResourceView::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildShellResourceView); }

// Runs after the outlets are connected; both steps reach the labels through them.
void ShellResourceView::awakeFromNib() {
    configure();
    setUpAccessibility();
}

// The text size for fonts scaled by hand: the view's own, else the current one, else Large. It
// never returns Unspecified, so font scaling always has a definite size to work with.
platform::ContentSizeCategory ShellResourceView::category() const {
    auto category = traitCollection().preferredContentSizeCategory;
    // A view not yet in a window has no category: the key window's then.
    if (category == platform::ContentSizeCategory::Unspecified) category = platform::TraitCollection::current().preferredContentSizeCategory;
    return category == platform::ContentSizeCategory::Unspecified ? platform::ContentSizeCategory::Large : category;
}

// Each outlet is checked first, so a missing label loses its text without stopping the rest.
void ShellResourceView::configure() {
    applyHeaderFont();
    if (auto header = headerLabel()) header->setText(shellText(HeaderKey));
    applyAttendedStatement();
    if (auto unchecked = uncheckedResourceLabel()) unchecked->setText(shellText(UnattendedKey));
}

// The heading's label is not set to adjust its font, so the font is worked out here again from the
// base size each time. Scaling always starts from that base, so repeated changes do not add up.
void ShellResourceView::applyHeaderFont() {
    auto header = headerLabel();
    if (!header) return;
    header->setFont(platform::FontMetrics(platform::TextStyle::Headline)
                        .scaledFont(platform::Font::systemFont(HeaderPointSize, platform::FontWeight::Semibold), category()));
}

// Fills the translated statement with a second translated text, the phrase, which alone carries
// the semibold font. The rest of the statement has no font of its own here.
void ShellResourceView::applyAttendedStatement() {
    auto checked = checkedResourceLabel();
    if (!checked) return;
    platform::TextAttributes phrase;
    phrase.font = FontHelpers::scaledSystemFont(platform::TextStyle::Body, platform::FontWeight::Semibold, true, category());
    // A downloaded table may replace the statement: it is only ever filled, never used as a format.
    checked->setAttributedText(AttributedTextHelpers::formatWithAttributedArguments(
        platform::AttributedString(shellText(AttendedKey)), {platform::AttributedString(shellText(CompletedBeforeKey), phrase)}));
}

void ShellResourceView::setUpAccessibility() {
    // The view speaks for its whole content, so the parts are silenced to keep them from being
    // read a second time.
    for (const auto& label : {headerLabel(), checkedResourceLabel(), uncheckedResourceLabel()})
        if (label) label->setIsAccessibilityElement(false);
    if (auto stack = mainStackView()) stack->setIsAccessibilityElement(false);
    setIsAccessibilityElement(true);
}

// Reads the flag on each call, so setting it after the layout has loaded needs no refresh.
std::string ShellResourceView::accessibilityText() const {
    return shellText(completed ? AttendedAccessibilityKey : UnattendedAccessibilityKey);
}

std::optional<std::string> ShellResourceView::accessibilityLabel() const { return accessibilityText(); }

// The heading is redone on any trait change, the statement only when the text size differs.
void ShellResourceView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    applyHeaderFont();
    // The label scales only its own font, not the phrase's run: the phrase is set again at the new size.
    if (traitCollection().preferredContentSizeCategory != previous.preferredContentSizeCategory) applyAttendedStatement();
}

// The attended state cannot be seen in the view's look, so the description names it.
void ShellResourceView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    node.addWord(completed ? "attended" : "unattended");
}

}  // namespace zova

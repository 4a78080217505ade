/*
 * Builds a list row with a progress ring beside a section's title and status word. registerLayout
 * registers the builder and connects its views to the outlets the constructor declares, and
 * configure then fills them from one section. The spoken label and the description keep no copy of
 * their own but read the labels' current text, so they follow the latest configure.
 */
#include "Zova/collections/ui/CollectionProgressSectionListCell.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/collections/ui/CollectionProgressRule.hpp"
#include "Zova/kit/NUVRadialCompletionIndicator.hpp"
#include "Zova/kit/StringListAdditions.hpp"

namespace zova {

CollectionProgressSectionListCell::CollectionProgressSectionListCell() : ListCell(Style::Default, ReuseIdentifier) {
    // These names have to match the strings registerLayout hands to build.outlet.
    declareOutlet("progressIndicator", progressIndicator_);
    declareOutlet("sectionTitleLabel", sectionTitleLabel_);
    declareOutlet("completionStatusLabel", completionStatusLabel_);
}

void CollectionProgressSectionListCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<CollectionProgressSectionListCell>();
        auto content = cell->contentView();
        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
        // Lets the label follow later changes of the text size, so the row needs no trait handling
        // of its own.
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(0);
        auto status = build.make<platform::Label>();
        status->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
        status->setAdjustsFontForContentSizeCategory(true);
        status->setTextColor(platform::SystemColor::secondaryLabel());
        status->setNumberOfLines(0);
        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, status});
        labels->setAxis(platform::LayoutAxis::Vertical);
        labels->setSpacing(4);
        labels->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto indicator = build.make<NUVRadialCompletionIndicator>(platform::Rect{0, 0, 28, 28});
        indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(indicator);
        content->addSubview(labels);
        // The labels, pinned 14 from top and bottom, set the row's height when their text is tall.
        // The ring is centred and at least 12 from the top, hence also from the bottom, so a row
        // with short text is still 12 + 28 + 12 = 52 high.
        platform::LayoutConstraint::activate(
            {indicator->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
             indicator->widthAnchor().constraintEqualToConstant(28), indicator->heightAnchor().constraintEqualToConstant(28),
             indicator->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
             indicator->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), 12),
             labels->leadingAnchor().constraintEqualTo(indicator->trailingAnchor(), 16),
             content->trailingAnchor().constraintEqualTo(labels->trailingAnchor(), 16),
             labels->topAnchor().constraintEqualTo(content->topAnchor(), 14),
             content->bottomAnchor().constraintEqualTo(labels->bottomAnchor(), 14)});
        build.outlet(cell, "progressIndicator", indicator);
        build.outlet(cell, "sectionTitleLabel", title);
        build.outlet(cell, "completionStatusLabel", status);
    });
}

void CollectionProgressSectionListCell::configure(const CollectionSection& section) {
    // A section without a title clears the label, so a reused row does not keep the previous
    // section's title.
    if (auto title = sectionTitleLabel())
        title->setText(section.title ? std::optional<std::string>(platform::Text::uppercased(*section.title)) : std::nullopt);
    // Ring and word use the same fraction and so cannot disagree. A section that requires nothing
    // gives 1, a full ring with the completed word.
    const double fraction = CollectionProgressRule::sectionFraction(section);
    if (auto indicator = progressIndicator()) indicator->setProgress(fraction);
    if (auto status = completionStatusLabel()) status->setText(CollectionProgressRule::statusWord(fraction));
}

std::optional<std::string> CollectionProgressSectionListCell::accessibilityLabel() const {
    // A label set on the cell itself wins; only without one is the text composed from title and
    // status.
    if (auto own = ListCell::accessibilityLabel()) return own;
    auto title = sectionTitleLabel();
    auto status = completionStatusLabel();
    std::string joined;
    // Missing labels and missing texts are passed on as nullopt and filtered out, so a row without
    // a title speaks the status alone, with no leading comma.
    for (const auto& part : StringListAdditions::nonBlankStrings({title ? title->text() : std::nullopt, status ? status->text() : std::nullopt})) {
        if (!joined.empty()) joined += ", ";
        joined += part;
    }
    // With nothing to say the result is nullopt rather than an empty string, so callers can tell
    // that there is no label.
    if (joined.empty()) return std::nullopt;
    return joined;
}

// The constraints that give the row its height run between the content view and its subviews, so
// the measuring is passed to the content view.
platform::Size CollectionProgressSectionListCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void CollectionProgressSectionListCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    auto title = sectionTitleLabel();
    auto status = completionStatusLabel();
    // Both words are written even without a label or text, as an empty quoted string, so a
    // described row has the same fields whatever its state.
    node.addWord("section=" + platform::DescribeNode::quoted(title && title->text() ? *title->text() : std::string()));
    node.addWord("status=" + platform::DescribeNode::quoted(status && status->text() ? *status->text() : std::string()));
}

}  // namespace zova

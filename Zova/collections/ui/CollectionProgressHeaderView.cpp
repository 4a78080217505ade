/*
 * Builds a header of counts, fits it to the text size and fills it from the sections.
 * registerLayout registers a builder that makes the view tree and connects it by name to the
 * outlets the constructor declares. awakeFromNib then sets fonts, captions and accessibility and
 * ends in applyTextSizeLayout, which runs again on each trait change. configure writes the item
 * count, the ring and the status word, then composes the spoken labels by reading the label texts
 * back. The section count's text is only read here, so it has to be set before configure for the
 * spoken label to carry it.
 */
#include "Zova/collections/ui/CollectionProgressHeaderView.hpp"

#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/collections/ui/CollectionProgressRule.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVRadialCompletionIndicator.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

using platform::LayoutAxis;
using platform::StackView;

// The separator goes in only once something has been written, so a part that is filtered out
// leaves no stray comma: a missing status with "33.0 %" gives just "33.0 %".
std::string progressHeaderJoined(const std::vector<std::optional<std::string>>& parts) {
    std::string joined;
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) {
        if (!joined.empty()) joined += ", ";
        joined += part;
    }
    return joined;
}

// A missing label and a label without text both come back as nullopt, which lets
// progressHeaderJoined drop them alike.
std::optional<std::string> progressHeaderText(const std::shared_ptr<platform::Label>& label) {
    return label ? label->text() : std::nullopt;
}

std::shared_ptr<platform::Label> progressHeaderLabel(platform::LayoutBuilder& build, platform::Font font, platform::Color colour) {
    auto label = build.make<platform::Label>();
    label->setFont(font);
    label->setTextColor(colour);
    // Zero lines means no limit, so long titles and large text wrap instead of being cut.
    label->setNumberOfLines(0);
    // Centre holds for the title and the counts; applyTextSizeLayout replaces it for the three
    // captions.
    label->setTextAlignment(platform::TextAlignment::Center);
    return label;
}

// One count group: the number (or the ring) over its caption.
std::shared_ptr<StackView> progressHeaderGroup(platform::LayoutBuilder& build, const std::vector<std::shared_ptr<platform::View>>& views) {
    auto group = build.make<StackView>(views);
    group->setAxis(LayoutAxis::Vertical);
    group->setAlignment(StackView::Alignment::Center);
    // Equal shares keep number and caption rows at the same height in an upright group;
    // applyTextSizeLayout switches to Fill when the group lies flat.
    group->setDistribution(StackView::Distribution::FillEqually);
    group->setSpacing(6);
    return group;
}

}  // namespace

CollectionProgressHeaderView::CollectionProgressHeaderView() : CollectionProgressHeaderView(platform::Rect{}) {}

// The outlet names are the link to registerLayout, which passes the same strings to build.outlet.
// Renaming one means changing both places.
CollectionProgressHeaderView::CollectionProgressHeaderView(platform::Rect frame) : View(frame) {
    declareOutlet("collectionCategoryLabel", collectionCategoryLabel_);
    declareOutlet("collectionTitle", collectionTitle_);
    declareOutlet("progressIndicator", progressIndicator_);
    declareOutlet("assetsLabel", assetsLabel_);
    declareOutlet("totalAssetsCountLabel", totalAssetsCountLabel_);
    declareOutlet("sectionsLabel", sectionsLabel_);
    declareOutlet("sectionCountLabel", sectionCountLabel_);
    declareOutlet("completionStatusLabel", completionStatusLabel_);
    declareOutlet("progressIndicatorWidthConstraint", progressIndicatorWidthConstraint_);
    declareOutlet("sectionBarStackView", sectionBarStackView_);
    declareOutlet("progressStackView", progressStackView_);
    declareOutlet("sectionStackView", sectionStackView_);
    declareOutlet("assetStackView", assetStackView_);
    declareOutlet("sectionBarStackViewLeadingConstraint", sectionBarStackViewLeadingConstraint_);
    declareOutlet("sectionBarStackViewTrailingConstraint", sectionBarStackViewTrailingConstraint_);
}

void CollectionProgressHeaderView::registerLayout() {
    // The builder captures nothing, so it depends on no state of the caller and makes a fresh tree
    // on each run.
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The 375 by 200 frame is only a starting size; the constraints below tie the content to
        // the header's edges, whatever its width.
        constexpr double width = 375;
        auto header = build.makeTopLevel<CollectionProgressHeaderView>(platform::Rect{0, 0, width, 200});
        const auto secondary = platform::SystemColor::secondaryLabel();
        const auto caption = platform::Font::systemFont(13, platform::FontWeight::Semibold);
        const auto count = platform::Font::systemFont(22, platform::FontWeight::Bold);

        auto category = progressHeaderLabel(build, caption, secondary);
        auto title = progressHeaderLabel(build, platform::Font::systemFont(22, platform::FontWeight::Bold), platform::SystemColor::label());

        auto indicator = build.make<NUVRadialCompletionIndicator>(platform::Rect{0, 0, DefaultIndicatorSide, DefaultIndicatorSide});
        indicator->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Kept in a variable because it is also an outlet: applyTextSizeLayout changes its
        // constant, and the height constraint further down makes the ring stay square.
        auto indicatorWidth = indicator->widthAnchor().constraintEqualToConstant(DefaultIndicatorSide);
        auto status = progressHeaderLabel(build, caption, secondary);
        auto sectionCount = progressHeaderLabel(build, count, platform::SystemColor::label());
        auto sections = progressHeaderLabel(build, caption, secondary);
        auto assetCount = progressHeaderLabel(build, count, platform::SystemColor::label());
        auto assets = progressHeaderLabel(build, caption, secondary);

        auto progressGroup = progressHeaderGroup(build, {indicator, status});
        auto sectionGroup = progressHeaderGroup(build, {sectionCount, sections});
        auto assetGroup = progressHeaderGroup(build, {assetCount, assets});

        // Upright lines between the groups; lying ones once the bar stacks vertically.
        std::vector<std::shared_ptr<platform::View>> lines;
        // Both lists run parallel to lines: index i is the same separator in all three.
        std::vector<std::shared_ptr<platform::LayoutConstraint>> lineWidths, lineHeights;
        for (int i = 0; i < 2; ++i) {
            auto line = build.make<platform::View>();
            line->setBackgroundColor(platform::SystemColor::separator());
            line->setTranslatesAutoresizingMaskIntoConstraints(false);
            auto lineWidth = line->widthAnchor().constraintEqualToConstant(1);
            auto lineHeight = line->heightAnchor().constraintEqualToConstant(1);
            // The weak height lets the bar's Fill alignment stretch the line to the bar's height
            // while its width stays 1. applyTextSizeLayout swaps the two priorities when the bar
            // turns vertical.
            lineHeight->setPriority(250);
            lines.push_back(line);
            lineWidths.push_back(lineWidth);
            lineHeights.push_back(lineHeight);
        }

        // Two lines separate three groups, so the loop above has to make at least two for these
        // indexes to hold.
        auto bar = build.make<StackView>(std::vector<std::shared_ptr<platform::View>>{progressGroup, lines[0], sectionGroup, lines[1], assetGroup});
        bar->setAxis(LayoutAxis::Horizontal);
        bar->setAlignment(StackView::Alignment::Fill);
        bar->setDistribution(StackView::Distribution::Fill);
        bar->setSpacing(8);
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto main = build.make<StackView>(std::vector<std::shared_ptr<platform::View>>{category, title});
        main->setAxis(LayoutAxis::Vertical);
        main->setAlignment(StackView::Alignment::Fill);
        main->setSpacing(4);
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(main);
        header->addSubview(bar);

        auto leading = bar->leadingAnchor().constraintEqualTo(header->leadingAnchor(), 16);
        // Written from the header to the bar so that the inset is a positive constant, as on the
        // leading side.
        auto trailing = header->trailingAnchor().constraintEqualTo(bar->trailingAnchor(), 16);
        // Fill alone would size the groups by their content; these two constraints make all three
        // equally wide. At a width of 375 the bar gets 343, less 32 for four gaps and 2 for the
        // lines, which leaves 103 for each group.
        auto sameSection = sectionGroup->widthAnchor().constraintEqualTo(progressGroup->widthAnchor());
        auto sameAsset = assetGroup->widthAnchor().constraintEqualTo(progressGroup->widthAnchor());
        // The vertical chain from header top through main and bar to header bottom has no fixed
        // height, so the header's height follows from its content plus three gaps of 20.
        std::vector<std::shared_ptr<platform::LayoutConstraint>> all{
            main->leadingAnchor().constraintEqualTo(header->leadingAnchor(), 16),
            header->trailingAnchor().constraintEqualTo(main->trailingAnchor(), 16),
            main->topAnchor().constraintEqualTo(header->topAnchor(), 20),
            bar->topAnchor().constraintEqualTo(main->bottomAnchor(), 20),
            header->bottomAnchor().constraintEqualTo(bar->bottomAnchor(), 20),
            leading, trailing, sameSection, sameAsset, indicatorWidth,
            indicator->heightAnchor().constraintEqualTo(indicator->widthAnchor())};
        all.insert(all.end(), lineWidths.begin(), lineWidths.end());
        all.insert(all.end(), lineHeights.begin(), lineHeights.end());
        platform::LayoutConstraint::activate(all);

        // The header's lists hold weak references, so the lines live on through the view tree and
        // not through these entries. applyTextSizeLayout finds the separators' constraints only
        // here.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            header->separators.push_back(lines[i]);
            header->separatorWidthConstraints.push_back(lineWidths[i]);
            header->separatorHeightConstraints.push_back(lineHeights[i]);
        }
        // Only captions belong in this list, since applyTextSizeLayout realigns each label in it;
        // the two count labels keep their centring.
        header->statusDescriptionLabels = {status, sections, assets};

        build.outlet(header, "collectionCategoryLabel", category);
        build.outlet(header, "collectionTitle", title);
        build.outlet(header, "progressIndicator", indicator);
        build.outlet(header, "assetsLabel", assets);
        build.outlet(header, "totalAssetsCountLabel", assetCount);
        build.outlet(header, "sectionsLabel", sections);
        build.outlet(header, "sectionCountLabel", sectionCount);
        build.outlet(header, "completionStatusLabel", status);
        build.outlet(header, "progressIndicatorWidthConstraint", indicatorWidth);
        build.outlet(header, "sectionBarStackView", bar);
        build.outlet(header, "progressStackView", progressGroup);
        build.outlet(header, "sectionStackView", sectionGroup);
        build.outlet(header, "assetStackView", assetGroup);
        build.outlet(header, "sectionBarStackViewLeadingConstraint", leading);
        build.outlet(header, "sectionBarStackViewTrailingConstraint", trailing);
    });
}

// The current traits step in only when text size and width class are both unspecified. If just one
// of them is set, the view's own traits are returned, so the text size may still be unspecified
// and callers have to cope with that.
platform::TraitCollection CollectionProgressHeaderView::headerTraits() const {
    const auto& own = traitCollection();
    if (own.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified &&
        own.horizontalSizeClass == platform::SizeClass::Unspecified)
        return platform::TraitCollection::current();
    return own;
}

void CollectionProgressHeaderView::awakeFromNib() {
    OutletHolder::awakeFromNib();
    auto category = headerTraits().preferredContentSizeCategory;
    // Font scaling needs a concrete category, so an unspecified one counts as Large.
    if (category == platform::ContentSizeCategory::Unspecified) category = platform::ContentSizeCategory::Large;
    if (auto title = collectionTitle()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title2, platform::FontWeight::Bold, true, category));
        // The header trait is added to the traits already there, so none of them is lost.
        title->setAccessibilityTraits(title->accessibilityTraits() | platform::AccessibilityTrait::Header);
    }
    if (auto label = collectionCategoryLabel()) label->setHidden(true);
    if (auto sectionCount = sectionCountLabel()) {
        // The base is the label's current font, the 22 point one from the layout. Running this
        // again would start from the scaled font, so the step counts on being done once per view.
        auto font = platform::FontMetrics(platform::TextStyle::Title2).scaledFont(sectionCount->font(), category);
        sectionCount->setFont(font);
        // Both counts share one font so that their numbers match in size; the asset count's own
        // font is not consulted.
        if (auto assetCount = totalAssetsCountLabel()) assetCount->setFont(font);
    }
    auto& localizer = NUVLocalization::sharedLocalizer();
    if (auto label = sectionsLabel()) label->setText(localizer.localizedValueForKey(SectionsTitleKey));
    if (auto label = assetsLabel()) label->setText(localizer.localizedValueForKey(AssetsTitleKey));
    // Each group is one accessibility element, read out with the label configure gives it, instead
    // of number and caption separately.
    for (const auto& group : {progressStackView(), sectionStackView(), assetStackView()})
        if (group) group->setIsAccessibilityElement(true);
    // Has to come after the count font is scaled, because the ring's side is measured from that
    // font.
    applyTextSizeLayout();
}

// The previous traits need no comparison: applyTextSizeLayout sets absolute values, so a run
// without a change in text size gives the same result.
void CollectionProgressHeaderView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    applyTextSizeLayout();
}

void CollectionProgressHeaderView::applyTextSizeLayout() {
    // Each property below gets a value for both cases, so the layout can switch back when the text
    // size shrinks again.
    const bool large = platform::isAccessibilityCategory(headerTraits().preferredContentSizeCategory);
    if (auto bar = sectionBarStackView()) bar->setAxis(large ? LayoutAxis::Vertical : LayoutAxis::Horizontal);
    for (const auto& group : {progressStackView(), sectionStackView(), assetStackView()}) {
        if (!group) continue;
        // A group's axis is the opposite of the bar's: groups stacked in a column lay their own
        // two views in a row.
        group->setAxis(large ? LayoutAxis::Horizontal : LayoutAxis::Vertical);
        group->setDistribution(large ? StackView::Distribution::Fill : StackView::Distribution::FillEqually);
    }
    for (const auto& weak : separatorWidthConstraints)
        if (auto constraint = weak.lock()) constraint->setPriority(large ? 250 : 1000);
    for (const auto& weak : separatorHeightConstraints)
        if (auto constraint = weak.lock()) constraint->setPriority(large ? 1000 : 250);
    // Left and Right are absolute, so the trailing edge has to be worked out from the layout
    // direction: right in left-to-right layouts, left in right-to-left ones.
    const bool rightToLeft = effectiveLayoutDirection() == platform::TraitLayoutDirection::RightToLeft;
    const auto alignment = !large ? platform::TextAlignment::Natural
                                  : (rightToLeft ? platform::TextAlignment::Left : platform::TextAlignment::Right);
    for (const auto& weak : statusDescriptionLabels)
        if (auto label = weak.lock()) label->setTextAlignment(alignment);

    auto count = sectionCountLabel();
    // The ring grows with the count's digits: a cap height of 16 gives a side of 24. Without the
    // label the fixed default applies.
    const double side = count ? 1.5 * count->font().capHeight() : DefaultIndicatorSide;
    if (auto constraint = progressIndicatorWidthConstraint()) constraint->setConstant(side);
    // The frame is set along with the constraint so that the ring has its new size before the next
    // layout pass; its origin stays as it was.
    if (auto indicator = progressIndicator()) {
        auto frame = indicator->frame();
        frame.size = {side, side};
        indicator->setFrame(frame);
    }
}

void CollectionProgressHeaderView::configure(const CollectionSection::Sections& sections) {
    std::int64_t entries = 0;
    // A null section or one without entities adds nothing, so with no sections at all the count
    // reads "0".
    for (const auto& section : sections)
        if (section && section->entities) entries += static_cast<std::int64_t>(section->entities->size());
    if (auto label = totalAssetsCountLabel()) label->setText(std::to_string(entries));
    // The fraction comes from CollectionSection's completed and required counts, not from entries,
    // so the ring need not agree with the item count shown.
    const double fraction =
        CollectionProgressRule::fraction(CollectionSection::completedCount(sections), CollectionSection::requiredCount(sections));
    if (auto indicator = progressIndicator()) indicator->setProgress(fraction);
    auto status = completionStatusLabel();
    // The word has to be set before the group label below, which reads it back from the status
    // label.
    if (status) status->setText(CollectionProgressRule::statusWord(fraction));

    if (auto group = progressStackView())
        group->setAccessibilityLabel(progressHeaderJoined({progressHeaderText(status), CollectionProgressRule::percentText(fraction)}));
    // The caption was put in by awakeFromNib and the number a few lines up; if either has no text,
    // the other is spoken alone.
    if (auto group = assetStackView())
        group->setAccessibilityLabel(progressHeaderJoined({progressHeaderText(assetsLabel()), progressHeaderText(totalAssetsCountLabel())}));
    if (auto group = sectionStackView())
        group->setAccessibilityLabel(progressHeaderJoined({progressHeaderText(sectionsLabel()), progressHeaderText(sectionCountLabel())}));
}

void CollectionProgressHeaderView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    // A group that is missing or has no spoken label yet adds no word, so the description shows
    // which groups configure has reached.
    const auto words = [&node](const char* name, const std::shared_ptr<platform::StackView>& group) {
        if (group && group->accessibilityLabel()) node.addWord(std::string(name) + "=" + platform::DescribeNode::quoted(*group->accessibilityLabel()));
    };
    words("progress", progressStackView());
    words("sections", sectionStackView());
    words("items", assetStackView());
}

}  // namespace zova

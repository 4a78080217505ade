/*
 * Shows a streak as a progress ring beside a title, a subtitle and a chevron. registerLayout
 * stores a builder that creates the views and connects them to the cell by outlet name;
 * loadFromLayout gets a cell from it, awakeFromNib sets fonts and traits, and configure then fills
 * in a ProgramStreak. updateLayoutForContentSize is the shared last step of loading, configuring
 * and trait changes, and switches the row between a side-by-side and a stacked arrangement.
 * Outlets may be unset, so methods check them before use.
 */
#include "Zova/programs/ui/dashboard/ProgramStreakCell.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"

namespace zova {

namespace {

constexpr const char* streakCellNotStartedKey = "VST.PROGRESS.NOTSTARTED.TITLE";
constexpr const char* streakCellCompletedKey = "VST.PROGRESS.COMPLETED.TITLE";
constexpr const char* streakCellPercentKey = "VST.COLLECTION.PROGRESS.ACCESSIBILITYLABEL";

std::string streakCellLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

void registerStreakCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    // Construction runs this for every cell, so the check limits registration to the first one.
    if (!registry.contains("ProgramStreakCell")) registry.registerClass("ProgramStreakCell", "GridCell");
}

}  // namespace

ProgramStreakCell::ProgramStreakCell() : ProgramStreakCell(platform::Rect{}) {}

ProgramStreakCell::ProgramStreakCell(platform::Rect frame) : GridCell(frame) {
    registerStreakCellClass();
    // These names are the link to registerLayout: its outlet calls use the same strings, and a
    // name changed in one place only would leave that member unconnected. The members are empty
    // until the layout has been built.
    declareOutlet("progressView", progressView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("subtitleLabel", subtitleLabel_);
    declareOutlet("chevronImageView", chevronImageView_);
    declareOutlet("mainStackView", mainStackView_);
    declareOutlet("imageStackView", imageStackView_);
    declareOutlet("labelStackView", labelStackView_);
    declareOutlet("progressViewWidthConstraint", progressViewWidthConstraint_);
    declareOutlet("spacer", spacer_);
}

void ProgramStreakCell::registerLayout() {
    // Registers a builder under LayoutName and creates no cell by itself. It has to run before
    // loadFromLayout, which returns null when no such layout exists.
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramStreakCell>(platform::Rect{0, 0, 343, 72});
        auto content = cell->contentView();

        auto ring = build.make<StreakProgressView>();
        ring->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Room under the ring for its count badge when the texts stand above it.
        auto spacer = build.make<platform::View>(platform::Rect{});
        spacer->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Hidden from the start to suit the side-by-side arrangement; updateLayoutForContentSize
        // shows it only in the stacked one.
        spacer->setHidden(true);
        auto images = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{ring, spacer});
        images->setAxis(platform::LayoutAxis::Vertical);
        images->setAlignment(platform::StackView::Alignment::Fill);

        auto title = build.make<platform::Label>();
        title->setNumberOfLines(0);
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::SystemColor::label());
        auto subtitle = build.make<platform::Label>();
        subtitle->setNumberOfLines(0);
        subtitle->setAdjustsFontForContentSizeCategory(true);
        subtitle->setTextColor(platform::SystemColor::secondaryLabel());
        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, subtitle});
        labels->setAxis(platform::LayoutAxis::Vertical);
        labels->setSpacing(2);
        // The texts hug less tightly (240) than the chevron (760), so spare width goes to the
        // texts and the chevron stays at its natural size against the trailing edge. The chevron's
        // equally high compression resistance keeps it from shrinking when long texts need room.
        labels->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);

        auto chevron = build.make<platform::ImageView>(
            platform::systemImageNamed("chevron.right", platform::SymbolConfiguration::withTextStyle(platform::TextStyle::Footnote)));
        chevron->setContentMode(platform::ContentMode::ScaleAspectFit);
        chevron->setTintColor(platform::SystemColor::tertiaryLabel());
        chevron->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
        chevron->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);

        auto main = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{images, labels, chevron});
        main->setAxis(platform::LayoutAxis::Horizontal);
        main->setAlignment(platform::StackView::Alignment::Center);
        main->setSpacing(12);
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);

        // Kept in a variable because it's also handed out as an outlet: changing this one constant
        // later resizes the whole ring, as the ring's height is tied to its width.
        auto width = ring->widthAnchor().constraintEqualToConstant(ProgressViewWidth);
        // A row held at a height too small for the stacked texts overflows rather than squeezing
        // the ring.
        auto bottom = content->bottomAnchor().constraintEqualTo(main->bottomAnchor(), 12);
        bottom->setPriority(999);
        platform::LayoutConstraint::activate({
            main->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            main->topAnchor().constraintEqualTo(content->topAnchor(), 12),
            content->trailingAnchor().constraintEqualTo(main->trailingAnchor(), 16),
            bottom,
            width,
            ring->heightAnchor().constraintEqualTo(ring->widthAnchor()),
            spacer->heightAnchor().constraintEqualToConstant(6),
        });

        build.outlet(cell, "progressView", ring);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "subtitleLabel", subtitle);
        build.outlet(cell, "chevronImageView", chevron);
        build.outlet(cell, "mainStackView", main);
        build.outlet(cell, "imageStackView", images);
        build.outlet(cell, "labelStackView", labels);
        build.outlet(cell, "progressViewWidthConstraint", width);
        build.outlet(cell, "spacer", spacer);
    });
}

std::shared_ptr<ProgramStreakCell> ProgramStreakCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // Takes the last top-level object and checks its type, so an empty result or an object of
    // another class gives null instead of a wrongly typed cell.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramStreakCell>(objects.back());
}

// Fonts are set here rather than in the builder because they need the cell's own text size
// category and the connected labels. The whole cell is one accessibility element with the button
// trait, so its parts are read as the single label put together in accessibilityLabel.
void ProgramStreakCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    const auto category = ViewHelpers::contentSizeCategory(*this);
    if (auto title = titleLabel())
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Body, platform::FontWeight::Semibold, true, category));
    if (auto subtitle = subtitleLabel())
        subtitle->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Regular, true, category));
    updateLayoutForContentSize();
}

void ProgramStreakCell::configure(const ProgramStreak& streak) {
    auto ring = progressView();
    // The ring is given its kind and counts before animateProgress below gives it a value. Missing
    // counts and missing progress are passed as 0.
    if (ring) ring->configure(StreakProgressView::ProgressType::boostCell, "", true, streak.streakCount.value_or(0),
                              streak.streakLevelCount.value_or(0));
    if (auto title = titleLabel()) title->setText(streak.title);
    if (auto subtitle = subtitleLabel()) subtitle->setText(streak.subtitle);
    if (ring) ring->animateProgress(streak.shouldAnimateProgress, streak.progress.value_or(0));
    if (auto chevron = chevronImageView()) chevron->setHidden(streak.chevronShouldHide.value_or(false));
    // Comes last because the stacked arrangement looks at the ring's number label to decide on the
    // spacer, and the ring must already be set up for this streak by then.
    updateLayoutForContentSize();
}

void ProgramStreakCell::updateLayoutForContentSize() {
    const auto category = ViewHelpers::contentSizeCategory(*this);
    // The ring grows with body text but never drops below its base width: a scale of 1.5 gives one
    // and a half times ProgressViewWidth, while a scale of 0.9 leaves it at ProgressViewWidth.
    if (auto width = progressViewWidthConstraint())
        width->setConstant(std::max(ProgressViewWidth, platform::FontMetrics(platform::TextStyle::Body).scaledValue(ProgressViewWidth, category)));
    auto main = mainStackView();
    auto images = imageStackView();
    auto labels = labelStackView();
    auto gap = spacer();
    // Rearranging needs all three stacks. The width above has been applied by this point, so a
    // cell lacking a stack still gets a scaled ring.
    if (!main || !images || !labels) return;
    // Both branches set each axis, alignment and position outright instead of toggling them, so
    // the method can run any number of times, and a reused cell can come back from the other
    // arrangement.
    if (platform::isAccessibilityCategory(category)) {
        main->setAxis(platform::LayoutAxis::Vertical);
        main->setAlignment(platform::StackView::Alignment::Leading);
        images->setAlignment(platform::StackView::Alignment::Leading);
        // The labels are already in the stack, so inserting them moves them: {images, labels,
        // chevron} becomes {labels, images, chevron}, with the texts on top.
        main->insertArrangedSubview(labels, 0);
        auto ring = progressView();
        // The spacer is there for the ring's number label, so it's shown only when there is a ring
        // and that label is visible.
        if (gap) gap->setHidden(!ring || ring->numberLabel()->isHidden());
    } else {
        main->setAxis(platform::LayoutAxis::Horizontal);
        main->setAlignment(platform::StackView::Alignment::Center);
        images->setAlignment(platform::StackView::Alignment::Fill);
        // Index 1 counts without the labels themselves: from {labels, images, chevron}, taking
        // them out leaves {images, chevron}, and inserting at 1 restores {images, labels,
        // chevron}.
        main->insertArrangedSubview(labels, 1);
        if (gap) gap->setHidden(true);
    }
}

// Takes the value from the ring, so what is spoken matches what the ring holds. Exactly 0, or no
// ring at all, reads as not started, and 1 or more as completed. Anything between becomes a whole
// percentage, rounded: 0.426 gives 42.6 and is filled in as "43".
std::string ProgramStreakCell::progressAccessibilityText() const {
    auto ring = progressView();
    const double progress = ring ? ring->progress() : 0;
    if (progress == 0) return streakCellLocalized(streakCellNotStartedKey);
    if (progress >= 1) return streakCellLocalized(streakCellCompletedKey);
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.0f", progress * 100);
    return platform::TextTemplate::fill(streakCellLocalized(streakCellPercentKey), {percent});
}

std::optional<std::string> ProgramStreakCell::accessibilityLabel() const {
    auto title = titleLabel();
    auto subtitle = subtitleLabel();
    // Reads title, subtitle and progress in that order, leaving out missing or blank texts so no
    // empty piece ends up between commas. A streak with no subtitle reads as "title, progress".
    auto parts = StringListAdditions::nonBlankStrings(
        {title ? title->text() : std::nullopt, subtitle ? subtitle->text() : std::nullopt, progressAccessibilityText()});
    if (parts.empty()) return std::nullopt;
    std::string joined = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) joined += ", " + parts[i];
    return joined;
}

// Offers just the title as the name to speak, so voice input doesn't need the subtitle or the
// percentage that accessibilityLabel adds.
std::vector<std::string> ProgramStreakCell::accessibilityUserInputLabels() const {
    auto title = titleLabel();
    return {title ? title->text().value_or("") : std::string()};
}

void ProgramStreakCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // A new text size can cross into or out of the accessibility categories, so the ring width and
    // the arrangement are both worked out again.
    updateLayoutForContentSize();
}

platform::Size ProgramStreakCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    // The main stack is pinned to the content view, so measuring that view gives a height that
    // includes the margins and follows the current arrangement.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramStreakCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = titleLabel(); title && title->text()) node.addWord("title: " + *title->text());
    // Written only while the chevron is visible, so a description shows whether configure hid it.
    if (auto chevron = chevronImageView(); chevron && !chevron->isHidden()) node.addWord("chevron");
}

}  // namespace zova

/*
 * Builds a progress cell in its constructor and refills it for each ProgramProgress. The subviews
 * are made first, then setupViews nests them and setupConstraints pins the outer stack, an order
 * the constraints depend on because they need a common ancestor. configure changes only texts,
 * colours and progress, while applyBarMetrics owns the bar's height and corner radius and runs
 * again on trait changes. The accessibility label and the test description are read back from the
 * subviews, so they follow whatever configure last set.
 */
#include "Zova/programs/ui/dashboard/ProgramProgressJourneyCell.hpp"

#include <string>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Category sets the font's size at creation, and the adjust flag lets it follow later text size
// changes. Zero lines means no limit, so long or enlarged text wraps instead of being cut.
std::shared_ptr<platform::Label> progressJourneyLabel(platform::TextStyle style, const platform::Color& colour,
                                                      platform::ContentSizeCategory category) {
    auto label = std::make_shared<platform::Label>();
    label->setFont(FontHelpers::scaledSystemFont(style, platform::FontWeight::Semibold, true, category));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setNumberOfLines(0);
    label->setTextColor(colour);
    return label;
}

// The gradient's picture is made at the bar's size when tinted: a bar tinted before its first
// layout (a cell configured as it is dequeued) or resized by the text size draws it again.
class ProgressJourneyBar : public GradientProgressView {
public:
    void layoutSubviews() override {
        GradientProgressView::layoutSubviews();
        const auto size = bounds().size;
        // Skips a bar with no area, for which no picture could be drawn, and a size already drawn,
        // so repeated layout passes cost nothing. The size is stored before tinting, so a layout
        // pass caused by the tint stops here too.
        if (size.width <= 0 || size.height <= 0 || size == drawnSize_) return;
        drawnSize_ = size;
        // Setting the current tint again changes no colour; it's done to have the picture made at
        // the new size.
        setGradientTintColor(gradientTintColor());
    }

private:
    platform::Size drawnSize_;
};

void registerProgressJourneyCellClass() {
    auto& registry = platform::ClassRegistry::shared();
    // Each cell built calls this, so the check keeps the class from being registered a second
    // time.
    if (!registry.contains("ProgramProgressJourneyCell")) registry.registerClass("ProgramProgressJourneyCell", "GridListCell");
}

}  // namespace

ProgramProgressJourneyCell::ProgramProgressJourneyCell() : ProgramProgressJourneyCell(platform::Rect{}) {}

ProgramProgressJourneyCell::ProgramProgressJourneyCell(platform::Rect frame) {
    registerProgressJourneyCellClass();
    setFrame(frame);
    const auto category = ViewHelpers::contentSizeCategory(*this);
    mainStackView_ = std::make_shared<platform::StackView>();
    mainStackView_->setAxis(platform::LayoutAxis::Vertical);
    mainStackView_->setAlignment(platform::StackView::Alignment::Fill);
    mainStackView_->setDistribution(platform::StackView::Distribution::EqualSpacing);
    mainStackView_->setSpacing(12);
    mainStackView_->setTranslatesAutoresizingMaskIntoConstraints(false);

    levelsStackView_ = std::make_shared<platform::StackView>();
    levelsStackView_->setAxis(platform::LayoutAxis::Horizontal);
    levelsStackView_->setAlignment(platform::StackView::Alignment::Leading);
    levelsStackView_->setDistribution(platform::StackView::Distribution::EqualSpacing);

    progressMessage_ = progressJourneyLabel(platform::TextStyle::Subheadline, platform::SystemColor::label(), category);
    currentLevel_ = progressJourneyLabel(platform::TextStyle::Footnote, platform::SystemColor::label(), category);
    upcomingLevel_ = progressJourneyLabel(platform::TextStyle::Footnote, platform::SystemColor::tertiaryLabel(), category);

    progressBar_ = std::make_shared<ProgressJourneyBar>();
    // Clipping cuts the gradient to the rounded corners that applyBarMetrics sets; without it the
    // picture would show square ends.
    progressBar_->setClipsToBounds(true);

    setupViews();
    setupConstraints();
}

void ProgramProgressJourneyCell::setupViews() {
    // The outer stack holds message, bar and levels from top to bottom, and the inner one holds
    // the two level names side by side. Both level labels have to be in the inner stack for its
    // equal spacing to push them to opposite ends.
    contentView()->addSubview(mainStackView_);
    mainStackView_->addArrangedSubview(progressMessage_);
    mainStackView_->addArrangedSubview(progressBar_);
    mainStackView_->addArrangedSubview(levelsStackView_);
    levelsStackView_->addArrangedSubview(currentLevel_);
    levelsStackView_->addArrangedSubview(upcomingLevel_);
}

void ProgramProgressJourneyCell::setupConstraints() {
    auto content = contentView();
    // The trailing and bottom constraints start from the content view, so all four insets are
    // positive numbers. Pinning top and bottom lets the row's height follow from the stack, which
    // systemLayoutSizeFitting relies on.
    platform::LayoutConstraint::activate({
        mainStackView_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 20),
        mainStackView_->topAnchor().constraintEqualTo(content->topAnchor(), 12),
        content->trailingAnchor().constraintEqualTo(mainStackView_->trailingAnchor(), 20),
        content->bottomAnchor().constraintEqualTo(mainStackView_->bottomAnchor(), 12),
    });
    applyBarMetrics();
}

void ProgramProgressJourneyCell::applyBarMetrics() {
    const double height =
        platform::FontMetrics(platform::TextStyle::Caption1).scaledValue(BarHeight, ViewHelpers::contentSizeCategory(*this));
    // Half the height gives round ends: a height of 10 has a radius of 5, and a height scaled to
    // 14 has 7. Both come from the same value and must change together.
    progressBar_->layer()->setCornerRadius(height / 2);
    // The old height has to go before the new one is activated, or two different fixed heights
    // would conflict on the same bar. On the first call the list is still empty.
    platform::LayoutConstraint::deactivate(progressBarHeightConstraint_);
    progressBarHeightConstraint_ = {progressBar_->heightAnchor().constraintEqualToConstant(height)};
    platform::LayoutConstraint::activate(progressBarHeightConstraint_);
}

void ProgramProgressJourneyCell::configure(const ProgramProgress& progress) {
    progressMessage_->setText(progress.progressMessage);
    currentLevel_->setText(progress.currentLevel);
    upcomingLevel_->setText(progress.nextLevel);
    progressBar_->setProgress(progress.progressPercent);
    // The next level stands out only when progress is exactly 1.0; at 0.99 it stays light grey.
    upcomingLevel_->setTextColor(progress.progressPercent == 1.0f ? platform::SystemColor::label() : platform::Color::lightGray());
    // Gold needs both conditions. A last level at 0.8 stays blue, and so does an earlier level at
    // 1.0, although its next level's name is then shown in the label colour.
    const bool finished = progress.isLastLevel && progress.progressPercent == 1.0f;
    progressBar_->setGradientTintColor(finished ? GradientProgressView::goldGradientColors()
                                                : GradientProgressView::blueGradientColors());
}

std::optional<std::string> ProgramProgressJourneyCell::accessibilityLabel() const {
    const std::string format = NUVLocalization::sharedLocalizer().localizedValueForKey(AccessibilityFormatKey);
    // The cast drops the fraction instead of rounding, so 0.756 is read as 75 and 0.999 as 99: an
    // unfinished level isn't announced as 100.
    const int percent = static_cast<int>(progressBar_->progress() * 100);
    const std::string spoken = platform::TextTemplate::fill(
        format, {currentLevel_->text().value_or(""), std::to_string(percent), upcomingLevel_->text().value_or("")});
    // A blank message is left out, so the label doesn't start with a stray comma. With a message,
    // the two parts are read as "message, progress".
    auto parts = StringListAdditions::nonBlankStrings({progressMessage_->text(), spoken});
    if (parts.empty()) return std::nullopt;
    std::string joined = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) joined += ", " + parts[i];
    return joined;
}

void ProgramProgressJourneyCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridListCell::traitCollectionDidChange(previous);
    // The labels adjust their own fonts, but the bar's height is a plain constant and has to be
    // worked out again here.
    applyBarMetrics();
}

platform::Size ProgramProgressJourneyCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                   float verticalPriority) {
    // Measures the content view because the stack's insets are pinned to it, so its fitting size
    // covers the texts, the bar and the margins.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramProgressJourneyCell::describeInto(platform::DescribeNode& node) const {
    GridListCell::describeInto(node);
    if (progressMessage_->text()) node.addWord("message: " + *progressMessage_->text());
    if (currentLevel_->text()) node.addWord("current: " + *currentLevel_->text());
    if (upcomingLevel_->text()) node.addWord("next: " + *upcomingLevel_->text());
}

}  // namespace zova

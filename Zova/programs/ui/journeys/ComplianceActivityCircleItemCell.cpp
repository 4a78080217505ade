/*
 * Shows one status picture over a one-line caption and keeps both in step with text size,
 * appearance and screen scale. registerLayout stores a builder for the view tree, loadFromLayout
 * runs it, awakeFromNib sets the caption's font, and configure then supplies the activity. The
 * cell keeps a copy of that activity, so updateForContentSize can draw the picture again when the
 * traits change. registerLayout has to run before loadFromLayout, which otherwise returns null.
 */
#include "Zova/programs/ui/journeys/ComplianceActivityCircleItemCell.hpp"

#include <algorithm>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/programs/ui/dashboard/ComplianceActivityCircle.hpp"

namespace zova {

namespace {

// A cell being made or measured is in no window: it takes the key window's traits then.
platform::TraitCollection circleItemTraits(const platform::View& view) {
    // Each trait is filled in separately, so a value the view already has wins over the current
    // one.
    auto traits = view.traitCollection();
    const auto current = platform::TraitCollection::current();
    if (traits.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified)
        traits.preferredContentSizeCategory = current.preferredContentSizeCategory;
    if (traits.userInterfaceStyle == platform::UserInterfaceStyle::Unspecified) traits.userInterfaceStyle = current.userInterfaceStyle;
    // Written as a negation so that a NaN scale is replaced too, not just zero or a negative one.
    // The main screen's scale is the last resort when the current traits have none either.
    if (!(traits.displayScale > 0)) traits.displayScale = current.displayScale > 0 ? current.displayScale : platform::Device::current().mainScreenScale();
    return traits;
}

}  // namespace

ComplianceActivityCircleItemCell::ComplianceActivityCircleItemCell() : ComplianceActivityCircleItemCell(platform::Rect{}) {}

// The names must match those given to build.outlet in registerLayout. The members are weak, and a
// cell made without the layout has none of them, which is why users of the accessors test for
// null.
ComplianceActivityCircleItemCell::ComplianceActivityCircleItemCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("label", label_);
    declareOutlet("circle", circle_);
    declareOutlet("circleSizeConstraint", circleSizeConstraint_);
}

void ComplianceActivityCircleItemCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ComplianceActivityCircleItemCell>(platform::Rect{0, 0, 50, 50});
        auto content = cell->contentView();

        auto circle = build.make<platform::ImageView>();
        circle->setContentMode(platform::ContentMode::ScaleAspectFit);
        circle->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(circle);

        auto label = build.make<platform::Label>();
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setTextColor(platform::SystemColor::label());
        label->setNumberOfLines(1);
        // With a single line, a wide caption first shrinks, to no less than 70% of its font size.
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.7);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(label);

        // Kept apart from the list below because it is published as an outlet and its constant
        // changes later. The height is tied to the width, so changing this one number keeps the
        // circle square.
        auto size = circle->widthAnchor().constraintEqualToConstant(ComplianceActivityCircleItemCell::MinimumCircleSize);
        // The vertical constraints form an unbroken chain from top to bottom, which lets the
        // content's height be worked out: 4 + circle + 4 + caption + 4. A 20 point circle over a
        // 15 point caption gives 47.
        platform::LayoutConstraint::activate({
            size,
            circle->heightAnchor().constraintEqualTo(circle->widthAnchor()),
            circle->topAnchor().constraintEqualTo(content->topAnchor(), 4),
            circle->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
            label->topAnchor().constraintEqualTo(circle->bottomAnchor(), 4),
            label->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 2),
            content->trailingAnchor().constraintEqualTo(label->trailingAnchor(), 2),
            content->bottomAnchor().constraintEqualTo(label->bottomAnchor(), 4),
        });

        build.outlet(cell, "label", label);
        build.outlet(cell, "circle", circle);
        build.outlet(cell, "circleSizeConstraint", size);
    });
}

std::shared_ptr<ComplianceActivityCircleItemCell> ComplianceActivityCircleItemCell::loadFromLayout(
    const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // The cell is taken as the last top-level object; if that object has another type, the cast
    // makes the result null.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ComplianceActivityCircleItemCell>(objects.back());
}

// The font is made for the category from circleItemTraits, because the cell may not be in a window
// yet. No activity is set on a freshly loaded cell, so updateForContentSize then changes just the
// circle's size.
void ComplianceActivityCircleItemCell::awakeFromNib() {
    GridCell::awakeFromNib();
    if (auto caption = label()) {
        caption->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption1, platform::FontWeight::Semibold, true,
                                                       circleItemTraits(*this).preferredContentSizeCategory));
        caption->setAdjustsFontForContentSizeCategory(true);
    }
    updateForContentSize();
    setIsAccessibilityElement(true);
    setAccessibilityTraits(platform::AccessibilityTrait::None);
}

void ComplianceActivityCircleItemCell::configure(const ComplianceActivity& activity) {
    // Stored before drawing, so that a later trait change redraws this activity and not the one a
    // reused cell showed before.
    activity_ = activity;
    const auto traits = circleItemTraits(*this);
    // Whatever circleImage gives is set, even nothing, so a reused cell does not keep the previous
    // activity's picture.
    if (auto view = circle())
        view->setImage(ComplianceActivityCircle::circleImage(activity.activityStaus, traits.userInterfaceStyle, traits.displayScale));
    if (auto caption = label()) caption->setText(activity.title);
    // Goes to the member that the accessibilityLabel override returns, while the value below uses
    // the inherited setter.
    accessibilityString_ = activity.accessibilityLabel;
    setAccessibilityValue(activity.accessibilityValue);
}

void ComplianceActivityCircleItemCell::updateForContentSize() {
    const auto traits = circleItemTraits(*this);
    // Unlike configure, this keeps the picture already shown when circleImage gives none.
    if (activity_)
        if (auto image = ComplianceActivityCircle::circleImage(activity_->activityStaus, traits.userInterfaceStyle, traits.displayScale))
            if (auto view = circle()) view->setImage(std::move(image));
    if (auto size = circleSizeConstraint()) {
        const double scaled = platform::FontMetrics(platform::TextStyle::Title1).scaledValue(MinimumCircleSize, traits.preferredContentSizeCategory);
        // Grows but never shrinks: a scaled value of 17 still gives 20, and 31 gives 31.
        size->setConstant(std::max(MinimumCircleSize, scaled));
    }
}

void ComplianceActivityCircleItemCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // The previous traits are not compared, since the picture depends on appearance and scale as
    // well as the size on the text size.
    updateForContentSize();
}

std::optional<std::string> ComplianceActivityCircleItemCell::accessibilityLabel() const { return accessibilityString_; }

void ComplianceActivityCircleItemCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    // Indexed by the numeric value of the status, so the order must follow the enumerators, and a
    // status added there needs its name here.
    static const char* const names[] = {"complete", "inactive", "active", "missed", "pastComplete",
                                        "pastCompleteWithOutJourney", "completeWithOutJourney"};
    if (activity_) node.addWord(std::string("status=") + names[int(activity_->activityStaus)]);
}

platform::Size ComplianceActivityCircleItemCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

}  // namespace zova

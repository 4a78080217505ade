/*
 * Builds and draws a grid cell with a title, a subtitle, a pending dot, a completion check, a
 * chevron and a separator line. The layout function creates the views and connects them by outlet
 * name to the fields the constructor declares, with dot, check and line hidden at first. Whoever
 * uses the cell sets the texts and shows the marks; the spoken label and the test description are
 * read back from those views. The dot and check images are drawn once and shared by the cells,
 * each view giving them its colour through its tint.
 */
#include "Zova/events/ui/qsp/CourseWorkCell.hpp"

#include <vector>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr double CourseWorkInset = 16;
constexpr double CourseWorkVerticalInset = 12;
// Takes effect for short texts: one line of 20 points needs 12 + 20 + 12 = 44, so the cell is held
// at 52.
constexpr double CourseWorkMinimumHeight = 52;

// Shared by title and subtitle: the font follows the user's text size, and zero lines means no
// limit, so long texts wrap and make the cell taller.
std::shared_ptr<platform::Label> courseWorkLabel(platform::LayoutBuilder& build, platform::TextStyle style,
                                                 platform::FontWeight weight, platform::Color color) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

// Makes a square mark of fixed size that starts hidden. In a stack view a hidden mark takes no
// room, so the others close up without any change to the constraints.
std::shared_ptr<platform::ImageView> courseWorkMark(platform::LayoutBuilder& build, std::shared_ptr<platform::Image> image,
                                                    platform::Color tint, double side) {
    auto mark = build.make<platform::ImageView>(std::move(image));
    mark->setTintColor(tint);
    mark->setContentMode(platform::ContentMode::ScaleAspectFit);
    mark->setTranslatesAutoresizingMaskIntoConstraints(false);
    mark->setHidden(true);
    platform::LayoutConstraint::activate({mark->widthAnchor().constraintEqualToConstant(side),
                                          mark->heightAnchor().constraintEqualToConstant(side)});
    return mark;
}

void buildCourseWorkLayout(platform::LayoutBuilder& build) {
    // Only a starting frame; the constraints below decide the height the content needs.
    auto cell = build.makeTopLevel<CourseWorkCell>(platform::Rect{0, 0, 335, 60});
    auto content = cell->contentView();

    auto title = courseWorkLabel(build, platform::TextStyle::Body, platform::FontWeight::Semibold, platform::SystemColor::label());
    auto subtitle = courseWorkLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular,
                                    platform::SystemColor::secondaryLabel());
    auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, subtitle});
    texts->setAxis(platform::LayoutAxis::Vertical);
    texts->setSpacing(2);
    texts->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto dot = courseWorkMark(build, CourseWorkCell::pendingDotImage(), NUVColorAdditions::namedColor("StatusRed"),
                              CourseWorkCell::PendingDotSide);
    // The dot has no text, so it carries a label that the cell's own accessibilityLabel picks up
    // while the dot is shown. The label is looked up when the layout is built and stays as it was
    // then.
    dot->setIsAccessibilityElement(true);
    dot->setAccessibilityLabel(NUVLocalization::sharedLocalizer().localizedValueForKey(CourseWorkCell::PendingAccessibilityKey));
    auto check = courseWorkMark(build, CourseWorkCell::completionCheckImage(), platform::SystemColor::systemGreen(),
                                CourseWorkCell::CompletionCheckSide);
    // The symbol is made for the main screen's scale. The chevron gets no outlet and is not
    // hidden, so it stays in view whatever the other marks do.
    auto chevron = build.make<platform::ImageView>(platform::systemImageNamed(
        "chevron.forward", platform::SymbolConfiguration::withPointSize(14, platform::FontWeight::Semibold),
        platform::Device::current().mainScreenScale()));
    chevron->setTintColor(platform::SystemColor::tertiaryLabel());
    chevron->setContentMode(platform::ContentMode::Center);
    chevron->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
    chevron->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
    auto marks = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{dot, check, chevron});
    marks->setAxis(platform::LayoutAxis::Horizontal);
    marks->setAlignment(platform::StackView::Alignment::Center);
    marks->setSpacing(10);
    marks->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Required priorities keep the group of marks at its natural width, so when space is short the
    // texts wrap and the marks are not squeezed.
    marks->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
    marks->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);

    auto separator = build.make<platform::View>();
    separator->setBackgroundColor(platform::SystemColor::separator());
    separator->setTranslatesAutoresizingMaskIntoConstraints(false);
    separator->setHidden(true);

    // The views are added before the constraints are activated, so that these join views of one
    // tree.
    content->addSubview(texts);
    content->addSubview(marks);
    content->addSubview(separator);
    auto minimum = content->heightAnchor().constraintGreaterThanOrEqualToConstant(CourseWorkMinimumHeight);
    // The texts, pinned at top and bottom, drive the height together with the minimum; the marks
    // are only centred. The line starts at the texts' left edge but runs to the cell's right edge.
    // Its height is one device pixel: at a screen scale of 3 that is a third of a point.
    platform::LayoutConstraint::activate({
        texts->leadingAnchor().constraintEqualTo(content->leadingAnchor(), CourseWorkInset),
        texts->topAnchor().constraintEqualTo(content->topAnchor(), CourseWorkVerticalInset),
        content->bottomAnchor().constraintEqualTo(texts->bottomAnchor(), CourseWorkVerticalInset),
        marks->leadingAnchor().constraintGreaterThanOrEqualTo(texts->trailingAnchor(), 10),
        content->trailingAnchor().constraintEqualTo(marks->trailingAnchor(), CourseWorkInset),
        marks->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        minimum,
        separator->leadingAnchor().constraintEqualTo(texts->leadingAnchor()),
        separator->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        separator->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
        separator->heightAnchor().constraintEqualToConstant(1.0 / platform::Device::current().mainScreenScale()),
    });

    // The names have to agree with those in the constructor, or the getters find no view.
    build.outlet(cell, "titleLabel", title);
    build.outlet(cell, "subtitleLabel", subtitle);
    build.outlet(cell, "pendingItemsIndicatorView", dot);
    build.outlet(cell, "separatorLine", separator);
    build.outlet(cell, "itemCompletionIndicatorView", check);
}

}  // namespace

// Goes through the other constructor, so the outlets are declared in one place whichever way the
// cell is made.
CourseWorkCell::CourseWorkCell() : CourseWorkCell(platform::Rect{}) {}

CourseWorkCell::CourseWorkCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("subtitleLabel", subtitleLabel_);
    declareOutlet("pendingItemsIndicatorView", pendingItemsIndicatorView_);
    declareOutlet("separatorLine", separatorLine_);
    declareOutlet("itemCompletionIndicatorView", itemCompletionIndicatorView_);
}

void CourseWorkCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildCourseWorkLayout); }

// Gives null when the layout is not registered, when it yields no objects, or when the last object
// is of another class; callers have to check.
std::shared_ptr<CourseWorkCell> CourseWorkCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<CourseWorkCell>(objects.back());
}

std::shared_ptr<platform::Image> CourseWorkCell::pendingDotImage() {
    // Drawn at the first call and then kept, so later calls get the same image. A drawing that
    // fails is kept as null as well and is not tried again.
    static const std::shared_ptr<platform::Image> drawn = [] {
        // Drawn at three pixels per point, whatever the scale of the screen.
        platform::ImageRenderer renderer({PendingDotSide, PendingDotSide}, 3);
        auto image = renderer.image([](platform::GraphicsContext& g) {
            g.setFillColor(platform::Color::black());
            g.fillEllipse({0, 0, PendingDotSide, PendingDotSide});
        });
        // As a template only the image's coverage counts: the black is replaced by the tint of the
        // view that shows it.
        return image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr;
    }();
    return drawn;
}

std::shared_ptr<platform::Image> CourseWorkCell::completionCheckImage() {
    // A disc with the tick cut out of it, so the row's background shows through the tick.
    static const std::shared_ptr<platform::Image> drawn = [] {
        const double side = CompletionCheckSide;
        platform::ImageRenderer renderer({side, side}, 3);
        auto image = renderer.image([side](platform::GraphicsContext& g) {
            g.setFillColor(platform::Color::black());
            g.fillEllipse({0, 0, side, side});
            platform::Path tick;
            tick.moveTo({side * 0.27, side * 0.52});
            tick.lineTo({side * 0.44, side * 0.69});
            tick.lineTo({side * 0.74, side * 0.34});
            // From here on drawing erases what is already there, so the disc must be filled first.
            // The stroke's opacity does the erasing and its colour does not matter, but it has to
            // be opaque to cut right through.
            g.setBlendMode(platform::BlendMode::DestinationOut);
            g.setStrokeColor(platform::Color::black());
            g.setLineWidth(side * 0.11);
            g.setLineCap(platform::LineCap::Round);
            g.setLineJoin(platform::LineJoin::Round);
            g.strokePath(tick);
        });
        // Template mode keeps the cut-out tick transparent while the disc takes the view's tint.
        return image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr;
    }();
    return drawn;
}

// The base runs first, so the button trait is added to whatever traits it set. As a single
// accessibility element the cell has to speak for its labels and its dot, which accessibilityLabel
// does.
void CourseWorkCell::awakeFromNib() {
    GridCell::awakeFromNib();
    contentView()->layer()->setCornerRadius(ContentCornerRadius);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
}

void CourseWorkCell::prepareForReuse() {
    GridCell::prepareForReuse();
    // Line and dot go back to hidden, the state the layout gives them, so the next item does not
    // inherit them from the last one.
    if (auto line = separatorLine()) line->setHidden(true);
    if (auto dot = pendingItemsIndicatorView()) dot->setHidden(true);
}

std::optional<std::string> CourseWorkCell::accessibilityLabel() const {
    // Reads each view's accessibility label and not its text, so labels and the dot's image view
    // are handled alike, and a spoken text set on a label wins over the shown one. A missing view
    // gives nullopt.
    auto spoken = [](const std::shared_ptr<platform::View>& view, bool onlyWhenShown) -> std::optional<std::string> {
        if (!view || (onlyWhenShown && view->isHidden())) return std::nullopt;
        return view->accessibilityLabel();
    };
    // The order here is the order spoken. The title counts even when hidden, the subtitle and dot
    // only while shown.
    const auto parts = StringListAdditions::nonBlankStrings(
        {spoken(titleLabel(), false), spoken(subtitleLabel(), true), spoken(pendingItemsIndicatorView(), true)});
    std::string joined;
    // The comma goes in front of each part but the first: "Module 1", "2 lessons" and "Pending"
    // give "Module 1, 2 lessons, Pending". No parts give an empty string, not nullopt.
    for (const auto& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

// Replaces the base's measuring with the shared helper, passing target and priorities on
// unchanged.
platform::Size CourseWorkCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

// Texts are written as quoted values, marks as bare words that appear only while the mark is
// shown. The title is written even when it is empty, the subtitle only when it is shown and has a
// text.
void CourseWorkCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = titleLabel()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    if (auto subtitle = subtitleLabel(); subtitle && !subtitle->isHidden() && subtitle->text())
        node.addWord("subtitle=" + platform::DescribeNode::quoted(*subtitle->text()));
    if (auto dot = pendingItemsIndicatorView(); dot && !dot->isHidden()) node.addWord("pendingDot");
    if (auto check = itemCompletionIndicatorView(); check && !check->isHidden()) node.addWord("completedCheck");
    if (auto line = separatorLine(); line && !line->isHidden()) node.addWord("separator");
}

}  // namespace zova

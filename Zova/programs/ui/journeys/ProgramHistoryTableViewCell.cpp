/*
 * A table cell that draws one step of a history timeline: a date, a vertical bar with an ornament
 * on it, and either a task title with a status or a boxed badge. registerLayout supplies the
 * builder for the views and constraints, loadFromLayout creates a cell from it, and awakeFromNib
 * puts the cell in its empty state. The two configure methods then fill it for a task or a badge,
 * first fitting the bar to the row's place in its section. Text size and width choose between two
 * constraint sets, and a badge picture that is not on disk arrives later through a fetch.
 */
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewCell.hpp"

#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/collections/ui/StatusLabel.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace zova {

namespace {

std::string historyCellText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// A cell being set up or measured is in no window: its text size is the key window's then.
platform::ContentSizeCategory historyCellContentSize(const platform::View& view) {
    const auto own = view.traitCollection().preferredContentSizeCategory;
    if (own != platform::ContentSizeCategory::Unspecified) return own;
    return platform::TraitCollection::current().preferredContentSizeCategory;
}

// Every two-character "\n" of a localized pattern as a line break.
std::string historyCellLineBreaks(std::string pattern) {
    // The two characters become one, so the search resumes just after the new line break. In "MMM
    // d\nyyyy", spelled with a backslash and an n, the pair at index 5 is replaced and the search
    // goes on at index 6, the first y.
    for (auto at = pattern.find("\\n"); at != std::string::npos; at = pattern.find("\\n", at + 1)) pattern.replace(at, 2, "\n");
    return pattern;
}

// Zero lines means no line limit. Together with the font adjustment this lets the text wrap and
// the row grow as the reader's text size goes up.
std::shared_ptr<platform::Label> historyCellLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::FontWeight weight) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setNumberOfLines(0);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

}  // namespace

// The names are those of system symbols. A style without a picture gives nullopt, which
// setTimelineOrnamentStyle takes as nothing to draw.
std::optional<std::string> ProgramHistoryTableViewCell::symbolName(TimelineOrnamentStyle style) {
    switch (style) {
        case TimelineOrnamentStyle::circle: return "circle";
        case TimelineOrnamentStyle::circleFill: return "circle.fill";
        case TimelineOrnamentStyle::star: return "star";
        case TimelineOrnamentStyle::starFill: return "star.fill";
        case TimelineOrnamentStyle::none: return std::nullopt;
    }
    // Reached only by a value outside the enumerators. With no default label in the switch, a
    // compiler can warn when a new style is added without a case.
    return std::nullopt;
}

// The ornament is only a picture, so its meaning is put into words for accessibilityLabel. The
// hollow star and none have no words, and the label then leaves the status out.
std::optional<std::string> ProgramHistoryTableViewCell::spokenStatusKey(TimelineOrnamentStyle style) {
    switch (style) {
        case TimelineOrnamentStyle::circle: return MissedKey;
        case TimelineOrnamentStyle::circleFill: return CompletedKey;
        case TimelineOrnamentStyle::starFill: return BadgeEarnedKey;
        case TimelineOrnamentStyle::star:
        case TimelineOrnamentStyle::none: return std::nullopt;
    }
    return std::nullopt;
}

// Each name declared here has to match a build.outlet call in registerLayout, since the names are
// the only link between the built views and these members. The list outlets take many objects
// under one name, one call for each constraint.
ProgramHistoryTableViewCell::ProgramHistoryTableViewCell() : ListCell(Style::Default) {
    declareOutlet("dateLabel", dateLabel_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("statusLabel", statusLabel_);
    declareOutlet("statusLabelSpacerView", statusLabelSpacerView_);
    declareOutlet("taskStackView", taskStackView_);
    declareOutlet("timelineOrnamentImageView", timelineOrnamentImageView_);
    declareOutlet("contentStackView", contentStackView_);
    declareOutlet("imageAndLabelContainerView", imageAndLabelContainerView_);
    declareOutlet("imageAndLabelImageView", imageAndLabelImageView_);
    declareOutlet("imageAndLabelLabel", imageAndLabelLabel_);
    declareOutlet("separatorLine", separatorLine_);
    declareOutlet("timelineBarTopToSuperviewConstraint", barTop_);
    declareOutlet("timelineBarBottomToSuperviewConstraint", barBottom_);
    declareOutlet("timelineBarFirstCellConstraint", barFirst_);
    declareOutlet("timelineBarLastCellConstraint", barLast_);
    declareOutletList("defaultSizeCategoryConstraints", defaultSizeCategoryConstraints_);
    declareOutletList("accessibilitySizeCategoryConstraints", accessibilitySizeCategoryConstraints_);
    declareOutletList("timelineBarConstraints", timelineBarConstraints_);
}

// Has to run before loadFromLayout, which returns null while LayoutName is not registered.
void ProgramHistoryTableViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<ProgramHistoryTableViewCell>();
        cell->setFrame({0, 0, 375, 90});
        auto content = cell->contentView();

        auto date = historyCellLabel(build, platform::TextStyle::Footnote, platform::FontWeight::Semibold);
        date->setTextColor(platform::SystemColor::secondaryLabel());
        // At 1000, the required priority, the date cannot be squeezed below its text height; the
        // row has to grow instead.
        date->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Vertical);

        auto bar = build.make<platform::View>();
        bar->setBackgroundColor(platform::SystemColor::systemGray3());
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto ornament = build.make<platform::ImageView>();
        ornament->setContentMode(platform::ContentMode::ScaleAspectFit);
        ornament->setTintColor(NUVColorAdditions::globalTintColor());
        // The ornament is added after the bar and so lies over it. Its opaque background hides the
        // piece of bar behind a hollow symbol, which would otherwise show through the circle.
        ornament->setBackgroundColor(platform::SystemColor::systemBackground());
        ornament->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto title = historyCellLabel(build, platform::TextStyle::Body, platform::FontWeight::Regular);
        title->setTextColor(platform::SystemColor::label());
        // A view of its own for the gap, so that it can be hidden along with the status. Shown,
        // the gap between title and status is 2 + 4 + 2 = 8 points; with both hidden the title
        // stands alone and no empty space stays under it.
        auto spacer = build.make<platform::View>();
        spacer->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto status = build.make<StatusLabel>();
        status->setTextColor(platform::Color::white());
        auto task = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, spacer, status});
        task->setAxis(platform::LayoutAxis::Vertical);
        task->setAlignment(platform::StackView::Alignment::Leading);
        task->setSpacing(2);

        auto container = build.make<platform::View>();
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->layer()->setCornerRadius(8);
        container->setClipsToBounds(true);
        auto badgeImage = build.make<platform::ImageView>();
        badgeImage->setContentMode(platform::ContentMode::ScaleAspectFit);
        badgeImage->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto badgeLabel = historyCellLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Semibold);
        badgeLabel->setTextColor(platform::SystemColor::label());
        container->addSubview(badgeImage);
        container->addSubview(badgeLabel);

        // Holds both forms of the row, and the configure methods show one of them. A hidden
        // arranged view takes no room, so the spacing of 8 appears only if both are visible.
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{task, container});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(8);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto separator = build.make<platform::View>();
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);

        for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{bar, ornament, date, stack, separator})
            content->addSubview(view);

        // The bar's ends: the whole row, or from (to) the ornament in a section's first (last) row.
        auto barTop = bar->topAnchor().constraintEqualTo(content->topAnchor());
        auto barBottom = content->bottomAnchor().constraintEqualTo(bar->bottomAnchor());
        // These two end the bar at the middle of the ornament, so no line sticks out above the
        // first row's symbol or below the last row's. They stay inactive until
        // updateTimelinePosition needs them.
        auto barFirst = bar->topAnchor().constraintEqualTo(ornament->centerYAnchor());
        auto barLast = ornament->centerYAnchor().constraintEqualTo(bar->bottomAnchor());

        // The ornament alone asks for a row of at least 14 + 20 + 14 = 48 points. A badge box
        // needs 10 + 44 + 10 = 64 for its picture, so with the default layout's margins its row is
        // at least 14 + 64 + 14 = 92.
        constexpr double top = 14, ornamentSize = 20;
        // The sides follow the content's margins: the readable width where the list asks for it.
        auto margins = content->layoutMarginsGuide();
        // The row as short as its tallest column allows.
        auto fitted = [](std::shared_ptr<platform::LayoutConstraint> constraint) {
            // One below required, so the row closes up around the stack but gives way when another
            // column is taller. A stack of 17 points would like a row of 14 + 17 + 14 = 45, yet
            // the ornament requires 48, and 48 wins.
            constraint->setPriority(999);
            return constraint;
        };
        // Only what holds at every text size is activated here. The leading edges and the tops of
        // the date and the stack differ between the two layouts and belong to the sets below.
        platform::LayoutConstraint::activate({
            bar->widthAnchor().constraintEqualToConstant(2),
            bar->centerXAnchor().constraintEqualTo(ornament->centerXAnchor()),
            ornament->widthAnchor().constraintEqualToConstant(ornamentSize),
            ornament->heightAnchor().constraintEqualToConstant(ornamentSize),
            ornament->topAnchor().constraintEqualTo(content->topAnchor(), top),
            margins->trailingAnchor().constraintEqualTo(stack->trailingAnchor()),
            content->bottomAnchor().constraintGreaterThanOrEqualTo(stack->bottomAnchor(), top),
            fitted(content->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), top)),
            content->bottomAnchor().constraintGreaterThanOrEqualTo(ornament->bottomAnchor(), top),
            separator->leadingAnchor().constraintEqualTo(stack->leadingAnchor()),
            content->trailingAnchor().constraintEqualTo(separator->trailingAnchor()),
            content->bottomAnchor().constraintEqualTo(separator->bottomAnchor()),
            separator->heightAnchor().constraintEqualToConstant(0.5),
            badgeImage->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 10),
            badgeImage->topAnchor().constraintEqualTo(container->topAnchor(), 10),
            container->bottomAnchor().constraintGreaterThanOrEqualTo(badgeImage->bottomAnchor(), 10),
            badgeImage->widthAnchor().constraintEqualToConstant(44),
            badgeImage->heightAnchor().constraintEqualToConstant(44),
            badgeLabel->leadingAnchor().constraintEqualTo(badgeImage->trailingAnchor(), 10),
            container->trailingAnchor().constraintEqualTo(badgeLabel->trailingAnchor(), 10),
            badgeLabel->centerYAnchor().constraintEqualTo(badgeImage->centerYAnchor()),
            badgeLabel->topAnchor().constraintGreaterThanOrEqualTo(container->topAnchor(), 10),
            container->bottomAnchor().constraintGreaterThanOrEqualTo(badgeLabel->bottomAnchor(), 10),
            spacer->heightAnchor().constraintEqualToConstant(4),
        });

        // Default: the date in a column of its own before the bar. Accessibility sizes: the bar at
        // the leading edge, the date over the title.
        const std::vector<std::shared_ptr<platform::LayoutConstraint>> regular{
            date->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
            date->widthAnchor().constraintEqualToConstant(76),
            date->topAnchor().constraintEqualTo(content->topAnchor(), top),
            content->bottomAnchor().constraintGreaterThanOrEqualTo(date->bottomAnchor(), top),
            ornament->leadingAnchor().constraintEqualTo(date->trailingAnchor(), 12),
            stack->leadingAnchor().constraintEqualTo(ornament->trailingAnchor(), 12),
            stack->topAnchor().constraintEqualTo(content->topAnchor(), top),
        };
        // Here the stack starts 20 + 12 = 32 points from the leading margin, against 76 + 12 + 20
        // + 12 = 120 in the regular set, which leaves large text far more width. The date needs no
        // bottom limit, because the stack hangs 6 points below it and already holds the row open.
        const std::vector<std::shared_ptr<platform::LayoutConstraint>> large{
            ornament->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
            date->leadingAnchor().constraintEqualTo(ornament->trailingAnchor(), 12),
            margins->trailingAnchor().constraintEqualTo(date->trailingAnchor()),
            date->topAnchor().constraintEqualTo(content->topAnchor(), top),
            stack->leadingAnchor().constraintEqualTo(date->leadingAnchor()),
            stack->topAnchor().constraintEqualTo(date->bottomAnchor(), 6),
        };

        // Connected under the names the constructor declared. A view added to the layout needs
        // both the declaration and the call.
        build.outlet(cell, "dateLabel", date);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "statusLabel", status);
        build.outlet(cell, "statusLabelSpacerView", spacer);
        build.outlet(cell, "taskStackView", task);
        build.outlet(cell, "timelineOrnamentImageView", ornament);
        build.outlet(cell, "contentStackView", stack);
        build.outlet(cell, "imageAndLabelContainerView", container);
        build.outlet(cell, "imageAndLabelImageView", badgeImage);
        build.outlet(cell, "imageAndLabelLabel", badgeLabel);
        build.outlet(cell, "separatorLine", separator);
        build.outlet(cell, "timelineBarTopToSuperviewConstraint", barTop);
        build.outlet(cell, "timelineBarBottomToSuperviewConstraint", barBottom);
        build.outlet(cell, "timelineBarFirstCellConstraint", barFirst);
        build.outlet(cell, "timelineBarLastCellConstraint", barLast);
        // The bar's four constraints are weak outlets; the switched-off ones live in this list.
        for (const auto& constraint : {barTop, barBottom, barFirst, barLast}) build.outlet(cell, "timelineBarConstraints", constraint);
        // The bar starts out as in a middle row, running the full height, until
        // updateTimelinePosition learns the real place.
        platform::LayoutConstraint::activate({barTop, barBottom});
        // Neither size set is activated here. Both are only stored, and applySizeCategoryLayout
        // switches one of them on, first from awakeFromNib.
        for (const auto& constraint : regular) build.outlet(cell, "defaultSizeCategoryConstraints", constraint);
        for (const auto& constraint : large) build.outlet(cell, "accessibilitySizeCategoryConstraints", constraint);
    });
}

// Gives null when the layout is not registered, when it yields no objects, or when the last object
// is not of this class, so callers have to check the result.
std::shared_ptr<ProgramHistoryTableViewCell> ProgramHistoryTableViewCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ProgramHistoryTableViewCell>(objects.back());
}

void ProgramHistoryTableViewCell::awakeFromNib() {
    ListCell::awakeFromNib();
    // The whole row is one element for assistive technology, read through accessibilityLabel, and
    // its labels are not visited one by one.
    setIsAccessibilityElement(true);
    setDate(std::nullopt);
    if (auto title = titleLabel()) title->setText(std::nullopt);
    if (auto status = statusLabel()) status->setText(std::nullopt);
    if (auto badge = imageAndLabelLabel()) badge->setText(std::nullopt);
    if (auto container = imageAndLabelContainerView()) {
        container->layer()->setBorderWidth(0.5);
        container->layer()->setBorderColor(NUVColorAdditions::namedColor("imageBorder"));
    }
    if (auto image = imageAndLabelImageView()) {
        image->layer()->setMinificationFilter("trilinear");
        image->layer()->setShouldRasterize(true);
        // A rasterized layer is cached as a bitmap at this scale. The layer default of 1 would
        // make the picture blurry on a denser screen.
        image->layer()->setRasterizationScale(platform::Device::current().mainScreenScale());
    }
    // Comes last in the setup and activates the first of the two constraint sets; before it the
    // date, ornament and stack have no leading position.
    applySizeCategoryLayout();
}

// Text size, width class and layout direction all feed into the layout, and a change of any of
// them arrives here.
void ProgramHistoryTableViewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListCell::traitCollectionDidChange(previous);
    applySizeCategoryLayout();
}

void ProgramHistoryTableViewCell::applySizeCategoryLayout() {
    const auto& traits = traitCollection();
    const auto size = historyCellContentSize(*this);
    using platform::ContentSizeCategory;
    using platform::SizeClass;
    // A narrow row changes over sooner than a wide one. At ExtraExtraLarge a Compact width already
    // puts the date over the title, while a Regular width keeps the columns until
    // AccessibilityLarge. With an unspecified width class neither test holds and the columns stay.
    // The comparison relies on the categories being declared in ascending size.
    accessibilityLayout_ = (traits.horizontalSizeClass == SizeClass::Compact && size >= ContentSizeCategory::ExtraExtraLarge) ||
                           (traits.horizontalSizeClass == SizeClass::Regular && size >= ContentSizeCategory::AccessibilityLarge);
    auto date = dateLabel();
    if (accessibilityLayout_) {
        // The old set goes off before the new one comes on. Both place the date, ornament and
        // stack, so having them active together would give conflicting constraints.
        platform::LayoutConstraint::deactivate(defaultSizeCategoryConstraints_);
        platform::LayoutConstraint::activate(accessibilitySizeCategoryConstraints_);
        if (date) date->setTextAlignment(platform::TextAlignment::Natural);
    } else {
        platform::LayoutConstraint::deactivate(accessibilitySizeCategoryConstraints_);
        platform::LayoutConstraint::activate(defaultSizeCategoryConstraints_);
        // Alignment here is absolute, not leading or trailing, so the direction is checked by
        // hand. The date is pushed towards the bar: to the right when reading left to right, to
        // the left otherwise.
        const bool rightToLeft = traits.layoutDirection == platform::TraitLayoutDirection::RightToLeft;
        if (date) date->setTextAlignment(rightToLeft ? platform::TextAlignment::Left : platform::TextAlignment::Right);
    }
    // The date pattern depends on the text size as well, so the text is written again after each
    // change of layout.
    updateDateText();
}

// The date itself is kept, not just its text, so that updateDateText can format it again when the
// text size changes.
void ProgramHistoryTableViewCell::setDate(std::optional<platform::Date> date) {
    date_ = date;
    updateDateText();
}

void ProgramHistoryTableViewCell::updateDateText() {
    auto label = dateLabel();
    if (!label) return;
    if (!date_) {
        label->setText(std::string());
        return;
    }
    const char* key = DateWithYearKey;
    // A date in the current year drops the year at any text size. Only for other years does the
    // size matter. That test looks at the text category alone, while accessibilityLayout_ also
    // depends on the width, so the pattern and the layout do not always switch together.
    if (NUVDateAdditions::isInCurrentYear(*date_))
        key = DateWithoutYearKey;
    else if (platform::isAccessibilityCategory(historyCellContentSize(*this)))
        key = DateWithYearLargeKey;
    // Every pattern may break its line with "\n", not only the one with the year.
    platform::DateFormatter formatter;
    formatter.setDateFormat(historyCellLineBreaks(historyCellText(key)));
    label->setText(formatter.string(*date_));
}

void ProgramHistoryTableViewCell::setTimelineOrnamentStyle(std::optional<TimelineOrnamentStyle> style) {
    // Stored before the early returns, because accessibilityLabel and describeInto read the style
    // whether or not a picture could be set.
    ornamentStyle_ = style;
    if (!style) return;
    auto name = symbolName(*style);
    auto view = timelineOrnamentImageView();
    if (!name || !view) return;
    auto configuration = platform::SymbolConfiguration::withPointSize(17, platform::FontWeight::Regular);
    auto image = platform::systemImageNamed(*name, configuration, platform::Device::current().mainScreenScale());
    // Template mode ignores the symbol's own colours and draws it in the tint colour that
    // registerLayout gave the view.
    view->setImage(image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr);
}

void ProgramHistoryTableViewCell::updateTimelinePosition(const std::optional<platform::IndexPath>& path) {
    auto table = tableView();
    if (!table) return;
    // A path passed in is preferred to asking the table for this cell's row. With no table or no
    // row found, the position, separator and bar stay as they are.
    auto at = path ? path : table->indexPathForCell(*this);
    if (!at) return;
    const auto rows = table->numberOfRows(at->section);
    // The single row is tested first, since row 0 of 1 would otherwise count as the first. In a
    // section of 3 rows, row 0 is first, row 1 middle and row 2, where 2 + 1 >= 3, last.
    if (rows <= 1)
        cellPosition_ = CellPosition::none;
    else if (at->row == 0)
        cellPosition_ = CellPosition::first;
    else if (at->row + 1 >= rows)
        cellPosition_ = CellPosition::last;
    else
        cellPosition_ = CellPosition::middle;

    // The separator divides a row from the one below it, so the last row and a lone row go
    // without.
    if (auto separator = separatorLine())
        separator->setHidden(cellPosition_ == CellPosition::none || cellPosition_ == CellPosition::last);

    auto top = barTop_.lock(), bottom = barBottom_.lock(), first = barFirst_.lock(), last = barLast_.lock();
    // Drops the constraints whose weak pointers have expired, so no null pointer reaches activate
    // or deactivate.
    auto present = [](std::initializer_list<std::shared_ptr<platform::LayoutConstraint>> list) {
        std::vector<std::shared_ptr<platform::LayoutConstraint>> out;
        for (const auto& constraint : list)
            if (constraint) out.push_back(constraint);
        return out;
    };
    // top and first both fix the bar's upper end, bottom and last its lower end, so at most one of
    // each pair may be active. Each case deactivates before it activates, as a reused cell may
    // still hold the constraints of another position.
    switch (cellPosition_) {
        case CellPosition::first:
            platform::LayoutConstraint::deactivate(present({top, last}));
            platform::LayoutConstraint::activate(present({first, bottom}));
            break;
        case CellPosition::middle:
            platform::LayoutConstraint::deactivate(present({first, last}));
            platform::LayoutConstraint::activate(present({top, bottom}));
            break;
        case CellPosition::last:
            platform::LayoutConstraint::deactivate(present({first, bottom}));
            platform::LayoutConstraint::activate(present({top, last}));
            break;
        // A lone row has no neighbour to be joined to, so all four ends are released.
        case CellPosition::none: platform::LayoutConstraint::deactivate(present({top, bottom, first, last})); break;
    }
}

void ProgramHistoryTableViewCell::configureWithHistory(const NUVProgramHistory& history, const std::optional<platform::IndexPath>& path) {
    updateTimelinePosition(path);
    // Marks the cell as showing no badge. A fetch still running for a badge with a nonzero id then
    // fails the check in its callback and does not touch this row.
    badgeID_ = 0;
    if (auto task = taskStackView()) task->setHidden(false);
    if (auto container = imageAndLabelContainerView()) container->setHidden(true);
    if (auto title = titleLabel()) title->setText(history.title() ? std::optional<std::string>(*history.title()) : std::nullopt);

    // As in configureHistoryTaskRow, a missing completed value means missed.
    const bool missed = !history.completed().value_or(false);
    if (!missed) {
        setTimelineOrnamentStyle(TimelineOrnamentStyle::circleFill);
        setDate(NUVDateAdditions::dateFromTimeStamp(static_cast<double>(history.completionDate().value_or(0))));
    } else {
        setTimelineOrnamentStyle(TimelineOrnamentStyle::circle);
        // The end is a calendar day, hence the absolute conversion; the completion above is a
        // moment and uses the ordinary one.
        setDate(NUVDateAdditions::absoluteDateFromTimestamp(history.endDate().value_or(0)));
    }
    if (auto status = statusLabel()) {
        // The label is hidden for a completed task and its old text left in place. That text is
        // not spoken, because accessibilityLabel takes the status from the ornament style.
        status->setHidden(!missed);
        if (missed) {
            status->setText(platform::Text::uppercased(historyCellText(MissedKey)));
            status->setBackgroundColor(NUVColorAdditions::namedColor("Lipstick"));
        }
    }
    if (auto spacer = statusLabelSpacerView()) spacer->setHidden(!missed);
    // Checks the size category again for this use of the cell and rewrites the date text to suit
    // it.
    applySizeCategoryLayout();
}

// Fills the badge form of the row. The order matters near the end: badgeID_ has to be set before
// the fetch starts, because the callback compares against it.
void ProgramHistoryTableViewCell::configureWithBadge(const NUVAchievementBadgeUserData& badge, const HistoryItem& item,
                                                     const std::optional<platform::IndexPath>& path) {
    updateTimelinePosition(path);
    if (auto task = taskStackView()) task->setHidden(true);
    if (auto container = imageAndLabelContainerView()) container->setHidden(false);

    auto definition = badge.metaData();
    if (definition) {
        if (auto background = definition->backgroundColor() ? NUVColorAdditions::colorFromHexString(*definition->backgroundColor()) : std::nullopt)
            if (auto container = imageAndLabelContainerView()) container->setBackgroundColor(*background);
        if (auto text = definition->textColor() ? NUVColorAdditions::colorFromHexString(*definition->textColor()) : std::nullopt)
            if (auto label = imageAndLabelLabel()) label->setTextColor(*text);
    }
    if (auto label = imageAndLabelLabel())
        label->setText(definition && definition->title() ? std::optional<std::string>(*definition->title()) : std::nullopt);

    setTimelineOrnamentStyle(TimelineOrnamentStyle::starFill);

    // The badge's own time comes first, then the date makeBadgeHistoryItem put into the item,
    // which may stem from the program's badge list. With no timestamp and an item date of 1700,
    // the row shows the date for 1700.
    std::int64_t earned = badge.timestamp().value_or(0);
    if (earned <= 0) earned = item.dateEarnedTimestamp.value_or(0);
    setDate(NUVDateAdditions::dateFromTimeStamp(static_cast<double>(earned)));

    badgeID_ = badge.badgeID().value_or(0);
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    auto path18 = fetcher.imagePathForType(BadgeImageType, badgeID_);
    // A picture already on disk is shown at once and the method ends without any fetch.
    if (path18 && platform::FileManager::defaultManager().fileExists(*path18)) {
        if (auto view = imageAndLabelImageView()) view->setImage(platform::Image::imageWithContentsOfFile(*path18));
        return;
    }
    std::optional<std::string> url;
    if (definition && definition->badgeImageURL()) url = std::string(*definition->badgeImageURL());
    if (!url) return;
    // Held weakly so that a slow fetch does not keep a discarded cell alive. shared_from_this
    // needs the cell to be owned by a shared_ptr already, so this method must not be called on a
    // cell that is not.
    std::weak_ptr<ProgramHistoryTableViewCell> weakCell = std::static_pointer_cast<ProgramHistoryTableViewCell>(shared_from_this());
    const std::int64_t asked = badgeID_;
    fetcher.fetchImageURL(url, BadgeImageType, asked,
                          [weakCell, asked](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
                              // Views may be touched on the main thread only, so the work moves to
                              // the main queue whichever thread the reply comes on. The check runs
                              // there as well, in turn with any reuse of the cell.
                              platform::DispatchQueue::main()->async([weakCell, asked, itemID] {
                                  // Say badge 5 was asked for and the row was reused for badge 9
                                  // before the reply: asked is 5, badgeID_ is 9, and the reply is
                                  // dropped.
                                  auto cell = weakCell.lock();
                                  // The row shows another badge by now: not its picture.
                                  if (!cell || !itemID || *itemID != asked || cell->badgeID_ != asked) return;
                                  // The image handed to the callback is not used. The picture is
                                  // read from the file for this badge, the same path that is tried
                                  // before fetching.
                                  auto file = NUVNetworkImageFetcher::sharedInstance().imagePathForType(BadgeImageType, asked);
                                  if (!file) return;
                                  if (auto view = cell->imageAndLabelImageView()) view->setImage(platform::Image::imageWithContentsOfFile(*file));
                              });
                          });
}

platform::Size ProgramHistoryTableViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                   float verticalPriority) {
    // The constraints that set the row's height all sit inside the content view, so that view is
    // measured in place of the cell.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

std::optional<std::string> ProgramHistoryTableViewCell::accessibilityLabel() const {
    auto text = [](const std::shared_ptr<platform::Label>& label) { return label ? label->text() : std::nullopt; };
    std::optional<std::string> status;
    if (ornamentStyle_)
        if (auto key = spokenStatusKey(*ornamentStyle_)) status = historyCellText(key->c_str());
    // The order here is the spoken order: date, status, task title, badge title. Missing and blank
    // parts are left out first, so the joining below adds no stray commas.
    auto parts = StringListAdditions::nonBlankStrings({text(dateLabel()), status, text(titleLabel()), text(imageAndLabelLabel())});
    std::string joined;
    // The comma goes before each part but the first: A, B and C become "A, B, C". With no parts
    // the result is an empty string, not nullopt.
    for (const auto& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

void ProgramHistoryTableViewCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    // Indexed by the number of the CellPosition value, so the words must stay in the order of the
    // enumerators and a new position needs a word here.
    static constexpr const char* positions[] = {"first", "middle", "last", "none"};
    node.addWord(std::string("position=") + positions[static_cast<int>(cellPosition_)]);
    // The ornament is named only when a style is set and has a symbol, and the layout word below
    // appears only while the large-text layout is on.
    if (ornamentStyle_)
        if (auto name = symbolName(*ornamentStyle_)) node.addWord("ornament=" + *name);
    if (accessibilityLayout_) node.addWord("accessibilityLayout");
}

}  // namespace zova

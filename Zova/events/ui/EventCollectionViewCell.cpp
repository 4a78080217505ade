/*
 * Builds the row's views in code and fills them from one training event. buildEventRow, registered
 * under the layout name, makes the view tree and connects each part by an outlet name that the
 * constructor declares. awakeFromNib then sets what does not depend on the event, and configure
 * derives texts, colours and visibility from it. configure also keeps the status and its text in
 * the cell, where the spoken label and the description read them later. The text size is handled
 * apart from the event, by updateForContentSize. The static rules for kind, colour and credit use
 * no cell state, so other views can call them without a row.
 */
#include "Zova/events/ui/EventCollectionViewCell.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/ui/cells/EventCellLayout.hpp"
#include "Zova/events/ui/cells/EventCellTraits.hpp"
#include "Zova/events/ui/qsp/CourseWorkCell.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Used both for the canvas the arrow is drawn on and for the width constraint of its image view,
// so the two stay equal.
constexpr double RowArrowSide = 11;
constexpr double RowSpacerHeight = 6;

std::string rowText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// A label that is gone and a label without text both read as an empty string, so callers need no
// null check.
std::string labelText(const std::shared_ptr<platform::Label>& label) { return label && label->text() ? *label->text() : std::string(); }

// The font comes from a text style and the label is told to follow the content size category, so a
// change of text size needs no code here for these labels.
std::shared_ptr<platform::Label> eventRowLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::FontWeight weight,
                                               const platform::Color& color, int lines) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    return label;
}

// A small navigation arrow pointing up and to the right, drawn as a template.
std::shared_ptr<platform::Image> locationArrowImage() {
    // Drawn on the first call and shared by all rows afterwards; a function-local static is
    // initialised once.
    static const std::shared_ptr<platform::Image> drawn = [] {
        platform::ImageRenderer renderer({RowArrowSide, RowArrowSide}, 3);
        auto image = renderer.image([](platform::GraphicsContext& g) {
            platform::Path arrow;
            // With a side of 11 the corners are (11, 0), (0, 4.95), (5.5, 5.5) and (6.05, 11). The
            // first is the tip at the top right, and the third is the notch that makes the shape
            // an arrow instead of a triangle.
            arrow.moveTo({RowArrowSide, 0});
            arrow.lineTo({0, RowArrowSide * 0.45});
            arrow.lineTo({RowArrowSide * 0.5, RowArrowSide * 0.5});
            arrow.lineTo({RowArrowSide * 0.55, RowArrowSide});
            arrow.close();
            // Black only marks the shape. The image is used as a template, so the colour seen is
            // the tint of the image view.
            g.setFillColor(platform::Color::black());
            g.fillPath(arrow);
        });
        return image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr;
    }();
    return drawn;
}

// The content view gets three children: the column of texts, the marks at the trailing side and
// the separator. The badge, spacer and date sit in a stack of their own inside the column, so
// updateForContentSize can turn that stack alone.
void buildEventRow(platform::LayoutBuilder& build) {
    auto cell = build.makeTopLevel<EventCollectionViewCell>(platform::Rect{0, 0, 375, 120});
    auto content = cell->contentView();
    content->setLayoutMargins({14, 20, 14, 16});
    auto type = eventRowLabel(build, platform::TextStyle::Caption1, platform::FontWeight::Semibold, platform::SystemColor::secondaryLabel(), 1);
    auto title = eventRowLabel(build, platform::TextStyle::Headline, platform::FontWeight::Semibold, platform::SystemColor::label(), 0);
    auto date = eventRowLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular, platform::SystemColor::label(), 0);
    auto location =
        eventRowLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular, platform::SystemColor::secondaryLabel(), 0);

    auto pill = build.make<platform::Button>(platform::Button::Type::Custom);
    pill->setContentEdgeInsets({2, 6, 2, 6});
    pill->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
    pill->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
    // The button is wrapped in its own centring stack because the outer stack fills its height
    // when horizontal: beside a date of several lines the wrapper stretches, while the button
    // keeps its height. Hiding the wrapper takes the button out of the layout with it.
    auto badge = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{pill});
    badge->setAlignment(platform::StackView::Alignment::Center);
    badge->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
    auto spacer = build.make<platform::View>();
    spacer->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A hidden view takes no room in a stack, so the spacer has no effect until
    // updateForContentSize shows it.
    spacer->setHidden(true);
    // At 200 the date hugs its text less than the badge does at 1000, so spare width goes to the
    // date and the badge stays as wide as its title.
    date->setContentHuggingPriority(200, platform::LayoutAxis::Horizontal);
    auto statusAndDate = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{badge, spacer, date});
    statusAndDate->setSpacing(8);

    auto arrow = build.make<platform::ImageView>(locationArrowImage());
    arrow->setTintColor(platform::SystemColor::secondaryLabel());
    arrow->setContentMode(platform::ContentMode::Center);
    arrow->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
    auto place = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{arrow, location});
    place->setSpacing(4);
    place->setAlignment(platform::StackView::Alignment::Center);

    auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{type, title, statusAndDate, place});
    texts->setAxis(platform::LayoutAxis::Vertical);
    texts->setAlignment(platform::StackView::Alignment::Fill);
    texts->setSpacing(6);
    // The kind sits 2 points above the title, closer than the 6 points between the other texts, so
    // the two read as one heading.
    texts->setCustomSpacing(2, type);
    texts->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto dot = build.make<platform::ImageView>(CourseWorkCell::pendingDotImage());
    // Falls back to the system red when the named colour is missing, so the dot still shows in
    // red.
    dot->setTintColor(platform::Color::named("StatusRed").value_or(platform::SystemColor::systemRed()));
    dot->setIsAccessibilityElement(true);
    // accessibilityLabel of the cell reads this label back from the dot, so the spoken wording for
    // open course work is set here and nowhere else in the row.
    dot->setAccessibilityLabel(rowText(EventCollectionViewCell::CourseWorkOpenKey));
    auto chevron = build.make<platform::ImageView>();
    chevron->setTintColor(platform::SystemColor::tertiaryLabel());
    chevron->setContentMode(platform::ContentMode::Center);
    // Neither mark may be stretched or squeezed: a long title has to wrap instead of pushing the
    // dot or the chevron out of shape.
    for (const auto& mark : {std::static_pointer_cast<platform::View>(dot), std::static_pointer_cast<platform::View>(chevron)}) {
        mark->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
        mark->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
    }
    auto marks = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{dot, chevron});
    marks->setSpacing(10);
    marks->setAlignment(platform::StackView::Alignment::Center);
    marks->setContentHuggingPriority(1000, platform::LayoutAxis::Horizontal);
    marks->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
    marks->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto line = build.make<platform::View>();
    line->setBackgroundColor(platform::SystemColor::separator());
    line->setTranslatesAutoresizingMaskIntoConstraints(false);

    content->addSubview(texts);
    content->addSubview(marks);
    content->addSubview(line);
    auto margins = content->layoutMarginsGuide();
    // The texts are pinned to both the top and the bottom margin, so their height decides the
    // height of the row. The marks are only centred and add nothing to it. The separator starts at
    // the leading margin but ends at the edge of the content view, past the trailing margin.
    platform::LayoutConstraint::activate({
        texts->topAnchor().constraintEqualTo(margins->topAnchor()),
        texts->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
        margins->bottomAnchor().constraintEqualTo(texts->bottomAnchor()),
        marks->leadingAnchor().constraintEqualTo(texts->trailingAnchor(), 12),
        margins->trailingAnchor().constraintEqualTo(marks->trailingAnchor()),
        marks->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        dot->widthAnchor().constraintEqualToConstant(CourseWorkCell::PendingDotSide),
        dot->heightAnchor().constraintEqualToConstant(CourseWorkCell::PendingDotSide),
        arrow->widthAnchor().constraintEqualToConstant(RowArrowSide),
        spacer->heightAnchor().constraintEqualToConstant(RowSpacerHeight),
        line->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
        content->trailingAnchor().constraintEqualTo(line->trailingAnchor()),
        content->bottomAnchor().constraintEqualTo(line->bottomAnchor()),
        line->heightAnchor().constraintEqualToConstant(0.5),
    });
    // These names must match the ones declared in the constructor. The cell holds its outlets
    // weakly; the view tree is what keeps the views alive.
    build.outlet(cell, "eventTypeLabel", type);
    build.outlet(cell, "eventTitleLabel", title);
    build.outlet(cell, "eventLocationLabel", location);
    build.outlet(cell, "eventDateLabel", date);
    build.outlet(cell, "eventStatusButton", pill);
    build.outlet(cell, "redDotView", dot);
    build.outlet(cell, "separateLine", line);
    build.outlet(cell, "statusAndDateStackView", statusAndDate);
    build.outlet(cell, "disclosureIndicator", chevron);
    build.outlet(cell, "eventStatusStackView", badge);
    build.outlet(cell, "accessibilitySpacerView", spacer);
    build.outlet(cell, "locationArrowImageView", arrow);
}

}  // namespace

// The classroom key is set before the switch, so a value outside the listed kinds reads as a
// classroom event. With no default label, a compiler can warn when a new kind is left out.
std::string EventCollectionViewCell::localizedEventType(EventType type) {
    const char* key = "VST.EVENT.TYPE.CLASSROOM.TITLE";
    switch (type) {
        case EventType::Classroom: break;
        case EventType::Virtual: key = "VST.EVENT.TYPE.VIRTUAL.TITLE"; break;
        case EventType::InStore: key = "NUV.EVENT.TYPE.INSTORE"; break;
        case EventType::Challenge: key = "NUV.EVENT.TYPE.CHALLENGE"; break;
    }
    return NUVLocalization::sharedLocalizer().localizedValueForKey(key);
}

// Canceled, waitlisted and declined leave the switch and share the last return with any unlisted
// value. The cases must stay in step with statusColorName, which repeats the grouping by name.
std::optional<platform::Color> EventCollectionViewCell::eventStatusColor(EventStatus status) {
    switch (status) {
        case EventStatus::Registered:
        case EventStatus::Attending: return platform::SystemColor::systemIndigo();
        case EventStatus::Attended: return platform::SystemColor::systemGray5();
        case EventStatus::Invited: return platform::Color::named("Azul");
        case EventStatus::NoShow:
        case EventStatus::Incomplete: return platform::Color::named("StatusRed");
        case EventStatus::Canceled:
        case EventStatus::Waitlisted:
        case EventStatus::Declined: break;
    }
    return platform::Color::named("BrownGrey");
}

// Answers from the status alone and does not look the colour up, so it gives a name even where
// eventStatusColor gives none. A status moved to another colour there has to move here too.
const char* EventCollectionViewCell::statusColorName(EventStatus status) {
    switch (status) {
        case EventStatus::Registered:
        case EventStatus::Attending: return "indigo";
        case EventStatus::Attended: return "gray5";
        case EventStatus::Invited: return "Azul";
        case EventStatus::NoShow:
        case EventStatus::Incomplete: return "StatusRed";
        case EventStatus::Canceled:
        case EventStatus::Waitlisted:
        case EventStatus::Declined: break;
    }
    return "BrownGrey";
}

// The tests run in order and the first that applies decides. For an attended event that has not
// ended, finished course work gives Undecided without a synced meeting and Received with one. Once
// it has ended, open work gives NotReceived if the event is closed and Undecided if not.
EventCollectionViewCell::CreditOutcome EventCollectionViewCell::creditOutcome(const NUVTrainingEvent& event) {
    if (eventtype::statusOf(event.status()) != EventStatus::Attended) return CreditOutcome::Undecided;
    // Both comparisons are against a filled optional, so a missing threshold flag or a missing
    // source counts as not synced. The source must match in exact case.
    const bool syncedMeeting = event.virtualThresholdEnabled() == std::optional<bool>(true) &&
                               event.checkinSource() == std::optional<std::string>(MeetingSyncSource);
    if (!event.hasEnded() && !syncedMeeting) return CreditOutcome::Undecided;
    // Asked before the closed state, so a closed event whose course work is complete still counts
    // as received.
    if (event.isCourseWorkComplete()) return CreditOutcome::Received;
    // The status is compared without regard to case; a missing one becomes an empty string and
    // leaves the outcome undecided.
    if (platform::Text::lowercased(event.eventStatus().value_or("")) == "closed") return CreditOutcome::NotReceived;
    return CreditOutcome::Undecided;
}

std::optional<std::string> EventCollectionViewCell::creditLine(CreditOutcome outcome, const std::optional<std::string>& range) {
    if (outcome == CreditOutcome::Undecided) return std::nullopt;
    const std::string credit = rowText(outcome == CreditOutcome::Received ? CreditReceivedKey : NoCreditReceivedKey);
    // Without a range the credit text stands alone, so no bullet is left dangling at its end.
    if (!range || range->empty()) return credit;
    // Filled, never formatted: a translated credit text holding "%@" reads no argument.
    return platform::TextTemplate::fill("%@ \u2022 %@", {credit, *range});
}

EventCollectionViewCell::EventCollectionViewCell() : EventCollectionViewCell(platform::Rect{}) {}

// Ties each outlet name to its weak member. Until the layout connects them the accessors give
// null, which is why the methods below test each view before using it.
EventCollectionViewCell::EventCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("eventTypeLabel", eventTypeLabel_);
    declareOutlet("eventTitleLabel", eventTitleLabel_);
    declareOutlet("eventLocationLabel", eventLocationLabel_);
    declareOutlet("eventDateLabel", eventDateLabel_);
    declareOutlet("eventStatusButton", eventStatusButton_);
    declareOutlet("redDotView", redDotView_);
    declareOutlet("separateLine", separateLine_);
    declareOutlet("statusAndDateStackView", statusAndDateStackView_);
    declareOutlet("disclosureIndicator", disclosureIndicator_);
    declareOutlet("eventStatusStackView", eventStatusStackView_);
    declareOutlet("accessibilitySpacerView", accessibilitySpacerView_);
    declareOutlet("locationArrowImageView", locationArrowImageView_);
}

// Binds the builder to the same name that loadFromLayout asks for.
void EventCollectionViewCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildEventRow); }

std::shared_ptr<EventCollectionViewCell> EventCollectionViewCell::loadFromLayout() {
    return loadEventCellLayout<EventCollectionViewCell>(LayoutName, nullptr);
}

// Runs the setup that is needed once per cell and needs the outlets connected. Reuse does not
// repeat it, so nothing that depends on an event belongs here.
void EventCollectionViewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setIsAccessibilityElement(true);
    // Adds the button trait to those already set instead of replacing them.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    if (auto line = separateLine()) line->setHidden(true);
    if (auto dot = redDotView()) dot->setHidden(true);
    if (auto pill = eventStatusButton()) {
        auto label = pill->titleLabel();
        label->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true,
                                                     eventCellContentSizeCategory(*this)));
        label->setAdjustsFontForContentSizeCategory(true);
        pill->layer()->setCornerRadius(4);
        // Without clipping, the background could show past the rounded corners.
        pill->setClipsToBounds(true);
        // The badge is a button only for its title and insets; with interaction off, a touch on it
        // is left to the row.
        pill->setUserInteractionEnabled(false);
    }
    // Sets the first axis and draws the first chevron, as the builder leaves the chevron without
    // an image.
    updateForContentSize();
}

// Restores the visibility that configure may have changed and clears the date and the dot. The
// event, the status and the remaining texts stay until the next configure.
void EventCollectionViewCell::prepareForReuse() {
    GridCell::prepareForReuse();
    if (auto badge = eventStatusStackView()) badge->setHidden(false);
    setLocationShown(true);
    if (auto date = eventDateLabel()) date->setText(std::nullopt);
    if (auto dot = redDotView()) dot->setHidden(true);
}

// The place and its arrow change together, so the arrow does not stand alone. The text is kept
// when hidden, so readers of the label must check its visibility first.
void EventCollectionViewCell::setLocationShown(bool shown) {
    if (auto location = eventLocationLabel()) location->setHidden(!shown);
    if (auto arrow = locationArrowImageView()) arrow->setHidden(!shown);
}

// A null event is stored, but the method then returns and leaves the views and the kept status as
// they were. For a real event, each view is set whether or not the cell was used before.
void EventCollectionViewCell::configure(const std::shared_ptr<NUVTrainingEvent>& newEvent) {
    event = newEvent;
    if (!event) return;
    const EventType type = eventtype::typeOf(event->type());
    status_ = eventtype::statusOf(event->status());
    if (auto title = eventTitleLabel()) title->setText(event->title());
    if (auto label = eventTypeLabel()) label->setText(platform::Text::uppercased(localizedEventType(type)));
    const auto range = event->shortDateRangeText();
    auto date = eventDateLabel();
    // The range is written first and stands unless a credit line replaces it further down; a
    // missing range empties the label.
    if (date) date->setText(range.value_or(""));

    if (auto dot = redDotView()) {
        // Open course work alone is not enough: an invited or waitlisted learner, for example,
        // gets no dot.
        const bool takesPart = status_ == EventStatus::Registered || status_ == EventStatus::Attended || status_ == EventStatus::Attending;
        dot->setHidden(!(takesPart && event->hasIncompleteCourseWork()));
    }
    // An attending learner gets the pending text, whatever the event's own status text says. This
    // value drives the badge, its visibility and the spoken label alike.
    statusText_ = status_ == EventStatus::Attending ? std::optional(rowText(PendingStatusKey)) : event->localizedStatus();
    // An undecided outcome gives no line, so the plain range written above stays. A decided one
    // already includes the range, so replacing the text loses nothing.
    if (auto line = creditLine(creditOutcome(*event), range); line && date) date->setText(*line);

    if (auto pill = eventStatusButton()) {
        pill->setTitle(statusText_ ? std::optional(platform::Text::uppercased(*statusText_)) : std::nullopt);
        pill->setBackgroundColor(eventStatusColor(status_));
        // Attended has a grey badge that is pale in light mode, where white would be hard to read;
        // the label colour adapts to the appearance.
        pill->setTitleColor(status_ == EventStatus::Attended ? platform::SystemColor::label() : platform::Color::white());
    }
    // No status text at all: an empty badge would read as a stray mark.
    if (auto badge = eventStatusStackView()) badge->setHidden(!statusText_);

    auto venue = event->venue();
    // A virtual event shows no place even if a venue is stored for it.
    if (type == EventType::Virtual || !venue) {
        setLocationShown(false);
    } else {
        // Needed because configure may run again on the same cell after an event that hid the
        // place.
        setLocationShown(true);
        if (auto location = eventLocationLabel()) location->setText(venue->locationText(true));
    }
}

// Depends on the text size only, so it can run before any event is set and may be repeated freely.
void EventCollectionViewCell::updateForContentSize() {
    const auto category = eventCellContentSizeCategory(*this);
    const bool stacked = platform::isAccessibilityCategory(category);
    if (auto stack = statusAndDateStackView()) {
        stack->setAxis(stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        // Leading alignment keeps the badge at its own width when stacked; filling would stretch
        // it across the column.
        stack->setAlignment(stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
    }
    // Stacked, the spacer puts 8 + 6 + 8 = 22 points between badge and date, as the stack's
    // spacing applies on both sides of it. Side by side, only the 8 points remain.
    if (auto spacer = accessibilitySpacerView()) spacer->setHidden(!stacked);
    if (auto chevron = disclosureIndicator()) {
        // The chevron is an image and does not grow with the text by itself, so its base size is
        // scaled for the category and the symbol is made anew at the screen's scale.
        const double points = platform::FontMetrics(platform::TextStyle::Subheadline).scaledValue(ChevronPointSize, category);
        chevron->setImage(platform::systemImageNamed("chevron.forward",
                                                     platform::SymbolConfiguration::withPointSize(points, platform::FontWeight::Semibold),
                                                     platform::Device::current().mainScreenScale()));
    }
}

// Runs for any trait change without comparing with the previous one; if the text size is the same,
// the result is too.
void EventCollectionViewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateForContentSize();
}

// The credit status and the range come from the event, not from the date label, which may hold
// both joined by a bullet. The place and the dot count only while visible, since the hidden place
// label can still hold the text of an earlier event.
std::optional<std::string> EventCollectionViewCell::accessibilityLabel() const {
    auto location = eventLocationLabel();
    auto dot = redDotView();
    std::vector<std::optional<std::string>> parts{
        labelText(eventTitleLabel()),
        labelText(eventTypeLabel()),
        statusText_ ? std::optional(platform::Text::uppercased(*statusText_)) : std::nullopt,
        event ? event->creditStatusText() : std::nullopt,
        event ? event->shortDateRangeText() : std::nullopt,
        location && !location->isHidden() ? labelText(location) : std::string(),
        dot && !dot->isHidden() ? dot->accessibilityLabel() : std::nullopt,
    };
    std::string spoken;
    // The separator goes in front of every part but the first: "Safety" and "VIRTUAL" become
    // "Safety, VIRTUAL". If all parts are blank the result is an empty string, not none.
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) spoken += (spoken.empty() ? "" : ", ") + part;
    return spoken;
}

// Gives voice control the title alone, as the full spoken label would be too long to say.
std::vector<std::string> EventCollectionViewCell::accessibilityUserInputLabels() const { return {labelText(eventTitleLabel())}; }

platform::Size EventCollectionViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

void EventCollectionViewCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    // The colour word comes from the kept status, not from the view. Before the first configure
    // the badge is visible and the status is Invited, so the words are an empty pill and
    // "pillColour=Azul".
    if (auto badge = eventStatusStackView(); badge && !badge->isHidden()) {
        node.addWord("pill=" + platform::DescribeNode::quoted(statusText_ ? platform::Text::uppercased(*statusText_) : ""));
        node.addWord(std::string("pillColour=") + statusColorName(status_));
    }
    if (auto dot = redDotView(); dot && !dot->isHidden()) node.addWord("redDot");
    // This is the text on screen, so for a decided credit outcome it includes the credit wording
    // and not just dates.
    node.addWord("dates=" + platform::DescribeNode::quoted(labelText(eventDateLabel())));
    if (auto location = eventLocationLabel(); location && !location->isHidden())
        node.addWord("place=" + platform::DescribeNode::quoted(labelText(location)));
    // Read from the stack's actual axis instead of the text size, so it reports the layout in use.
    if (auto stack = statusAndDateStackView(); stack && stack->axis() == platform::LayoutAxis::Vertical) node.addWord("stacked");
}

}  // namespace zova

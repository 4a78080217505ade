/*
 * Builds the row's layout, turns an event into what the row shows, and keeps its look and spoken
 * text in step with that. The constructor declares the outlets, buildAllEventsCell connects them
 * by name, and awakeFromNib sets the blank starting state. Each configure call then asks
 * displayFor for the decisions, stores the status in displayedStatus_ and displayedStatusKind_,
 * and writes the views. The pill, the accessibility label and the test description all read
 * displayedStatus_, so it has to be set before the pill is drawn. The event is held weakly, so
 * later reads of it must allow for its being gone.
 */
#include "Zova/events/ui/allevents/AllEventsCell.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ButtonConfiguration.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr double RedDotSide = 8;

std::string cellText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// A missing label and a label without text both give an empty string, so callers need no null
// check.
std::string labelText(const std::shared_ptr<platform::Label>& label) {
    return label && label->text() ? *label->text() : std::string();
}

std::shared_ptr<platform::Label> rowLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::FontWeight weight,
                                          const platform::Color& color, int lines) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    return label;
}

void buildAllEventsCell(platform::LayoutBuilder& build) {
    auto cell = build.makeTopLevel<AllEventsCell>();
    cell->setFrame({0, 0, 375, 140});
    auto content = cell->contentView();
    content->setLayoutMargins({16, 20, 16, 12});
    auto type = rowLabel(build, platform::TextStyle::Caption1, platform::FontWeight::Semibold, platform::SystemColor::secondaryLabel(), 1);
    auto title = rowLabel(build, platform::TextStyle::Headline, platform::FontWeight::Semibold, platform::SystemColor::label(), 0);
    auto date = rowLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular, platform::SystemColor::label(), 0);
    auto location = rowLabel(build, platform::TextStyle::Subheadline, platform::FontWeight::Regular, platform::SystemColor::secondaryLabel(), 0);
    auto pill = build.make<platform::Button>(platform::Button::Type::Custom);
    // The pill hugs its text harder than the date does (750 against 200), so spare width goes to
    // the date label. Its compression resistance of 1000 makes the date give way first when the
    // line is too narrow.
    pill->setContentHuggingPriority(750, platform::LayoutAxis::Horizontal);
    pill->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
    date->setContentHuggingPriority(200, platform::LayoutAxis::Horizontal);
    auto dates = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{date, pill});
    dates->setSpacing(8);
    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{type, title, dates, location});
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setAlignment(platform::StackView::Alignment::Fill);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto dot = build.make<platform::ImageView>();
    // Plain red stands in when the named colour cannot be found.
    dot->setBackgroundColor(platform::Color::named("StatusRed").value_or(platform::Color::red()));
    dot->layer()->setCornerRadius(RedDotSide / 2);
    dot->setTranslatesAutoresizingMaskIntoConstraints(false);
    dot->setAccessibilityLabel(cellText(AllEventsCell::CourseWorkOpenKey));
    content->addSubview(stack);
    content->addSubview(dot);
    auto margins = content->layoutMarginsGuide();
    // The dot is outside the stack and its constraints stay active while it is hidden, so its room
    // is kept and the texts do not shift when it appears. At a content width of 375 the side
    // margins take 32 and the dot with its gap 8 + 8, leaving 327 for the stack. The dot is
    // centred on the title, not on the row, so it follows the title when that wraps.
    platform::LayoutConstraint::activate({
        stack->topAnchor().constraintEqualTo(margins->topAnchor()),
        stack->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
        margins->bottomAnchor().constraintEqualTo(stack->bottomAnchor()),
        dot->leadingAnchor().constraintEqualTo(stack->trailingAnchor(), 8),
        margins->trailingAnchor().constraintEqualTo(dot->trailingAnchor()),
        dot->centerYAnchor().constraintEqualTo(title->centerYAnchor()),
        dot->widthAnchor().constraintEqualToConstant(RedDotSide),
        dot->heightAnchor().constraintEqualToConstant(RedDotSide),
    });
    // Each name here must be one that the constructor declares, spelled the same.
    build.outlet(cell, "eventTypeLabel", type);
    build.outlet(cell, "eventTitle", title);
    build.outlet(cell, "eventDateLabel", date);
    build.outlet(cell, "eventLocationLabel", location);
    build.outlet(cell, "mainStackView", stack);
    build.outlet(cell, "dateStackView", dates);
    build.outlet(cell, "eventStatusButton", pill);
    build.outlet(cell, "redDot", dot);
}

}  // namespace

AllEventsCell::AllEventsCell() {
    declareOutlet("eventTypeLabel", eventTypeLabel_);
    declareOutlet("eventTitle", eventTitle_);
    declareOutlet("eventDateLabel", eventDateLabel_);
    declareOutlet("eventLocationLabel", eventLocationLabel_);
    declareOutlet("mainStackView", mainStackView_);
    declareOutlet("dateStackView", dateStackView_);
    declareOutlet("eventStatusButton", eventStatusButton_);
    declareOutlet("redDot", redDot_);
    setIsAccessibilityElement(true);
}

void AllEventsCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildAllEventsCell); }

std::shared_ptr<AllEventsCell> AllEventsCell::loadFromLayout() {
    // The name is checked before loading, so an unregistered layout gives null. Only the first
    // top-level object is considered, and the cast gives null if it is not an AllEventsCell.
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, nullptr);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<AllEventsCell>(objects.front());
}

void AllEventsCell::awakeFromNib() {
    if (auto stack = mainStackView()) {
        // Custom spacing applies after the named view: 4 between type and title, 14 between title
        // and dates, 10 between dates and place.
        stack->setCustomSpacing(4, eventTypeLabel());
        stack->setCustomSpacing(14, eventTitle());
        stack->setCustomSpacing(10, dateStackView());
        stack->setCustomSpacing(17, eventLocationLabel());
    }
    setSelectionStyle(SelectionStyle::None);
    if (auto location = eventLocationLabel()) location->setText(std::nullopt);
    if (auto pill = eventStatusButton()) {
        pill->setTitle(std::nullopt);
        pill->setBackgroundColor(platform::Color::clear());
        // The row's own label carries the status.
        pill->setAccessibilityElementsHidden(true);
        pill->setIsAccessibilityElement(false);
    }
    if (auto dot = redDot()) dot->setHidden(true);
    applyDateAxis();
}

// Only visibility is put back here. The texts, displayedStatus_ and event_ keep their old values
// until configure replaces them.
void AllEventsCell::prepareForReuse() {
    ListCell::prepareForReuse();
    if (auto location = eventLocationLabel()) location->setHidden(false);
    if (auto pill = eventStatusButton()) pill->setHidden(false);
    if (auto dot = redDot()) dot->setHidden(true);
}

// Starts from the event's own status and dates, then lets the later rules override the earlier
// ones. An attending event gets the pending text, but a credit outcome of NotReceived replaces
// both the text and the kind, so that row reads incomplete whatever its status was.
AllEventsCell::Display AllEventsCell::displayFor(const NUVTrainingEvent& event, EventFilter filter) {
    Display shown;
    const auto range = event.shortDateRangeText();
    shown.dateText = range.value_or("");
    shown.status = eventtype::statusOf(event.status());
    shown.statusText = event.localizedStatus();
    shown.showsRedDot = event.hasIncompleteCourseWork();
    // The credit rule is the event row's: received, or (closed with work open) not received.
    const auto credit = EventCollectionViewCell::creditOutcome(event);
    // Only the wording changes; the kind stays Attending, so the pill keeps that status's colour.
    if (shown.status == EventStatus::Attending) shown.statusText = cellText(PendingLabelKey);
    // The optional range is passed on as it is, so a missing range stays distinct from an empty
    // one. When there is no credit line, the plain dates set above remain.
    if (auto line = EventCollectionViewCell::creditLine(credit, range)) shown.dateText = *line;
    if (credit == EventCollectionViewCell::CreditOutcome::NotReceived) {
        shown.statusText = cellText(IncompleteLabelKey);
        shown.status = EventStatus::Incomplete;
    }
    const bool isVirtual = eventtype::typeOf(event.type()) == EventType::Virtual;
    // Either condition alone hides the place: the Past filter for every event, or a virtual event
    // under any filter. The text is still filled in below when there is a venue, so visibility has
    // to be taken from showsLocation and not from the text.
    shown.showsLocation = filter != EventFilter::Past && !isVirtual;
    if (auto venue = event.venue()) shown.locationText = venue->locationText(true);
    return shown;
}

// A null event clears the stored reference and returns, leaving the labels and the displayed
// status as they were.
void AllEventsCell::configure(const std::shared_ptr<NUVTrainingEvent>& event, EventFilter filter) {
    event_ = event;
    if (!event) return;
    const Display shown = displayFor(*event, filter);
    if (auto title = eventTitle()) title->setText(event->title());
    if (auto type = eventTypeLabel())
        type->setText(platform::Text::uppercased(EventCollectionViewCell::localizedEventType(eventtype::typeOf(event->type()))));
    if (auto date = eventDateLabel()) date->setText(shown.dateText);
    if (auto dot = redDot()) dot->setHidden(!shown.showsRedDot);
    // Must come before applyPillLook, which takes the pill's title from displayedStatus_ and not
    // from its argument.
    displayedStatus_ = shown.statusText;
    displayedStatusKind_ = shown.status;
    if (auto pill = eventStatusButton()) {
        pill->setHidden(false);
        applyPillLook(shown.status);
    }
    if (auto location = eventLocationLabel()) {
        location->setHidden(!shown.showsLocation);
        // A row reused from an event with a place shows none for one without.
        location->setText(shown.locationText);
    }
    applyDateAxis();
}

// The argument chooses the colours, while the wording comes from displayedStatus_. The two can
// differ, as for an attending event that shows the pending text. Without a status text the pill
// gets no title but is still given its background colour.
void AllEventsCell::applyPillLook(EventStatus status) {
    auto pill = eventStatusButton();
    if (!pill) return;
    std::optional<std::string> title;
    if (displayedStatus_) title = platform::Text::uppercased(*displayedStatus_);
    pill->setTitle(title);
    // Attended is the one status with the label colour for its text; the others use white. The
    // same colour goes to the button and to the configuration, so the two agree.
    const auto textColor = status == EventStatus::Attended ? platform::SystemColor::label() : platform::Color::white();
    pill->setTitleColor(textColor);
    auto look = platform::ButtonConfiguration::filled();
    look.buttonSize = platform::ButtonConfiguration::ButtonSize::Small;
    look.cornerStyle = platform::ButtonConfiguration::CornerStyle::Fixed;
    look.baseBackgroundColor = EventCollectionViewCell::eventStatusColor(status);
    look.baseForegroundColor = textColor;
    look.title = title;
    look.contentInsets = platform::EdgeInsets{2, 5, 2, 5};
    // Changes the font alone and hands the other attributes back as they came.
    look.titleTextAttributesTransformer = [](platform::TextAttributes attributes) {
        attributes.font = FontHelpers::preferredFontForTextStyle(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true);
        return attributes;
    };
    pill->setConfiguration(look);
}

// Puts the pill beside the dates at ordinary text sizes and below them at accessibility sizes,
// where one line would be too narrow for both. It runs on waking, on each configure with an event
// and on each trait change, so it must give the same result when repeated.
void AllEventsCell::applyDateAxis() {
    auto dates = dateStackView();
    if (!dates) return;
    auto category = traitCollection().preferredContentSizeCategory;
    // A cell whose own traits give no size category falls back to the current one.
    if (category == platform::ContentSizeCategory::Unspecified) category = platform::TraitCollection::current().preferredContentSizeCategory;
    const bool stacked = platform::isAccessibilityCategory(category);
    dates->setAxis(stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
    dates->setAlignment(stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
}

void AllEventsCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListCell::traitCollectionDidChange(previous);
    applyDateAxis();
}

// Joins title, type, status, credit, dates and place, then the dot's label, in that order. The
// dates come from the event and not from the date label, because that label may hold the credit
// line instead. Once the event is gone, the credit and dates drop out while the texts already in
// the row are still spoken. A hidden place or dot adds nothing.
std::optional<std::string> AllEventsCell::accessibilityLabel() const {
    auto event = event_.lock();
    auto location = eventLocationLabel();
    auto dot = redDot();
    std::vector<std::optional<std::string>> parts{
        labelText(eventTitle()),
        labelText(eventTypeLabel()),
        displayedStatus_ ? std::optional<std::string>(platform::Text::uppercased(*displayedStatus_)) : std::nullopt,
        event ? event->creditStatusText() : std::nullopt,
        event ? event->shortDateRangeText() : std::nullopt,
        location && !location->isHidden() ? labelText(location) : std::string(),
        dot && !dot->isHidden() ? dot->accessibilityLabel() : std::nullopt,
    };
    std::string spoken;
    // The separator is left out only while nothing has been added, so two remaining parts "A" and
    // "B" become "A, B".
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) spoken += (spoken.empty() ? "" : ", ") + part;
    return spoken;
}

// The title comes first, as the main name for addressing the row by voice. A label without text
// still contributes an empty string.
std::vector<std::string> AllEventsCell::accessibilityUserInputLabels() const {
    return {labelText(eventTitle()), labelText(eventTypeLabel())};
}

platform::Size AllEventsCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

void AllEventsCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    // A visible pill without a status text is written with an empty quoted value, which tells it
    // apart from a hidden pill, for which the word is absent.
    if (auto pill = eventStatusButton(); pill && !pill->isHidden())
        node.addWord("pill=" + platform::DescribeNode::quoted(displayedStatus_ ? platform::Text::uppercased(*displayedStatus_) : ""));
    if (auto dot = redDot(); dot && !dot->isHidden()) node.addWord("redDot");
    node.addWord("dates=" + platform::DescribeNode::quoted(labelText(eventDateLabel())));
}

}  // namespace zova

#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"

#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ButtonConfiguration.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/events/ui/cells/EventCellTraits.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/String.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr double DescriptionCardInset = 16;

std::shared_ptr<platform::Label> descriptionCardLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::Color color) {
    auto label = build.make<platform::Label>();
    label->setFont(platform::Font::preferredFont(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

std::string joinedNonBlank(const std::vector<std::optional<std::string>>& parts) {
    std::string spoken;
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) {
        if (!spoken.empty()) spoken += ", ";
        spoken += part;
    }
    return spoken;
}

}  // namespace

EventDetailDescriptionCell::EventDetailDescriptionCell() : EventDetailDescriptionCell(platform::Rect{}) {}

EventDetailDescriptionCell::EventDetailDescriptionCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("eventTypeLabel", eventTypeLabel_);
    declareOutlet("eventTitleLabel", eventTitleLabel_);
    declareOutlet("eventDescriptionLabel", eventDescriptionLabel_);
    declareOutlet("eventLocationLabel", eventLocationLabel_);
    declareOutlet("eventDateLabel", eventDateLabel_);
    declareOutlet("eventStatusButton", eventStatusButton_);
    declareOutlet("addToCalendarButton", addToCalendarButton_);
    declareOutlet("statusStackView", statusStackView_);
}

void EventDetailDescriptionCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<EventDetailDescriptionCell>(platform::Rect{0, 0, 335, 220});
        auto content = cell->contentView();
        auto type = descriptionCardLabel(build, platform::TextStyle::Caption1, platform::SystemColor::secondaryLabel());
        auto title = descriptionCardLabel(build, platform::TextStyle::Title1, platform::SystemColor::label());
        auto location = descriptionCardLabel(build, platform::TextStyle::Subheadline, NUVColorAdditions::globalTintColor());
        auto date = descriptionCardLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::label());
        auto pill = build.make<platform::Button>(platform::Button::Type::Custom);
        auto statusStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{pill});
        statusStack->setAlignment(platform::StackView::Alignment::Leading);
        auto calendar = build.make<platform::Button>(platform::Button::Type::System);
        auto description = descriptionCardLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::systemGray());

        auto column = build.make<platform::StackView>(
            std::vector<std::shared_ptr<platform::View>>{type, title, location, date, statusStack, calendar, description});
        column->setAxis(platform::LayoutAxis::Vertical);
        column->setAlignment(platform::StackView::Alignment::Leading);
        column->setSpacing(8);
        column->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(column);
        platform::LayoutConstraint::activate({
            column->topAnchor().constraintEqualTo(content->topAnchor(), DescriptionCardInset),
            column->leadingAnchor().constraintEqualTo(content->leadingAnchor(), DescriptionCardInset),
            content->trailingAnchor().constraintEqualTo(column->trailingAnchor(), DescriptionCardInset),
            content->bottomAnchor().constraintEqualTo(column->bottomAnchor(), DescriptionCardInset),
        });
        build.outlet(cell, "eventTypeLabel", type);
        build.outlet(cell, "eventTitleLabel", title);
        build.outlet(cell, "eventDescriptionLabel", description);
        build.outlet(cell, "eventLocationLabel", location);
        build.outlet(cell, "eventDateLabel", date);
        build.outlet(cell, "eventStatusButton", pill);
        build.outlet(cell, "addToCalendarButton", calendar);
        build.outlet(cell, "statusStackView", statusStack);
    });
}

std::shared_ptr<EventDetailDescriptionCell> EventDetailDescriptionCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<EventDetailDescriptionCell>(objects.back());
}

void EventDetailDescriptionCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setIsAccessibilityElement(true);
    std::weak_ptr<EventDetailDescriptionCell> weakCell = std::static_pointer_cast<EventDetailDescriptionCell>(shared_from_this());
    if (auto calendar = addToCalendarButton()) {
        calendar->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(AddToCalendarKey));
        calendar->addTarget(nullptr,
                            platform::Action("addToCalendarTapped",
                                             [weakCell](platform::Object*, const platform::Event*) {
                                                 if (auto cell = weakCell.lock()) cell->addToCalendarTapped();
                                             }),
                            platform::ControlEvent::TouchUpInside);
    }
    if (auto location = eventLocationLabel()) {
        location->setUserInteractionEnabled(true);
        location->addGestureRecognizer(platform::GestureRecognizer::make<platform::TapGesture>(
            nullptr, platform::Action("addressButtonTapped", [weakCell](platform::Object*, const platform::Event*) {
                if (auto cell = weakCell.lock()) cell->addressButtonTapped();
            })));
    }
    if (auto title = eventTitleLabel())
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title1, platform::FontWeight::Bold, true,
                                                     eventCellContentSizeCategory(*this)));
    if (auto pill = eventStatusButton()) pill->setAccessibilityTraits(pill->accessibilityTraits() & ~platform::AccessibilityTrait::Button);
}

void EventDetailDescriptionCell::prepareForReuse() {
    GridCell::prepareForReuse();
    if (auto location = eventLocationLabel()) location->setHidden(false);
    if (auto calendar = addToCalendarButton()) calendar->setHidden(false);
    if (auto pill = eventStatusButton()) pill->setHidden(false);
    if (auto date = eventDateLabel()) date->setText(std::nullopt);
    if (auto description = eventDescriptionLabel()) description->setAttributedText(std::nullopt);
}

void EventDetailDescriptionCell::configure(const std::shared_ptr<NUVTrainingEvent>& newEvent) {
    event = newEvent;
    if (!event) return;
    const EventType type = eventtype::typeOf(event->type());
    const EventStatus status = eventtype::statusOf(event->status());
    if (auto title = eventTitleLabel()) title->setText(event->title());
    if (auto label = eventTypeLabel()) label->setText(platform::Text::uppercased(EventCollectionViewCell::localizedEventType(type)));

    if (auto location = eventLocationLabel()) {
        auto venue = event->venue();
        const std::string text = venue ? venue->locationText(true) : std::string();
        location->setText(text);
        location->setHidden(text.empty() || type == EventType::Virtual);
    }
    if (auto date = eventDateLabel()) date->setText(event->dateRangeText());

    displayStatusText = status == EventStatus::Attending
                            ? std::optional(NUVLocalization::sharedLocalizer().localizedValueForKey(PendingStatusKey))
                            : event->localizedStatus();
    if (auto pill = eventStatusButton()) {
        auto look = platform::ButtonConfiguration::filled();
        look.buttonSize = platform::ButtonConfiguration::ButtonSize::Small;
        look.cornerStyle = platform::ButtonConfiguration::CornerStyle::Medium;
        look.contentInsets = platform::EdgeInsets{2, 5, 2, 5};
        look.baseBackgroundColor = EventCollectionViewCell::eventStatusColor(status);
        look.baseForegroundColor = status == EventStatus::Attended ? platform::SystemColor::label() : platform::Color::white();
        look.title = displayStatusText ? std::optional(platform::Text::uppercased(*displayStatusText)) : std::nullopt;
        const platform::Font font = FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true,
                                                                  eventCellContentSizeCategory(*this));
        look.titleTextAttributesTransformer = [font](platform::TextAttributes attributes) {
            attributes.font = font;
            return attributes;
        };
        pill->setConfiguration(look);
        pill->setHidden(!displayStatusText);
    }

    if (auto calendar = addToCalendarButton()) {
        // Hidden, shown greyed, or live; a challenge the learner may attend keeps the state it had.
        enum class CalendarState { Hidden, Disabled, Enabled, Unchanged };
        CalendarState state = CalendarState::Unchanged;
        switch (status) {
        case EventStatus::Canceled:
        case EventStatus::NoShow: state = CalendarState::Hidden; break;
        case EventStatus::Declined: state = type == EventType::Challenge ? CalendarState::Unchanged : CalendarState::Hidden; break;
        case EventStatus::Waitlisted:
        case EventStatus::Invited:
        case EventStatus::Incomplete: state = CalendarState::Disabled; break;
        case EventStatus::Registered:
        case EventStatus::Attended:
        case EventStatus::Attending: state = type == EventType::Challenge ? CalendarState::Unchanged : CalendarState::Enabled; break;
        }
        if (state == CalendarState::Hidden) calendar->setHidden(true);
        if (state == CalendarState::Disabled || state == CalendarState::Enabled) {
            calendar->setHidden(false);
            const bool enabled = state == CalendarState::Enabled;
            const platform::Color color = enabled ? NUVColorAdditions::globalTintColor() : platform::SystemColor::secondaryLabel();
            calendar->setUserInteractionEnabled(enabled);
            calendar->setTintColor(color);
            calendar->setTitleColor(color);
        }
    }

    if (auto description = eventDescriptionLabel()) {
        std::optional<platform::AttributedString> text;
        if (auto html = event->titleDesc()) text = String::htmlAttributedString(*html);
        if (text)
            AttributedText::applyingDynamicTypeFonts(*text, platform::TextStyle::Subheadline, platform::SystemColor::systemGray(),
                                                     eventCellContentSizeCategory(*this));
        description->setHidden(!text);
        description->setAttributedText(std::move(text));
    }
}

void EventDetailDescriptionCell::addToCalendarTapped() {
    if (addToCalendarBlock) addToCalendarBlock();
}

void EventDetailDescriptionCell::addressButtonTapped() {
    if (showaddressMapBlock) showaddressMapBlock();
}

std::optional<std::string> EventDetailDescriptionCell::accessibilityLabel() const {
    auto title = eventTitleLabel();
    auto type = eventTypeLabel();
    auto location = eventLocationLabel();
    return joinedNonBlank({
        title ? title->text() : std::nullopt,
        type ? type->text() : std::nullopt,
        displayStatusText ? std::optional(platform::Text::uppercased(*displayStatusText)) : std::nullopt,
        event ? event->creditStatusText() : std::nullopt,
        event ? event->shortDateRangeText() : std::nullopt,
        location && !location->isHidden() ? location->text() : std::nullopt,
    });
}

std::vector<std::string> EventDetailDescriptionCell::accessibilityUserInputLabels() const {
    auto title = eventTitleLabel();
    return {title ? title->text().value_or(std::string()) : std::string()};
}

platform::Size EventDetailDescriptionCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                   float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

void EventDetailDescriptionCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto calendar = addToCalendarButton(); calendar && !calendar->isHidden())
        node.addWord(calendar->isUserInteractionEnabled() ? "calendar=enabled" : "calendar=disabled");
}

}  // namespace zova

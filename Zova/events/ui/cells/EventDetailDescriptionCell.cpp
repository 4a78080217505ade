/*
 * Builds, fills and lays out the card that heads an event's details. A registered builder makes
 * the view tree and binds it to weak outlets, awakeFromNib wires the taps, and configure turns an
 * event into texts, colours and visibility. configure ends in updateLayout, which also runs on
 * trait changes and derives the description, the pill title and the status row from event and
 * displayStatusText. prepareForReuse belongs between two events, because configure leaves some
 * visibility as it finds it. layoutSubviews places the reason line again once the column's real
 * width is known.
 */
#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"

#include <cmath>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ButtonConfiguration.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/LinkDetection.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/events/ui/cells/EventCellLayout.hpp"
#include "Zova/events/ui/cells/EventCellTraits.hpp"
#include "Zova/foundation/NUVExternalURL.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/String.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Used twice: for the constraints around the column, and in reasonNeedsOwnLine to work out the
// column's width before it has one. A 335 wide card gives 335 - 2 * 16 = 303. Both uses must keep
// the same value or the early guess no longer matches the layout.
constexpr double DescriptionCardInset = 16;
// The picture has a fixed size, so the card's height does not depend on whether or when an image
// arrives.
constexpr double DescriptionImageWidth = 200;
constexpr double DescriptionImageHeight = 112;

std::string cardText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Shared start for the card's labels: a preferred font that follows the text size setting, and a
// line count of 0, which means no limit. The reason label is the one whose line count is changed
// later, in applyStatusStackLayout.
std::shared_ptr<platform::Label> descriptionCardLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::Color color) {
    auto label = build.make<platform::Label>();
    label->setFont(platform::Font::preferredFont(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

// Joins what is left after blanks are dropped, so no separator is doubled or left hanging:
// "Safety", none, "Room 4" becomes "Safety, Room 4". The separator goes in front of each part but
// the first, which an empty result identifies.
std::string joinedNonBlank(const std::vector<std::optional<std::string>>& parts) {
    std::string spoken;
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) {
        if (!spoken.empty()) spoken += ", ";
        spoken += part;
    }
    return spoken;
}

// The width class the card lays out for: its own traits', or the key window's for a card being
// made or measured outside a window.
platform::SizeClass descriptionWidthClass(const platform::View& view) {
    auto sizeClass = view.traitCollection().horizontalSizeClass;
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    return sizeClass;
}

// Same fallback as for the width class. It decides the description's alignment, so a card measured
// outside a window aligns its text as the one on screen does.
platform::TraitLayoutDirection descriptionLayoutDirection(const platform::View& view) {
    auto direction = view.traitCollection().layoutDirection;
    if (direction == platform::TraitLayoutDirection::Unspecified) direction = platform::TraitCollection::current().layoutDirection;
    return direction;
}

// Creates the views and binds them by name. The outlets hold weak references, so a view lives on
// only because it sits in the tree under the content view; one left out of the column would be
// gone after this returns.
void buildDescriptionCell(platform::LayoutBuilder& build) {
    auto cell = build.makeTopLevel<EventDetailDescriptionCell>(platform::Rect{0, 0, 335, 260});
    auto content = cell->contentView();
    auto type = descriptionCardLabel(build, platform::TextStyle::Caption1, platform::SystemColor::secondaryLabel());
    auto title = descriptionCardLabel(build, platform::TextStyle::Title1, platform::SystemColor::label());
    auto titles = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{type, title});
    titles->setAxis(platform::LayoutAxis::Vertical);
    titles->setAlignment(platform::StackView::Alignment::Leading);
    titles->setSpacing(4);
    auto image = build.make<platform::ImageView>();
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    image->setBackgroundColor(platform::Color::named("ImagePlaceholderBg").value_or(platform::SystemColor::systemGray5()));
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Starts hidden, since a hidden arranged view takes no room in its stack. applyWidthClass
    // reveals it once the width class allows pictures.
    image->setHidden(true);
    auto imageAndTitle = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{image, titles});
    imageAndTitle->setAxis(platform::LayoutAxis::Horizontal);
    imageAndTitle->setAlignment(platform::StackView::Alignment::Leading);

    auto location = descriptionCardLabel(build, platform::TextStyle::Subheadline, NUVColorAdditions::globalTintColor());
    auto date = descriptionCardLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::label());
    auto pill = build.make<platform::Button>(platform::Button::Type::Custom);
    // The pill keeps its natural width: it resists stretching and gives way to nothing when the
    // row gets tight. The reason label beside it has to absorb the shortage.
    pill->setContentHuggingPriority(750, platform::LayoutAxis::Horizontal);
    pill->setContentCompressionResistancePriority(1000, platform::LayoutAxis::Horizontal);
    auto reason = descriptionCardLabel(build, platform::TextStyle::Footnote, platform::SystemColor::secondaryLabel());
    reason->setHidden(true);
    // Axis and alignment are not set here because they depend on the texts and the width;
    // applyStatusStackLayout chooses them.
    auto statusStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{pill, reason});
    statusStack->setSpacing(8);
    auto calendar = build.make<platform::Button>(platform::Button::Type::System);
    auto description = descriptionCardLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::systemGray());

    auto column = build.make<platform::StackView>(
        std::vector<std::shared_ptr<platform::View>>{imageAndTitle, location, date, statusStack, calendar, description});
    column->setAxis(platform::LayoutAxis::Vertical);
    column->setAlignment(platform::StackView::Alignment::Leading);
    column->setSpacing(8);
    // The gaps after the title block and after the status row are 12 instead of the column's usual
    // 8.
    column->setCustomSpacing(12, imageAndTitle);
    column->setCustomSpacing(12, statusStack);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(column);
    // Tying the column to all four sides lets the content's height drive the card's height, which
    // fitting relies on. The trailing and bottom pairs are written from the content to the column
    // so that the inset stays a positive number.
    platform::LayoutConstraint::activate({
        column->topAnchor().constraintEqualTo(content->topAnchor(), DescriptionCardInset),
        column->leadingAnchor().constraintEqualTo(content->leadingAnchor(), DescriptionCardInset),
        content->trailingAnchor().constraintEqualTo(column->trailingAnchor(), DescriptionCardInset),
        content->bottomAnchor().constraintEqualTo(column->bottomAnchor(), DescriptionCardInset),
        image->widthAnchor().constraintEqualToConstant(DescriptionImageWidth),
        image->heightAnchor().constraintEqualToConstant(DescriptionImageHeight),
    });
    // These names must match the declareOutlet names in the constructor letter for letter; they
    // are plain strings, so the compiler cannot catch a mismatch.
    build.outlet(cell, "eventTypeLabel", type);
    build.outlet(cell, "eventTitleLabel", title);
    build.outlet(cell, "eventDescriptionLabel", description);
    build.outlet(cell, "eventLocationLabel", location);
    build.outlet(cell, "eventDateLabel", date);
    build.outlet(cell, "eventStatusButton", pill);
    build.outlet(cell, "addToCalendarButton", calendar);
    build.outlet(cell, "imageView", image);
    build.outlet(cell, "imageAndTitleStackView", imageAndTitle);
    build.outlet(cell, "statusStackView", statusStack);
    build.outlet(cell, "reasonLabel", reason);
}

}  // namespace

EventDetailDescriptionCell::EventDetailDescriptionCell() : EventDetailDescriptionCell(platform::Rect{}) {}

// Only declares which member each outlet name fills. The members are still empty here and get
// their views when the layout binds them, so code that touches the views belongs in awakeFromNib
// or later.
EventDetailDescriptionCell::EventDetailDescriptionCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("eventTypeLabel", eventTypeLabel_);
    declareOutlet("eventTitleLabel", eventTitleLabel_);
    declareOutlet("eventDescriptionLabel", eventDescriptionLabel_);
    declareOutlet("eventLocationLabel", eventLocationLabel_);
    declareOutlet("eventDateLabel", eventDateLabel_);
    declareOutlet("eventStatusButton", eventStatusButton_);
    declareOutlet("addToCalendarButton", addToCalendarButton_);
    declareOutlet("imageView", imageView_);
    declareOutlet("imageAndTitleStackView", imageAndTitleStackView_);
    declareOutlet("statusStackView", statusStackView_);
    declareOutlet("reasonLabel", reasonLabel_);
}

// loadFromLayout looks the builder up under this same LayoutName, so registration has to come
// before the first load.
void EventDetailDescriptionCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildDescriptionCell); }

std::shared_ptr<EventDetailDescriptionCell> EventDetailDescriptionCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    return loadEventCellLayout<EventDetailDescriptionCell>(LayoutName, owner);
}

// Runs once the outlets are bound. It needs the cell to be owned by a shared_ptr already, because
// shared_from_this has no owner to share in a constructor.
void EventDetailDescriptionCell::awakeFromNib() {
    GridCell::awakeFromNib();
    // The card is read out as one element, with the text that accessibilityLabel puts together
    // from the separate views.
    setIsAccessibilityElement(true);
    // The button and the gesture are held by views inside the cell and keep their closures. A
    // strong pointer in there would make the cell own itself and never be freed.
    std::weak_ptr<EventDetailDescriptionCell> weakCell = std::static_pointer_cast<EventDetailDescriptionCell>(shared_from_this());
    if (auto calendar = addToCalendarButton()) {
        calendar->setTitle(cardText(AddToCalendarKey));
        calendar->addTarget(nullptr,
                            platform::Action("addToCalendarTapped",
                                             [weakCell](platform::Object*, const platform::Event*) {
                                                 if (auto cell = weakCell.lock()) cell->addToCalendarTapped();
                                             }),
                            platform::ControlEvent::TouchUpInside);
    }
    if (auto location = eventLocationLabel()) {
        // The label must accept touches itself, or the tap recognizer added to it would not
        // receive any.
        location->setUserInteractionEnabled(true);
        location->addGestureRecognizer(platform::GestureRecognizer::make<platform::TapGesture>(
            nullptr, platform::Action("addressButtonTapped", [weakCell](platform::Object*, const platform::Event*) {
                if (auto cell = weakCell.lock()) cell->addressButtonTapped();
            })));
    }
    // Replaces the regular Title1 font from the builder with a bold one scaled for this cell's
    // text size category.
    if (auto title = eventTitleLabel())
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title1, platform::FontWeight::Bold, true,
                                                     eventCellContentSizeCategory(*this)));
    // The pill is a button for its looks only and no action is attached to it, so it must not be
    // announced as one. configure clears the trait again after it has applied a new configuration.
    if (auto pill = eventStatusButton()) pill->setAccessibilityTraits(pill->accessibilityTraits() & ~platform::AccessibilityTrait::Button);
    updateLayout();
}

// Puts back the visibility that configure may have changed. This matters for the calendar button:
// for several statuses of a challenge, configure does not touch whether it is hidden, so a button
// hidden by the previous event would stay hidden without this.
void EventDetailDescriptionCell::prepareForReuse() {
    GridCell::prepareForReuse();
    if (auto reason = reasonLabel()) reason->setHidden(true);
    if (auto location = eventLocationLabel()) location->setHidden(false);
    if (auto calendar = addToCalendarButton()) calendar->setHidden(false);
    if (auto pill = eventStatusButton()) pill->setHidden(false);
    if (auto date = eventDateLabel()) date->setText(std::nullopt);
    if (auto description = eventDescriptionLabel()) description->setAttributedText(std::nullopt);
    // A picture still on its way belongs to the event shown before.
    imageLoader_.reset();
}

// The order matters: the event's own values are written first, credit outcome overrides follow,
// then the pill and the calendar button read the resulting displayStatus_, and updateLayout comes
// last because it measures the finished texts.
void EventDetailDescriptionCell::configure(const std::shared_ptr<NUVTrainingEvent>& newEvent) {
    event = newEvent;
    // Without an event the pending picture and the status text are dropped, and updateLayout then
    // clears the description and the pill's title.
    if (!event) {
        imageLoader_.reset();
        displayStatusText.reset();
        updateLayout();
        return;
    }
    const EventType type = eventtype::typeOf(event->type());
    const EventStatus status = eventtype::statusOf(event->status());
    if (auto title = eventTitleLabel()) title->setText(event->title());
    if (auto label = eventTypeLabel()) label->setText(platform::Text::uppercased(EventCollectionViewCell::localizedEventType(type)));

    if (auto location = eventLocationLabel()) {
        auto venue = event->venue();
        // An event without a venue yields an empty text, which hides the label just as a venue
        // with an empty location line does.
        const std::string text = venue ? venue->locationText(true) : std::string();
        location->setText(text);
        location->setHidden(text.empty());
    }
    auto date = eventDateLabel();
    // A first value only: once the credit outcome is decided, the credit line below replaces it in
    // the same label.
    if (date) date->setText(event->fromToDateText());
    auto reason = reasonLabel();
    if (reason) {
        // Cleared on every fill, since showReason only ever reveals the line. Without this a
        // reason from an earlier configure would remain.
        reason->setHidden(true);
        reason->setText(std::nullopt);
    }
    auto showReason = [&reason](const char* key) {
        if (!reason) return;
        reason->setText(cardText(key));
        reason->setHidden(false);
    };

    // Both the status and its text are starting values that the lines below may override, so
    // nothing should read them before the credit outcome has been handled.
    displayStatus_ = status;
    displayStatusText = event->localizedStatus();
    if (status == EventStatus::NoShow && event->hasEnded() &&
        event->reasonForStatusChange() == std::optional<std::string>(ThresholdNotMet))
        showReason(FullDurationKey);
    if (status == EventStatus::Attending) displayStatusText = cardText(PendingStatusKey);
    const auto outcome = EventCollectionViewCell::creditOutcome(*event);
    if (outcome != EventCollectionViewCell::CreditOutcome::Undecided && date)
        date->setText(EventCollectionViewCell::creditLine(outcome, event->shortDateRangeText()));
    // Comes after the other overrides so that it wins. An attended event whose credit was not
    // received changes text, reason and displayStatus_ together, which turns both the pill's
    // colour and the calendar button to the incomplete case.
    if (outcome == EventCollectionViewCell::CreditOutcome::NotReceived) {
        displayStatusText = cardText(IncompleteStatusKey);
        showReason(IncompletePostWorkKey);
        displayStatus_ = EventStatus::Incomplete;
    }

    if (auto pill = eventStatusButton()) {
        auto look = platform::ButtonConfiguration::filled();
        look.buttonSize = platform::ButtonConfiguration::ButtonSize::Small;
        look.cornerStyle = platform::ButtonConfiguration::CornerStyle::Medium;
        look.contentInsets = platform::EdgeInsets{2, 5, 2, 5};
        look.baseBackgroundColor = EventCollectionViewCell::eventStatusColor(displayStatus_);
        // Attended is the one status whose text uses the label colour instead of white.
        const platform::Color titleColor = displayStatus_ == EventStatus::Attended ? platform::SystemColor::label() : platform::Color::white();
        look.baseForegroundColor = titleColor;
        look.title = displayStatusText ? std::optional(platform::Text::uppercased(*displayStatusText)) : std::nullopt;
        const platform::Font font = FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true,
                                                                  eventCellContentSizeCategory(*this));
        // The font is captured by value because the configuration keeps this function and calls it
        // after configure has returned.
        look.titleTextAttributesTransformer = [font](platform::TextAttributes attributes) {
            attributes.font = font;
            return attributes;
        };
        pill->setConfiguration(look);
        pill->setTitleColor(titleColor);
        // No status text at all: an empty pill would read as a stray mark.
        pill->setHidden(!displayStatusText);
        pill->setAccessibilityTraits(pill->accessibilityTraits() & ~platform::AccessibilityTrait::Button);
    }

    if (auto description = eventDescriptionLabel()) {
        // Prepares only the label's behaviour. The text itself is set by updateLayout at the end,
        // so that trait changes can rebuild it without a new configure.
        const bool has = event->titleDesc().has_value();
        description->setHidden(!has);
        if (has) {
            description->setLinkDetectionKinds(platform::WebLinks);
            description->setLinkColor(NUVColorAdditions::globalTintColor());
            description->setPressedLinkColor(NUVColorAdditions::globalTintColor());
            description->setLinkDelegate(std::static_pointer_cast<EventDetailDescriptionCell>(shared_from_this()));
            description->setUserInteractionEnabled(true);
            description->setAdjustsFontForContentSizeCategory(true);
        }
    }

    // The one call that passes true and so asks for the picture. updateLayout repeats the width
    // work with false, so that refreshing the layout does not request the picture again.
    applyWidthClass(true);

    // Has to follow the location block above, which shows the label whenever the venue has a text.
    // This step only hides, so other event types keep what was decided there.
    if (type == EventType::Virtual)
        if (auto location = eventLocationLabel()) location->setHidden(true);
    if (auto calendar = addToCalendarButton()) {
        // Switches on displayStatus_, not on the event's raw status: an attended event turned
        // Incomplete above gets a disabled button, where Attended would have enabled it.
        switch (displayStatus_) {
        case EventStatus::Canceled:
        case EventStatus::NoShow: calendar->setHidden(true); break;
        case EventStatus::Declined:
            // A declined challenge keeps the button as it was.
            if (type != EventType::Challenge) calendar->setHidden(true);
            break;
        case EventStatus::Waitlisted:
        case EventStatus::Invited:
        case EventStatus::Incomplete:
            if (type != EventType::Challenge) calendar->setHidden(false);
            // Applies to challenges too: the button's visibility is left alone for them, but if it
            // is showing it is disabled.
            setAddToCalendarEnabled(false);
            break;
        case EventStatus::Registered:
        case EventStatus::Attended:
        case EventStatus::Attending:
            // A challenge the learner takes part in keeps the button as it was.
            if (type == EventType::Challenge) break;
            calendar->setHidden(false);
            setAddToCalendarEnabled(true);
            break;
        }
    }
    updateLayout();
}

// Blocks touches instead of using the control's disabled state, so the faded look has to be set by
// hand through tint and title colour. describeInto reads the same interaction flag.
void EventDetailDescriptionCell::setAddToCalendarEnabled(bool enabled) {
    auto calendar = addToCalendarButton();
    if (!calendar) return;
    const platform::Color color = enabled ? NUVColorAdditions::globalTintColor() : platform::SystemColor::secondaryLabel();
    calendar->setUserInteractionEnabled(enabled);
    calendar->setTintColor(color);
    calendar->setTitleColor(color);
}

// Works in a fixed order: trim, align, apply fonts and grey, then find and colour links. Colouring
// links earlier would let the grey overwrite their tint. Missing event, description or parsed text
// gives an empty string, which updateLayout turns into no text.
platform::AttributedString EventDetailDescriptionCell::descriptionAttributedText() const {
    if (!event) return {};
    auto html = event->titleDesc();
    if (!html) return {};
    auto text = String::htmlAttributedString(*html);
    if (!text) return {};
    // The importer ends blocks with line breaks; at the card's foot they would only add blank lines.
    std::size_t kept = text->length();
    while (kept > 0 && (text->utf16()[kept - 1] == u'\n' || text->utf16()[kept - 1] == u' ')) --kept;
    // With "Bring a laptop." followed by a newline, a space and a newline, the length is 18 and
    // kept stops at 15. Text made only of such characters shrinks to 0. Both characters are single
    // UTF-16 units, so the cut cannot split a pair.
    if (kept < text->length()) *text = text->substring({0, kept});
    platform::ParagraphStyle paragraph;
    paragraph.alignment = descriptionLayoutDirection(*this) == platform::TraitLayoutDirection::RightToLeft ? platform::TextAlignment::Right
                                                                                                           : platform::TextAlignment::Left;
    platform::TextAttributes aligned;
    aligned.paragraphStyle = paragraph;
    text->addAttributes(aligned, {0, text->length()});
    AttributedText::applyingDynamicTypeFonts(*text, platform::TextStyle::Subheadline, platform::SystemColor::systemGray(),
                                             eventCellContentSizeCategory(*this));
    // The label finds the web links as it shows the text; they are found here too so that each
    // reads as a link before it is pressed.
    platform::AttributedString linked = platform::withDetectedLinks(*text, platform::WebLinks);
    // The ranges are collected first and styled afterwards, so the string is not changed while it
    // is being enumerated.
    std::vector<platform::TextRange> links;
    linked.enumerate(platform::TextAttribute::Link, {0, linked.length()}, false,
                     [&links](const platform::TextAttributes& attributes, platform::TextRange range, bool&) {
                         if (attributes.link) links.push_back(range);
                     });
    platform::TextAttributes linkLook;
    linkLook.foregroundColor = NUVColorAdditions::globalTintColor();
    linkLook.underlineStyle = platform::UnderlineStyle::Single;
    for (const auto& range : links) linked.addAttributes(linkLook, range);
    return linked;
}

// Compares heights instead of counting lines: both texts are measured in the reason's font, so the
// reason being taller than the pill's text means it wrapped. A missing view or an empty text
// answers false, as there is nothing to place.
bool EventDetailDescriptionCell::reasonNeedsOwnLine() const {
    auto reason = reasonLabel();
    auto pill = eventStatusButton();
    auto stack = statusStackView();
    if (!reason || !pill || !stack) return false;
    const std::string reasonText = reason->text().value_or("");
    const std::string pillText = pill->currentTitle().value_or("");
    if (reasonText.empty() || pillText.empty()) return false;
    // Before the first layout the pill has no frame yet: its own width stands in.
    const double pillWidth = pill->frame().width() > 0 ? pill->frame().width() : pill->intrinsicContentSize().width;
    // The status row may take the card's whole column: the room the reason has beside the pill.
    auto column = stack->superview();
    double stackWidth = column ? column->bounds().width() : 0;
    // Used while the column has no width yet; the clamp keeps a cell with an empty frame at 0
    // instead of a negative width.
    if (stackWidth <= 0) stackWidth = std::max(0.0, bounds().width() - 2 * DescriptionCardInset);
    const platform::Font font = reason->font();
    const double pillHeight = platform::boundingRect(pillText, font, {pillWidth, 0}).height();
    // In a column 303 wide with a pill of 80, the reason is measured at 223. The minimum of 1
    // keeps the width positive when the pill is as wide as the column or wider.
    const double reasonHeight = platform::boundingRect(reasonText, font, {std::max(1.0, stackWidth - pillWidth), 0}).height();
    return reasonHeight > pillHeight;
}

// Expects the pill's title and the reason's text to be final, since reasonNeedsOwnLine measures
// them. updateLayout therefore sets the title first.
void EventDetailDescriptionCell::applyStatusStackLayout() {
    auto stack = statusStackView();
    if (!stack) return;
    auto column = stack->superview();
    // Remembers the width this decision rests on, 0 while there is no column, so that
    // layoutSubviews can tell when it is out of date.
    placedForWidth_ = column ? column->bounds().width() : 0;
    const bool ownLine = reasonNeedsOwnLine() || platform::isAccessibilityCategory(eventCellContentSizeCategory(*this));
    // Neither pill nor reason: the row takes no room (nor the spacing around it).
    auto pill = eventStatusButton();
    auto reason = reasonLabel();
    stack->setHidden((!pill || pill->isHidden()) && (!reason || reason->isHidden()));
    stack->setAxis(ownLine ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
    stack->setAlignment(ownLine ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::FirstBaseline);
    // Beside the pill the reason is held to one line; under it, 0 lifts the limit and the text may
    // wrap.
    if (auto reason = reasonLabel()) reason->setNumberOfLines(ownLine ? 0 : 1);
}

// Switches the title block between its forms with and without a picture. Safe to repeat: with
// loadImage false it changes only looks and visibility, though a width class without pictures
// still cancels a load.
void EventDetailDescriptionCell::applyWidthClass(bool loadImage) {
    const bool regular = EventImageLoader::loadsImages(descriptionWidthClass(*this));
    auto image = imageView();
    if (auto stack = imageAndTitleStackView()) {
        stack->setAlignment(regular ? platform::StackView::Alignment::Center : platform::StackView::Alignment::Leading);
        // Without a picture the gap drops to 0, so the titles start at the column's leading edge.
        stack->setSpacing(regular ? RegularImageSpacing : 0);
    }
    if (!image) return;
    image->setHidden(!regular);
    if (!regular) {
        // Compact width never loads; an answer still on its way is not wanted either.
        imageLoader_.reset();
        return;
    }
    image->layer()->setBorderWidth(0.5);
    image->layer()->setBorderColor(platform::Color::named("imageBorder"));
    image->layer()->setCornerRadius(10);
    image->setClipsToBounds(true);
    // The picture is requested only after the view is visible and styled, and only when there is
    // an event to show.
    if (loadImage && event) imageLoader_.show(image, *event, true);
}

// Rebuilds what depends on traits from stored state, so it can run at any time, including before
// the first configure. It never asks for a picture.
void EventDetailDescriptionCell::updateLayout() {
    if (auto description = eventDescriptionLabel()) {
        auto text = descriptionAttributedText();
        if (text.length() == 0) description->setAttributedText(std::nullopt);
        else description->setAttributedText(std::move(text));
    }
    // The title is swapped in a copy of the current configuration, which keeps colours and insets
    // as configure set them. A pill that has no configuration yet is left alone.
    if (auto pill = eventStatusButton(); pill && pill->configuration()) {
        auto look = *pill->configuration();
        look.title = displayStatusText ? std::optional(platform::Text::uppercased(*displayStatusText)) : std::nullopt;
        pill->setConfiguration(look);
    }
    applyStatusStackLayout();
    applyWidthClass(false);
}

// The layout is refreshed first, so the image view is already visible at the new width before a
// picture is requested. Comparing event IDs avoids asking again for the picture already shown.
void EventDetailDescriptionCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    updateLayout();
    // Grown to regular width after it was filled: the picture it did not load then.
    if (event && EventImageLoader::loadsImages(descriptionWidthClass(*this)) && imageLoader_.shownEventID() != event->eventID())
        if (auto image = imageView()) imageLoader_.show(image, *event, true);
}

void EventDetailDescriptionCell::layoutSubviews() {
    GridCell::layoutSubviews();
    // The reason line was placed for the width the card's column had then; a measuring copy is
    // filled before it has one.
    auto stack = statusStackView();
    auto column = stack ? stack->superview() : nullptr;
    // A card filled at width 0 and then laid out at 303 differs by 303 and is placed again. The
    // half point tolerance ignores rounding. As the new width is recorded each time, the next pass
    // at the same width does nothing.
    if (column && std::abs(column->bounds().width() - placedForWidth_) > 0.5) {
        const auto axis = stack->axis();
        applyStatusStackLayout();
        // The base layout is run again only if the reason moved between beside and under, because
        // only then do the row's arrangement and height need a new pass.
        if (stack->axis() != axis) GridCell::layoutSubviews();
    }
}

void EventDetailDescriptionCell::addToCalendarTapped() {
    if (addToCalendarBlock) addToCalendarBlock();
}

void EventDetailDescriptionCell::addressButtonTapped() {
    if (showaddressMapBlock) showaddressMapBlock();
}

// The delegate call carries the label it came from; taps from a label other than the description,
// and links with no address, are ignored.
void EventDetailDescriptionCell::labelDidSelectLink(platform::Label& label, const platform::TextLink& link) {
    if (&label != eventDescriptionLabel().get() || link.url.empty()) return;
    openExternalURL(link.url);
}

// The number must form an address with a scheme: "5550100" becomes "tel:5550100" and is opened.
// The separate check for an empty number is needed because "tel:" on its own already carries a
// scheme.
void EventDetailDescriptionCell::labelDidSelectPhoneNumber(platform::Label&, const std::string& phoneNumber) {
    const std::string address = "tel:" + phoneNumber;
    auto url = platform::URL::parse(address);
    if (phoneNumber.empty() || !url || !url->scheme()) return;
    openExternalURL(address);
}

// Status and dates come from displayStatusText and the event, not from the pill and the date
// label, whose text may have become a credit line. The location needs its hidden check because a
// virtual event's label can still hold a text.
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

// Offers the title alone as the spoken name of the card, since the full accessibility label is too
// long to say. The list has one entry even without a title; it is then empty.
std::vector<std::string> EventDetailDescriptionCell::accessibilityUserInputLabels() const {
    auto title = eventTitleLabel();
    return {title ? title->text().value_or(std::string()) : std::string()};
}

platform::Size EventDetailDescriptionCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                   float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

// Reports what is visible, not what the event holds: the colour name follows displayStatus_, so an
// incomplete override shows up here, and the reason's place is read from the status row's axis.
void EventDetailDescriptionCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto pill = eventStatusButton(); pill && !pill->isHidden()) {
        node.addWord("pill=" + platform::DescribeNode::quoted(pill->currentTitle().value_or("")));
        node.addWord(std::string("pillColour=") + EventCollectionViewCell::statusColorName(displayStatus_));
    }
    if (auto reason = reasonLabel(); reason && !reason->isHidden())
        node.addWord("reason=" + platform::DescribeNode::quoted(reason->text().value_or("")) +
                     (statusStackView() && statusStackView()->axis() == platform::LayoutAxis::Vertical ? " (own line)" : " (beside)"));
    if (auto date = eventDateLabel()) node.addWord("dates=" + platform::DescribeNode::quoted(date->text().value_or("")));
    if (auto calendar = addToCalendarButton(); calendar && !calendar->isHidden())
        node.addWord(calendar->isUserInteractionEnabled() ? "calendar=enabled" : "calendar=disabled");
    else node.addWord("calendar=hidden");
    if (auto image = imageView(); image && !image->isHidden()) node.addWord(image->image() ? "image=shown" : "image=empty");
}

}  // namespace zova

// The event detail header's set-up, configure pass (texts, badge, visibility by kind and status,
// description, map, picture), its taps and its description links.

#include "Zova/events/ui/eventdetail/EventDetailHeaderView.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/maps/CoordinateRegion.hpp"
#include "Platform/maps/MapPlacemark.hpp"
#include "Platform/maps/MapView.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/Geocoder.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/foundation/NUVExternalURL.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/String.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Sets up the event detail header once, then refills it for each event passed to configure. The
// set-up pass gives the outlets their fixed texts, fonts, accessibility traits and tap actions.
// The configure pass stores the event, writes its texts, and lets the visibility rules decide by
// kind, status, session count and clock which parts show or take touches. After that it looks up
// the venue for the map, if the map is still shown, and loads the picture. The visibility,
// geocoding and picture steps read the stored event without a null check, so they have to run
// after configure has made that check.
std::string headerText(const std::string& key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// A missing outlet is skipped, so the visibility rules can name any part without first checking
// that the layout supplied it.
void hideView(const std::shared_ptr<platform::View>& view, bool hidden) {
    if (view) view->setHidden(hidden);
}

// A missing view counts as not shown. The question is put to this view alone; a hidden parent is
// not looked at here.
bool isShown(const std::shared_ptr<platform::View>& view) { return view && !view->isHidden(); }

}  // namespace

EventDetailHeaderView::EventDetailHeaderView() : EventDetailHeaderView(platform::Rect{}) {}

// Each weak field is declared under its outlet name so that loading the layout can fill it. Until
// then, and after a view has gone, the matching accessor returns null, which is why the code below
// tests each outlet before using it.
EventDetailHeaderView::EventDetailHeaderView(platform::Rect frame) : View(frame) {
    declareOutlet("eventImageView", eventImageView_);
    declareOutlet("eventType", eventType_);
    declareOutlet("eventTitleLabel", eventTitleLabel_);
    declareOutlet("eventStatusButton", eventStatusButton_);
    declareOutlet("addressLabelButton", addressLabelButton_);
    declareOutlet("eventDateTimeLabel", eventDateTimeLabel_);
    declareOutlet("addToCalendarButton", addToCalendarButton_);
    declareOutlet("mainHeaderstackView", mainHeaderstackView_);
    declareOutlet("eventStackView", eventStackView_);
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("onlineStackView", onlineStackView_);
    declareOutlet("onlineSelectionStackView", onlineSelectionStackView_);
    declareOutlet("onlineImageView", onlineImageView_);
    declareOutlet("onlineLabel", onlineLabel_);
    declareOutlet("scheduleStackView", scheduleStackView_);
    declareOutlet("scheduleLabel", scheduleLabel_);
    declareOutlet("scheduleRedDot", scheduleRedDot_);
    declareOutlet("instructionLabel", instructionLabel_);
    declareOutlet("completedLabel", completedLabel_);
    declareOutlet("eventDescriptionStackView", eventDescriptionStackView_);
    declareOutlet("descriptionCaptionLabel", descriptionCaptionLabel_);
    declareOutlet("eventDescriptionLabel", eventDescriptionLabel_);
    declareOutlet("locationMapStackView", locationMapStackView_);
    declareOutlet("locationMap", locationMap_);
}

EventDetailHeaderView::~EventDetailHeaderView() = default;

// Gives null when the layout yields no objects or when its first object is not this class, so the
// header must be the first top-level object of the layout.
std::shared_ptr<EventDetailHeaderView> EventDetailHeaderView::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) registerLayout();
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<EventDetailHeaderView>(objects.front());
}

// Uses the aliasing constructor of shared_ptr: the result shares ownership with the header but
// points at its link delegate base. The header must already be owned by a shared_ptr when this
// runs.
std::shared_ptr<platform::LabelLinkDelegate> EventDetailHeaderView::selfAsLinkDelegate() {
    auto self = std::static_pointer_cast<EventDetailHeaderView>(shared_from_this());
    return std::shared_ptr<platform::LabelLinkDelegate>(self, static_cast<platform::LabelLinkDelegate*>(this));
}

void EventDetailHeaderView::awakeFromNib() {
    // Set-up adds button targets and tap recognizers without removing earlier ones, so it belongs
    // to this one moment; configure can then run as often as needed without adding more.
    setUpAppearance();
}

// ---- Appearance ----------------------------------------------------------------------------------

void EventDetailHeaderView::setUpAppearance() {
    const auto category = ViewHelpers::contentSizeCategory(*this);
    // The actions below end up stored in the header's own subviews. A strong capture there would
    // make the header keep itself alive, so they hold it weakly.
    auto weak = std::weak_ptr<EventDetailHeaderView>(std::static_pointer_cast<EventDetailHeaderView>(shared_from_this()));
    // Turns a member function into a named action. The sender and the touch event are ignored, and
    // once the header is gone the action does nothing.
    auto action = [weak](const char* name, void (EventDetailHeaderView::*tap)()) {
        return platform::Action(name, [weak, tap](platform::Object*, const platform::Event*) {
            if (auto header = weak.lock()) ((*header).*tap)();
        });
    };

    if (auto main = mainHeaderstackView()) {
        const std::pair<std::shared_ptr<platform::View>, double> spacings[] = {
            {eventType(), 4}, {eventTitleLabel(), 10}, {eventStackView(), 20}, {addressLabelButton(), 20}, {eventDateTimeLabel(), 14}};
        for (const auto& [view, spacing] : spacings)
            if (view) main->setCustomSpacing(spacing, view);
    }
    if (auto map = locationMap()) {
        // The rounded corners show on the map's content because clipping is switched on as well.
        // The map is left out of accessibility; the place is available as text on the address
        // button.
        map->layer()->setCornerRadius(4);
        map->setClipsToBounds(true);
        map->setIsAccessibilityElement(false);
    }
    if (auto title = eventTitleLabel()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title2, platform::FontWeight::Bold, true, category));
        title->setAccessibilityTraits(title->accessibilityTraits() | platform::AccessibilityTrait::Header);
    }
    if (auto badge = eventStatusButton()) {
        if (auto label = badge->titleLabel()) {
            label->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true, category));
            label->setAdjustsFontForContentSizeCategory(true);
        }
        badge->layer()->setCornerRadius(4);
        badge->setClipsToBounds(true);
        // The badge is a button in the layout but gets no tap action here, so the button trait is
        // taken off and it is not announced as something to press.
        badge->setAccessibilityTraits(badge->accessibilityTraits() & ~platform::AccessibilityTrait::Button);
    }
    if (auto calendar = addToCalendarButton()) {
        if (auto label = calendar->titleLabel()) {
            label->setAdjustsFontSizeToFitWidth(true);
            label->setAdjustsFontForContentSizeCategory(true);
        }
        calendar->setTitle(headerText(AddToCalendarKey));
        // No target object is passed, because the action already carries its own weak reference to
        // the header.
        calendar->addTarget(nullptr, action("addToCalendarTapped", &EventDetailHeaderView::addToCalendarTapped),
                            platform::ControlEvent::TouchUpInside);
    }
    if (auto address = addressLabelButton())
        if (auto label = address->titleLabel()) label->setAdjustsFontForContentSizeCategory(true);
    if (auto online = onlineLabel()) online->setText(headerText(OnlineKey));
    if (auto selection = onlineSelectionStackView()) {
        // The icon and the text are announced as one link. The tap itself is taken by the
        // surrounding online row, which gets its recognizer further down.
        selection->setIsAccessibilityElement(true);
        selection->setAccessibilityLabel(headerText(OnlineKey));
        selection->setAccessibilityTraits(selection->accessibilityTraits() | platform::AccessibilityTrait::Link);
    }
    if (auto schedule = scheduleLabel()) schedule->setText(headerText(ScheduleKey));
    if (auto row = scheduleStackView()) {
        row->setIsAccessibilityElement(true);
        row->setAccessibilityTraits(row->accessibilityTraits() | platform::AccessibilityTrait::Button);
    }
    updateScheduleAccessibilityLabel();
    if (auto row = scheduleStackView())
        row->addGestureRecognizer(platform::GestureRecognizer::make<platform::TapGesture>(
            nullptr, action("showSchedule", &EventDetailHeaderView::showSchedule)));
    if (auto online = onlineStackView())
        online->addGestureRecognizer(platform::GestureRecognizer::make<platform::TapGesture>(
            nullptr, action("launchOnlineURL", &EventDetailHeaderView::launchOnlineURL)));
    if (auto instruction = instructionLabel()) instruction->setText(headerText(InstructionKey));
    if (auto address = addressLabelButton())
        address->addTarget(nullptr, action("addressButtonTapped", &EventDetailHeaderView::addressButtonTapped),
                           platform::ControlEvent::TouchUpInside);
    if (auto completed = completedLabel()) {
        completed->setText(headerText(CompletedKey));
        // Hidden until a configure finds an attended event whose course work is complete.
        completed->setHidden(true);
    }
    // Set after the outlets have been prepared. Until then traitCollectionDidChange leaves the
    // description alone.
    setUp_ = true;
    refreshDescription();
}

// Joins the non-blank texts of the row title, the completed mark and the red dot with ", ",
// leaving out a mark or dot that is hidden at the moment of the call. With the texts "Schedule"
// and "Completed" and a hidden dot, the row is announced as "Schedule, Completed".
void EventDetailHeaderView::updateScheduleAccessibilityLabel() {
    auto schedule = scheduleLabel();
    auto completed = completedLabel();
    auto dot = scheduleRedDot();
    std::string spoken;
    for (const auto& part : StringListAdditions::nonBlankStrings({
             schedule ? schedule->text() : std::nullopt,
             isShown(completed) ? completed->text() : std::nullopt,
             isShown(dot) ? dot->accessibilityLabel() : std::nullopt,
         }))
        spoken += (spoken.empty() ? "" : ", ") + part;
    if (auto row = scheduleStackView()) row->setAccessibilityLabel(spoken);
}

// Covers what depends on the text size: the description, whose fonts are written into its
// attributed text and so must be built again, and the event row, which stacks vertically at the
// accessibility sizes. It runs at the end of set-up and on each later trait change, and without an
// event it clears the description.
void EventDetailHeaderView::refreshDescription() {
    if (auto description = eventDescriptionLabel()) description->setAttributedText(makeDescriptionText());
    if (auto row = eventStackView())
        row->setAxis(platform::isAccessibilityCategory(ViewHelpers::contentSizeCategory(*this)) ? platform::LayoutAxis::Vertical
                                                                                                 : platform::LayoutAxis::Horizontal);
}

// Turns the event's HTML description into styled text: parse, align, then apply the scaled grey
// subheadline fonts. The result is empty when there is no event, no description, or HTML that
// cannot be parsed.
platform::AttributedString EventDetailHeaderView::makeDescriptionText() const {
    platform::ParagraphStyle paragraph;
    auto app = platform::Application::shared();
    // The direction comes from the application's profile, not from the text; without an
    // application the text is aligned left.
    const bool rightToLeft = app && app->profile().layoutDirection == platform::TraitLayoutDirection::RightToLeft;
    paragraph.alignment = rightToLeft ? platform::TextAlignment::Right : platform::TextAlignment::Left;
    if (!event) return {};
    auto html = event->titleDesc();
    if (!html) return {};
    auto text = String::htmlAttributedString(*html);
    if (!text) return {};
    platform::TextAttributes attributes;
    attributes.paragraphStyle = paragraph;
    // The range runs over the full length so that each paragraph of the HTML gets the same
    // alignment.
    text->addAttributes(attributes, platform::TextRange{0, text->length()});
    AttributedText::applyingDynamicTypeFonts(*text, platform::TextStyle::Subheadline, platform::SystemColor::systemGray(),
                                             ViewHelpers::contentSizeCategory(*this));
    return *text;
}

// Changes touches, text colour and icon tint together, so that a row which looks grey also ignores
// taps. It does not show or hide the row.
void EventDetailHeaderView::setOnlineLinkEnabled(bool enabled) {
    if (auto online = onlineStackView()) online->setUserInteractionEnabled(enabled);
    if (auto label = onlineLabel()) label->setTextColor(enabled ? platform::SystemColor::label() : platform::SystemColor::secondaryLabel());
    if (auto image = onlineImageView())
        image->setTintColor(enabled ? NUVColorAdditions::globalTintColor() : platform::SystemColor::secondaryLabel());
}

// Greys the button and blocks its touches through the interaction flag, the same flag describeInto
// reads to report "enabled" or "disabled". Visibility is left alone; calendarShown in
// applyVisibility pairs the two.
void EventDetailHeaderView::setCalendarButtonEnabled(bool enabled) {
    auto calendar = addToCalendarButton();
    if (!calendar) return;
    const platform::Color colour = enabled ? NUVColorAdditions::globalTintColor() : platform::SystemColor::secondaryLabel();
    calendar->setUserInteractionEnabled(enabled);
    calendar->setTintColor(colour);
    calendar->setTitleColor(colour);
}

// ---- Configure -----------------------------------------------------------------------------------

void EventDetailHeaderView::configure(const std::shared_ptr<NUVTrainingEvent>& newEvent) {
    event = newEvent;
    // With no event the pass stops here: the stored event is cleared, but the texts and visibility
    // of the previous one stay on screen.
    if (!event) return;
    const EventType type = eventtype::typeOf(event->type());
    const EventStatus status = eventtype::statusOf(event->status());

    if (type == EventType::Virtual)
        if (auto root = rootStackView(); auto online = onlineStackView()) {
            // Moves the online row to second place. It is taken out first so that the count no
            // longer includes it, and the minimum keeps the index valid: rows a, b, online become
            // a, online, b, while a stack holding nothing else gets it at index 0. Running this
            // again for another virtual event gives the same order.
            root->removeArrangedSubview(online);
            root->insertArrangedSubview(online, std::min<std::size_t>(1, root->arrangedSubviews().size()));
        }
    if (auto title = eventTitleLabel()) title->setText(event->title());
    if (auto kind = eventType()) kind->setText(platform::Text::uppercased(EventCollectionViewCell::localizedEventType(type)));

    auto venue = event->venue();
    const std::string location = venue ? venue->locationText(true) : std::string();
    if (auto address = addressLabelButton()) {
        // An event without a venue, or with a venue that has no location text, loses the address
        // button altogether instead of showing an empty one.
        address->setHidden(location.empty());
        address->setTitle(location);
    }
    if (auto date = eventDateTimeLabel()) date->setText(event->fromToDateText());
    if (auto description = eventDescriptionLabel())
        description->setAccessibilityTraits(description->accessibilityTraits() & ~platform::AccessibilityTrait::Button);

    if (auto badge = eventStatusButton()) {
        auto localized = event->localizedStatus();
        // A status without a localized text clears the title, so a reused header does not keep the
        // badge text of the previous event.
        badge->setTitle(localized ? std::optional(platform::Text::uppercased(*localized)) : std::nullopt);
        badge->setBackgroundColor(EventCollectionViewCell::eventStatusColor(status));
        // Attended is the one status whose badge text follows the label colour; the others use
        // white.
        badge->setTitleColor(status == EventStatus::Attended ? platform::SystemColor::label() : platform::Color::white());
    }
    if (auto stack = eventDescriptionStackView()) stack->setIsAccessibilityElement(true);
    if (auto caption = descriptionCaptionLabel()) caption->setText(headerText(DescriptionCaptionKey));
    // Both conditions are needed: an attended event with open course work stays unmarked, and so
    // does finished course work under another status.
    hideView(completedLabel(), !(status == EventStatus::Attended && event->isCourseWorkComplete()));

    auto stack = eventDescriptionStackView();
    // Without a description the whole section goes, caption included. Otherwise it is shown again,
    // which matters when the previous event had none.
    if (!event->titleDesc()) {
        hideView(stack, true);
    } else if (auto description = eventDescriptionLabel()) {
        hideView(stack, false);
        description->setLinkDetectionKinds(platform::WebLinks);
        description->setLinkColor(NUVColorAdditions::globalTintColor());
        description->setPressedLinkColor(NUVColorAdditions::globalTintColor());
        description->setUserInteractionEnabled(true);
        // Makes the header the receiver of link taps in the description; they arrive in
        // labelDidSelectLink.
        description->setLinkDelegate(selfAsLinkDelegate());
        description->setAdjustsFontForContentSizeCategory(true);
        description->setAttributedText(makeDescriptionText());
        if (stack) {
            // The spoken value is read back from the label, so it is the plain text of what is
            // displayed, not the HTML source.
            const auto& shown = description->attributedText();
            stack->setAccessibilityValue(shown ? std::optional(shown->string()) : std::nullopt);
            auto caption = descriptionCaptionLabel();
            stack->setAccessibilityLabel(caption ? caption->text() : std::nullopt);
        }
    }

    // Must come before the map check: a virtual event hides the map section here, and the address
    // lookup is then skipped.
    applyVisibility();
    if (isShown(locationMapStackView())) geocodeVenue();
    loadEventImage();
}

// Applies the rules for one pair of kind and status to the schedule row, the instruction, the
// calendar button, the online row and the map. A part that a branch does not mention keeps the
// state it had, so a new branch should set each part it cares about. Needs a stored event.
void EventDetailHeaderView::applyVisibility() {
    const EventType type = eventtype::typeOf(event->type());
    const EventStatus status = eventtype::statusOf(event->status());
    const auto sessions = event->sessionsArray();
    // An event without a session list is treated as having no sessions.
    const std::size_t count = sessions ? sessions->size() : 0;
    auto schedule = scheduleStackView();
    auto instruction = instructionLabel();
    auto calendar = addToCalendarButton();

    // Works as a pair with instructionByCount: no sessions shows neither part, one session shows
    // the instruction, and two or more show the schedule row.
    auto scheduleByCount = [&] { hideView(schedule, count < 2); };
    auto instructionByCount = [&] { hideView(instruction, count != 1); };
    // Touches and text colour change together, so a greyed schedule title goes with a row that
    // does not open.
    auto scheduleTappable = [&](bool tappable) {
        if (schedule) schedule->setUserInteractionEnabled(tappable);
        if (auto label = scheduleLabel())
            label->setTextColor(tappable ? platform::SystemColor::label() : platform::SystemColor::secondaryLabel());
    };
    // An enabled or greyed calendar button is one the learner sees, also after a pass that hid it.
    auto calendarShown = [&](bool enabled) {
        hideView(calendar, false);
        setCalendarButtonEnabled(enabled);
    };
    // For an invitation or waiting list place whose event is over. It has to follow the count
    // rules because it overrides them: with three sessions instructionByCount hides the
    // instruction, and this shows it again with the past-event message, while the schedule row
    // stays visible but greyed.
    auto pastInvitation = [&] {
        if (!event->hasEnded()) return;
        hideView(instruction, false);
        if (instruction) instruction->setText(headerText(PastInvitationKey));
        scheduleTappable(false);
    };

    switch (type) {
        case EventType::Classroom:
        case EventType::InStore:
            hideView(onlineStackView(), true);
            switch (status) {
                case EventStatus::Registered:
                case EventStatus::Attended:
                case EventStatus::Attending:
                    calendarShown(true);
                    scheduleByCount();
                    scheduleTappable(true);
                    hideView(instruction, true);
                    break;
                case EventStatus::Canceled:
                case EventStatus::Declined:
                    hideView(calendar, true);
                    hideView(schedule, true);
                    hideView(instruction, true);
                    break;
                case EventStatus::NoShow:
                    // A missed event still lists its sessions when there are several, though it
                    // can no longer be added to the calendar.
                    scheduleByCount();
                    hideView(calendar, true);
                    hideView(instruction, true);
                    break;
                case EventStatus::Waitlisted:
                case EventStatus::Invited:
                    calendarShown(false);
                    instructionByCount();
                    scheduleByCount();
                    pastInvitation();
                    break;
                case EventStatus::Incomplete: break;
            }
            break;
        case EventType::Virtual:
            hideView(locationMapStackView(), true);
            // Virtual events get their own gap at the status badge, which the set-up pass does not
            // list among its spacings.
            if (auto main = mainHeaderstackView(); auto badge = eventStatusButton()) main->setCustomSpacing(10, badge);
            switch (status) {
                case EventStatus::Registered:
                case EventStatus::Attended:
                case EventStatus::Attending:
                    // The link becomes usable once the event has started. The clock is read during
                    // this pass, so an event that starts while the header is on screen needs
                    // another configure to enable it.
                    setOnlineLinkEnabled(event->hasStarted());
                    calendarShown(true);
                    scheduleByCount();
                    hideView(instruction, true);
                    break;
                case EventStatus::Canceled:
                case EventStatus::Declined:
                    setOnlineLinkEnabled(false);
                    hideView(calendar, true);
                    hideView(schedule, true);
                    hideView(instruction, true);
                    break;
                case EventStatus::NoShow:
                    setOnlineLinkEnabled(false);
                    hideView(calendar, true);
                    scheduleByCount();
                    hideView(instruction, true);
                    break;
                case EventStatus::Waitlisted:
                case EventStatus::Invited:
                    setOnlineLinkEnabled(false);
                    calendarShown(false);
                    instructionByCount();
                    scheduleByCount();
                    pastInvitation();
                    break;
                case EventStatus::Incomplete: break;
            }
            break;
        case EventType::Challenge:
            hideView(onlineStackView(), true);
            hideView(instruction, true);
            // A challenge shows its schedule from the first session on, where the other kinds need
            // at least two. The canceled, waitlisted and invited cases below hide it again.
            hideView(schedule, count == 0);
            switch (status) {
                case EventStatus::Canceled:
                    hideView(calendar, true);
                    hideView(schedule, true);
                    break;
                case EventStatus::NoShow: hideView(calendar, true); break;
                case EventStatus::Waitlisted:
                case EventStatus::Invited:
                    calendarShown(false);
                    // The schedule is hidden whatever the count, so the past-event case below has
                    // no row to grey and just replaces the instruction.
                    hideView(schedule, true);
                    instructionByCount();
                    if (event->hasEnded()) {
                        hideView(instruction, false);
                        if (instruction) instruction->setText(headerText(PastInvitationKey));
                    }
                    break;
                // Registered, attending, attended, declined and incomplete challenges leave the
                // calendar button as it was.
                default: break;
            }
            break;
    }
}

// ---- Map and picture -----------------------------------------------------------------------------

void EventDetailHeaderView::geocodeVenue() {
    auto venue = event->venue();
    const std::string address = venue ? venue->fullAddressText().value_or(std::string()) : std::string();
    // A fresh copy of the event configures again: its pin replaces the earlier ones.
    if (auto map = locationMap()) map->removeAnnotations(map->annotations());
    // Recorded before the request goes out, since showPlacemark compares each answer with it and
    // drops those for another address.
    geocodedAddress_ = address;
    auto geocoder = std::make_shared<platform::Geocoder>();
    std::weak_ptr<EventDetailHeaderView> weak = std::static_pointer_cast<EventDetailHeaderView>(shared_from_this());
    // The answer holds its geocoder until it comes, and the header only weakly.
    geocoder->geocodeAddressString(address, [weak, geocoder, address](const std::vector<platform::Placemark>& places,
                                                                      const std::optional<platform::Error>&) {
        if (auto header = weak.lock()) header->showPlacemark(address, places);
    });
}

void EventDetailHeaderView::showPlacemark(const std::string& address, const std::vector<platform::Placemark>& places) {
    // A late answer for an address this header no longer shows.
    if (address != geocodedAddress_) return;
    auto map = locationMap();
    // The lookup error is not examined; a failure shows up as an empty list or a place without a
    // location, and the map then keeps its region and has no pin.
    if (!map || places.empty() || !places.front().location) return;
    // The region spans 500 metres in each direction with the venue in the middle, so about 250
    // metres to each side.
    map->setRegion(platform::CoordinateRegion::withDistances(places.front().location->coordinate(), MapRegionMetres, MapRegionMetres),
                   false);
    // Two configures with the same address leave two requests running, and both answers pass the
    // address check. Clearing again here means the second answer replaces the pin instead of
    // adding one.
    map->removeAnnotations(map->annotations());
    map->addAnnotation(std::make_shared<platform::MapPlacemark>(places.front()));
}

void EventDetailHeaderView::loadEventImage() {
    // The header shows the picture in every width; the description cell's compact rule is its own.
    if (auto imageView = eventImageView()) imageLoader_.show(imageView, *event, false);
}

// ---- Taps and links ------------------------------------------------------------------------------

void EventDetailHeaderView::addToCalendarTapped() {
    if (addToCalendarBlock) addToCalendarBlock();
}

void EventDetailHeaderView::addressButtonTapped() {
    if (showaddressMapBlock) showaddressMapBlock();
}

void EventDetailHeaderView::showSchedule() {
    if (showScheduleBlock) showScheduleBlock();
}

void EventDetailHeaderView::launchOnlineURL() {
    if (launchOnlineURLBlock) launchOnlineURLBlock();
}

void EventDetailHeaderView::labelDidSelectLink(platform::Label& label, const platform::TextLink& link) {
    auto description = eventDescriptionLabel();
    // A link from a label other than the current description is ignored.
    if (!description || description.get() != &label) return;
    // Parsing serves as a check that the text forms a URL; the original string is what gets
    // opened, and text that does not parse is dropped without a message.
    if (platform::URL::parse(link.url)) openExternalURL(link.url);
}

void EventDetailHeaderView::labelDidSelectPhoneNumber(platform::Label&, const std::string& phoneNumber) {
    // A number such as 5550100 becomes "tel:5550100" and is opened the same way as a web link,
    // provided the result parses as a URL.
    const std::string address = "tel:" + phoneNumber;
    if (platform::URL::parse(address)) openExternalURL(address);
}

// ---- Layout and description ----------------------------------------------------------------------

void EventDetailHeaderView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    // A trait change that arrives before set-up has finished is skipped; nothing is lost, since
    // set-up ends with the same refresh.
    if (setUp_) refreshDescription();
}

platform::Size EventDetailHeaderView::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    // Pending layout is completed first, so that the fitted size is measured from the current
    // texts and hidden parts.
    layoutIfNeeded();
    return View::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void EventDetailHeaderView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    // Without an event the node holds just what the base view adds.
    if (!event) return;
    if (auto kind = eventType(); kind && kind->text()) node.addWord("type=" + *kind->text());
    if (auto badge = eventStatusButton(); badge && badge->titleForState(platform::ControlState::Normal))
        node.addWord("status=" + platform::DescribeNode::quoted(*badge->titleForState(platform::ControlState::Normal)));
    auto calendar = addToCalendarButton();
    // Hidden takes precedence over the interaction flag. An invited learner, for example, sees a
    // greyed button, reported as "calendar=disabled".
    node.addWord(!isShown(calendar) ? "calendar=hidden" : calendar->isUserInteractionEnabled() ? "calendar=enabled" : "calendar=disabled");
    auto online = onlineStackView();
    if (isShown(online)) node.addWord(online->isUserInteractionEnabled() ? "online=enabled" : "online=disabled");
    auto schedule = scheduleStackView();
    if (isShown(schedule)) node.addWord(schedule->isUserInteractionEnabled() ? "schedule=tappable" : "schedule=untappable");
    if (isShown(scheduleRedDot())) node.addWord("redDot");
    if (auto instruction = instructionLabel(); isShown(instruction) && instruction->text())
        node.addWord("instruction=" + platform::DescribeNode::quoted(*instruction->text()));
    if (isShown(completedLabel())) node.addWord("completed");
    // The pin count is reported while the map section is shown: 0 until the geocoder has found the
    // venue, then 1.
    if (isShown(locationMapStackView()))
        if (auto map = locationMap()) node.addWord("pins=" + std::to_string(map->annotations().size()));
}

}  // namespace zova

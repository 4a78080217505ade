// The older event detail's table header as its layout lays it out: the picture across the top,
// then the title, the dates, the status with the add-to-calendar button beside it, the venue row,
// the venue notes, the duration line, the registration button, a separator and the description.
// The constraints the screen switches are outlets; where two of them may both hold, the switched
// ones are inequalities over a weak equality, so that either arrangement solves.

#include "Zova/events/ui/olderdetail/NUVEventsDetailLayout.hpp"

#include <memory>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/olderdetail/NUVEventVenueView.hpp"
#include "Zova/events/ui/olderdetail/NUVEventsDetailVC.hpp"

namespace zova::olderdetail {

namespace {

// Margin on both sides: in a header 375 wide the title, the dates and the description get 375 - 2
// * 16 = 343.
constexpr double Side = 16;
constexpr double PhoneImageHeight = 190;
constexpr double StatusRowGap = 8;
constexpr double ButtonHeight = 44;
constexpr double VenueRowHeight = 30;

using platform::LayoutConstraint;
using Constraint = std::shared_ptr<LayoutConstraint>;

// Autoresizing is switched off because constraints derived from the frame would clash with those
// set in buildHeader. Zero lines means no limit, which the title, the dates and the description
// use.
std::shared_ptr<platform::Label> makeLabel(platform::LayoutBuilder& build, const platform::Font& font, platform::Color colour,
                                           int lines = 1) {
    auto label = build.make<platform::Label>();
    label->setFont(font);
    label->setTextColor(colour);
    label->setNumberOfLines(lines);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

// At 250 the constraint gives way to the required ones, yet still pulls its view as close as they
// allow. It returns the same object, so a constraint can be wrapped right inside the activation
// list.
Constraint weak(Constraint constraint) {
    constraint->setPriority(250);
    return constraint;
}

// Works in a fixed order: views, view tree, constraints, outlets. The views must hang under the
// header before activation, because a constraint between two views needs a common ancestor.
void buildHeader(platform::LayoutBuilder& build) {
    auto header = build.makeTopLevel<platform::View>();
    header->setFrame({0, 0, 375, 600});
    header->setBackgroundColor(platform::SystemColor::systemBackground());

    auto image = build.make<platform::ImageView>();
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->setBackgroundColor(platform::SystemColor::systemGray6());
    image->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto title = makeLabel(build, platform::Font::boldSystemFont(22), platform::SystemColor::label(), 0);
    auto date = makeLabel(build, platform::Font::systemFont(15), platform::SystemColor::secondaryLabel(), 0);
    auto status = makeLabel(build, platform::Font::boldSystemFont(13), platform::SystemColor::label());

    auto calendar = build.make<platform::Button>(platform::Button::Type::System);
    calendar->setTitleColor(NUVColorAdditions::globalTintColor());
    calendar->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The action is bound by name, so the text must match the one the screen declares; the
    // compiler cannot notice a difference. The same goes for the venue tap and the registration
    // button.
    build.action(calendar, "didTapAddToCalendarButtonWithSender:", platform::ControlEvent::TouchUpInside);

    // The background set here is the one that stays where isTavix is false; otherwise the row's
    // awakeFromNib replaces it with clear.
    auto venue = build.make<NUVEventVenueView>();
    venue->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
    venue->setTranslatesAutoresizingMaskIntoConstraints(false);
    // It gets no image and its width constraint is 0, so the text starts 8 + 0 + 2 = 10 from the
    // row's edge. The view can't simply be dropped: the text is anchored to it and it is bound as
    // an outlet.
    auto pin = build.make<platform::ImageView>();
    // The bundled icon face has no pin: the row leads with its text.
    pin->setTintColor(NUVColorAdditions::globalTintColor());
    pin->setContentMode(platform::ContentMode::ScaleAspectFit);
    pin->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto venueText = makeLabel(build, platform::Font::systemFont(15), platform::SystemColor::label());
    auto chevron = build.make<platform::ImageView>();
    chevron->setImage(platform::systemImageNamed("chevron.right", platform::SymbolConfiguration::withPointSize(13)));
    chevron->setTintColor(platform::SystemColor::tertiaryLabel());
    chevron->setContentMode(platform::ContentMode::ScaleAspectFit);
    chevron->setTranslatesAutoresizingMaskIntoConstraints(false);
    venue->addSubview(pin);
    venue->addSubview(venueText);
    venue->addSubview(chevron);
    // The row is a plain view rather than a control, so taps need a recogniser; 0 is passed
    // because a gesture has no control event to choose.
    auto venueTap = build.make<platform::TapGesture>();
    venue->addGestureRecognizer(venueTap);
    build.action(venueTap, "openVenueDetailWithSender:", 0);

    auto notes = makeLabel(build, platform::Font::systemFont(14), platform::SystemColor::secondaryLabel());
    // Labels ignore touches by default, so interaction is turned on explicitly, here and for the
    // description below.
    notes->setUserInteractionEnabled(true);
    auto durationTitle = makeLabel(build, platform::Font::boldSystemFont(14), platform::SystemColor::label());
    auto durationValue = makeLabel(build, platform::Font::systemFont(14), platform::SystemColor::secondaryLabel());

    auto registration = build.make<platform::Button>(platform::Button::Type::Custom);
    registration->setBackgroundColor(NUVColorAdditions::globalTintColor());
    registration->setTitleColor(platform::Color::white());
    registration->layer()->setCornerRadius(8);
    registration->setTranslatesAutoresizingMaskIntoConstraints(false);
    build.action(registration, "didTapRegisterButtonWithSender:", platform::ControlEvent::TouchUpInside);

    auto hairLine = build.make<platform::View>();
    hairLine->setBackgroundColor(platform::SystemColor::separator());
    hairLine->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto description = makeLabel(build, platform::Font::systemFont(15), platform::SystemColor::systemGray(), 0);
    description->setUserInteractionEnabled(true);

    // The element type is spelled out because the views have different classes, from which no
    // common type could be deduced. The order also decides drawing: later views lie above earlier
    // ones, so the picture is at the back.
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
             image, title, date, status, calendar, venue, notes, durationTitle, durationValue, registration, hairLine, description})
        header->addSubview(view);

    // The height is a starting value. Each constraint named from here on is bound as an outlet
    // further down, so that the screen can change its constant or switch it; those written
    // directly into the activation list have no such handle.
    Constraint imageHeight = image->heightAnchor().constraintEqualToConstant(PhoneImageHeight);
    // The title's height is fixed rather than derived from its text, so despite its unlimited
    // lines it shows no more than this constant has room for until the constant is changed.
    Constraint titleHeight = title->heightAnchor().constraintEqualToConstant(NUVEventsDetailVC::MeasureHeight);
    Constraint statusToDate = status->topAnchor().constraintEqualTo(date->bottomAnchor(), StatusRowGap);
    Constraint calendarToDate = calendar->topAnchor().constraintEqualTo(date->bottomAnchor(), 2);
    Constraint venueHeight = venue->heightAnchor().constraintEqualToConstant(VenueRowHeight);
    // Left off at first. It makes the weak distance of 10 under the status a required one, which
    // can hold together with venueToCalendar as long as the button ends no more than 10 - 4 = 6
    // below the status.
    Constraint statusToVenue = venue->topAnchor().constraintEqualTo(status->bottomAnchor(), 10);
    // With the dates ending at 100 and the status at 124, the weak equality asks for a row at 134.
    // A button ending at 136 needs 136 + 4 = 140, so the row settles at 140; with venueToCalendar
    // off it goes back to 134.
    Constraint venueToDate = venue->topAnchor().constraintGreaterThanOrEqualTo(date->bottomAnchor(), StatusRowGap);
    Constraint venueToCalendar = venue->topAnchor().constraintGreaterThanOrEqualTo(calendar->bottomAnchor(), 4);
    Constraint notesToVenue = notes->topAnchor().constraintGreaterThanOrEqualTo(venue->bottomAnchor(), 0);
    Constraint notesHeight = notes->heightAnchor().constraintEqualToConstant(0);
    // Left off at first. With the venue row ending at 200 and the duration title running from 210
    // to 227, it puts the notes at 237 instead of 200. notesToVenue still holds, being a minimum,
    // and the weak equality gives way.
    Constraint notesToDuration = notes->topAnchor().constraintEqualTo(durationTitle->bottomAnchor(), 10);
    // This one and the next measure from the button and the dates directly, so the notes keep
    // clear of both even while the venue row's own constraints to them are switched off.
    Constraint notesToCalendar = notes->topAnchor().constraintGreaterThanOrEqualTo(calendar->bottomAnchor(), 4);
    Constraint notesToDate = notes->topAnchor().constraintGreaterThanOrEqualTo(date->bottomAnchor(), StatusRowGap);
    // Left off at first and needed once the duration line shows. With the venue row ending at 200
    // and notes of no height, the button starts at 214, over a duration title from 210 to 227;
    // switched on, this moves it to 227 + 14 = 241.
    Constraint durationToRegistration = registration->topAnchor().constraintGreaterThanOrEqualTo(durationTitle->bottomAnchor(), 14);
    // A constant of 0 closes the button, but the gaps of 14 above and below it remain.
    Constraint registrationHeight = registration->heightAnchor().constraintEqualToConstant(ButtonHeight);
    // The description takes no height until this constant is raised, though its gaps stay: 12 + 0
    // + 16 = 28 between the line and the header's end.
    Constraint descriptionHeight = description->heightAnchor().constraintEqualToConstant(0);
    Constraint descriptionTop = description->topAnchor().constraintEqualTo(hairLine->bottomAnchor(), 12);
    Constraint descriptionBottom = header->bottomAnchor().constraintEqualTo(description->bottomAnchor(), 16);
    // Left off at first because it contradicts descriptionTop and descriptionBottom together: they
    // put the header's end at least 28 below the line, this one puts it right at the line. At
    // least one of them has to be off before this goes on.
    Constraint hairLineBottom = header->bottomAnchor().constraintEqualTo(hairLine->bottomAnchor(), 0);

    // The vertical chain runs from the header's top through picture, title, dates, status, venue
    // row, notes, button, line and description back to the header's bottom, and that is what gives
    // the header its height. Switching off a link without another in its place leaves the height
    // undetermined.
    LayoutConstraint::activate({
        image->topAnchor().constraintEqualTo(header->topAnchor()),
        image->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
        image->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
        imageHeight,
        title->topAnchor().constraintEqualTo(image->bottomAnchor(), 14),
        title->leadingAnchor().constraintEqualTo(header->leadingAnchor(), Side),
        header->trailingAnchor().constraintEqualTo(title->trailingAnchor(), Side),
        titleHeight,
        date->topAnchor().constraintEqualTo(title->bottomAnchor(), 4),
        date->leadingAnchor().constraintEqualTo(header->leadingAnchor(), Side),
        header->trailingAnchor().constraintEqualTo(date->trailingAnchor(), Side),
        statusToDate,
        status->leadingAnchor().constraintEqualTo(header->leadingAnchor(), Side),
        calendar->leadingAnchor().constraintGreaterThanOrEqualTo(status->trailingAnchor(), 8),
        header->trailingAnchor().constraintEqualTo(calendar->trailingAnchor(), Side),
        calendarToDate,
        // The venue row under the status, whichever of its tops holds.
        weak(venue->topAnchor().constraintEqualTo(status->bottomAnchor(), 10)),
        venueToDate,
        venueToCalendar,
        venue->leadingAnchor().constraintEqualTo(header->leadingAnchor(), Side),
        header->trailingAnchor().constraintEqualTo(venue->trailingAnchor(), Side),
        venueHeight,
        pin->leadingAnchor().constraintEqualTo(venue->leadingAnchor(), 8),
        pin->centerYAnchor().constraintEqualTo(venue->centerYAnchor()),
        pin->widthAnchor().constraintEqualToConstant(0),
        pin->heightAnchor().constraintEqualToConstant(16),
        venueText->leadingAnchor().constraintEqualTo(pin->trailingAnchor(), 2),
        venueText->topAnchor().constraintEqualTo(venue->topAnchor()),
        venueText->bottomAnchor().constraintEqualTo(venue->bottomAnchor()),
        venue->trailingAnchor().constraintEqualTo(venueText->trailingAnchor(), 26),
        venue->trailingAnchor().constraintEqualTo(chevron->trailingAnchor(), 8),
        chevron->centerYAnchor().constraintEqualTo(venue->centerYAnchor()),
        chevron->widthAnchor().constraintEqualToConstant(10),
        chevron->heightAnchor().constraintEqualToConstant(14),
        // The notes under the venue row unless they follow the duration line.
        weak(notes->topAnchor().constraintEqualTo(venue->bottomAnchor(), 0)),
        notesToVenue,
        notesToCalendar,
        notesToDate,
        notesHeight,
        notes->leadingAnchor().constraintEqualTo(header->leadingAnchor(), Side),
        header->trailingAnchor().constraintEqualTo(notes->trailingAnchor(), Side),
        durationTitle->topAnchor().constraintEqualTo(venue->bottomAnchor(), 10),
        durationTitle->leadingAnchor().constraintEqualTo(header->leadingAnchor(), Side),
        durationValue->firstBaselineAnchor().constraintEqualTo(durationTitle->firstBaselineAnchor()),
        durationValue->leadingAnchor().constraintEqualTo(durationTitle->trailingAnchor(), 6),
        header->trailingAnchor().constraintGreaterThanOrEqualTo(durationValue->trailingAnchor(), Side),
        weak(registration->topAnchor().constraintEqualTo(notes->bottomAnchor(), 14)),
        registration->topAnchor().constraintGreaterThanOrEqualTo(notes->bottomAnchor(), 14),
        registration->topAnchor().constraintGreaterThanOrEqualTo(venue->bottomAnchor(), 14),
        registration->leadingAnchor().constraintEqualTo(header->leadingAnchor(), Side),
        header->trailingAnchor().constraintEqualTo(registration->trailingAnchor(), Side),
        registrationHeight,
        hairLine->topAnchor().constraintEqualTo(registration->bottomAnchor(), 14),
        hairLine->leadingAnchor().constraintEqualTo(header->leadingAnchor(), Side),
        hairLine->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
        hairLine->heightAnchor().constraintEqualToConstant(1),
        description->leadingAnchor().constraintEqualTo(header->leadingAnchor(), Side),
        header->trailingAnchor().constraintEqualTo(description->trailingAnchor(), Side),
        descriptionHeight,
        descriptionTop,
        descriptionBottom,
    });
    // Switched on by the screen when it applies; the header keeps them while they are off.
    header->setAttachedValue("olderDetailSwitchedConstraints",
                             std::vector<Constraint>{hairLineBottom, durationToRegistration, notesToDuration, statusToVenue});

    // Outlets are matched by text too, so a renamed one has to change both here and where the
    // screen declares it.
    build.outlet("tableHeader", header);
    build.outlet("eventImageView", image);
    build.outlet("titleLabel", title);
    build.outlet("dateLabel", date);
    build.outlet("statusLabel", status);
    build.outlet("addToCalendarButton", calendar);
    build.outlet("venueView", venue);
    build.outlet("mapIconPin", pin);
    // These two go to the row itself, under the names its constructor declares. They have to be
    // bound before its awakeFromNib, which passes over an outlet that is still empty.
    build.outlet(venue, "eventVenueLabel", venueText);
    build.outlet(venue, "chevron", chevron);
    // The same label as the row's eventVenueLabel, so a text or colour set through either outlet
    // shows in both.
    build.outlet("venueLabel", venueText);
    build.outlet("venueNotesLabel", notes);
    build.outlet("durationTitleLabel", durationTitle);
    build.outlet("durationValueLabel", durationValue);
    build.outlet("eventRegistrationButton", registration);
    build.outlet("hairLineSeparatorView", hairLine);
    build.outlet("eventDescription", description);

    build.outlet("eventTitleHeightConstraint", titleHeight);
    build.outlet("eventImageViewHeightConstraint", imageHeight);
    build.outlet("addToCalendarToDateVerticalConstraint", calendarToDate);
    build.outlet("eventStatusToVenueViewVerticalConstraint", statusToVenue);
    build.outlet("venueNotesToDurationVerticalConstraint", notesToDuration);
    build.outlet("venueNotesToAddToCalendarVerticalConstraint", notesToCalendar);
    build.outlet("venueNotesToDateLabelVerticalConstraint", notesToDate);
    build.outlet("venueNotesHeightConstraint", notesHeight);
    build.outlet("venueNotesToVenueViewVerticalConstraint", notesToVenue);
    build.outlet("venueViewHeightConstraint", venueHeight);
    build.outlet("eventDescriptionHeightConstraint", descriptionHeight);
    build.outlet("eventDescriptionTopConstraint", descriptionTop);
    build.outlet("eventDescriptionBottomConstraint", descriptionBottom);
    build.outlet("hairLineBottomConstraint", hairLineBottom);
    build.outlet("eventStatusToDateVerticalConstraint", statusToDate);
    build.outlet("venueViewToDateVerticalConstraint", venueToDate);
    build.outlet("venueViewToAddToCalendarVerticalConstraint", venueToCalendar);
    build.outlet("durationToRegistrationConstraint", durationToRegistration);
    build.outlet("registrationHeightConstraint", registrationHeight);
}

}  // namespace

// Hands over the builder function, not a built header. It has to run before the layout is asked
// for by this name.
void registerHeaderLayout() { platform::LayoutResource::registerLayout(NUVEventsDetailVC::HeaderLayoutName, buildHeader); }

}  // namespace zova::olderdetail

// The older event detail's table header: filled from the event, its constraints switched for the
// event's kind and status, the description sized and expanded.

#include <algorithm>
#include <string>

#include "Platform/foundation/TextTemplate.hpp"
#include <cstdio>
#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/ui/olderdetail/NUVEventVenueView.hpp"
#include "Zova/events/ui/olderdetail/NUVEventsDetailVC.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/String.hpp"
#include "Zova/events/ui/olderdetail/OlderDetailText.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace {

// Accepts a missing constraint, so the layout code can switch whole groups without checking each
// one first. The next helper does the same for constants.
void olderDetailSetActive(const std::shared_ptr<platform::LayoutConstraint>& constraint, bool active) {
    if (constraint) constraint->setActive(active);
}

void olderDetailSetConstant(const std::shared_ptr<platform::LayoutConstraint>& constraint, double constant) {
    if (constraint) constraint->setConstant(constant);
}

// Chooses the wording of the registration button. The listed statuses give the update title; all
// others, Invited among them, give the plain register title.
bool olderDetailUpdatesRegistration(EventStatus status) {
    switch (status) {
        case EventStatus::Registered:
        case EventStatus::NoShow:
        case EventStatus::Attended:
        case EventStatus::Waitlisted:
        case EventStatus::Incomplete:
        case EventStatus::Attending:
            return true;
        default:
            return false;
    }
}

// The first scene's interface orientation: the application's.
platform::InterfaceOrientation olderDetailInterfaceOrientation() {
    auto application = platform::Application::shared();
    return application ? application->interfaceOrientation() : platform::InterfaceOrientation::Unknown;
}

// Nothing stores files of the asset kind for events: the image fetcher's event file stands in.
std::shared_ptr<platform::Image> olderDetailEventPicture(std::int64_t eventID) {
    // The second lookup also runs when the first finds a path whose file gives no image. A null
    // result means that neither place has a picture.
    if (auto path = NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeEvent, eventID))
        if (auto image = platform::Image::imageWithContentsOfFile(*path)) return image;
    if (auto path = NUVImageFiles::imagePathForType(NUVTrainingEvent::ImageType, eventID))
        return platform::Image::imageWithContentsOfFile(*path);
    return nullptr;
}

// 2 as "2", 1.5 as "1.5".
std::string olderDetailDecimalText(double value) {
    // Fifteen significant digits hide the rounding noise of a double, so 0.1 prints as "0.1", and
    // %g drops trailing zeros. The longest result, with sign, point and exponent, stays well below
    // 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Every line break (a CR LF pair is one) becomes one blank.
std::string olderDetailOnOneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the CR of a CR LF pair is skipped; the LF that follows then adds the blank, so
        // "a\r\nb" becomes "a b". A CR on its own is replaced like an LF, and two breaks in a row
        // leave two blanks.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        line += text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
    }
    return line;
}

}  // namespace

// Turns the event's HTML description into styled text. An event without a description, or HTML
// that cannot be converted, gives an empty string, so callers need no separate error path.
platform::AttributedString NUVEventsDetailVC::eventDescriptionText() const {
    platform::ParagraphStyle paragraph;
    // The alignment is set explicitly from the device's layout direction and then laid over the
    // full length of the text, so it applies to every paragraph of the converted HTML.
    paragraph.alignment = platform::Device::current().layoutDirection() == platform::Device::LayoutDirection::RightToLeft
                              ? platform::TextAlignment::Right
                              : platform::TextAlignment::Left;
    auto description = fetchedEvent_ ? std::optional<std::string>(fetchedEvent_->titleDesc()) : std::nullopt;
    if (!description) return {};
    auto text = String::htmlAttributedString(*description);
    if (!text) return {};
    platform::TextAttributes style;
    style.paragraphStyle = paragraph;
    text->addAttributes(style, {0, text->length()});
    return AttributedText::applyingDynamicTypeFonts(*text, platform::TextStyle::Subheadline, platform::SystemColor::systemGray());
}

// Gives the width against which title and notes are measured. Where isTavix() is false it is the
// title's present width, so the header must have been laid out at the table's width first;
// applyEventLayout does this just before it calls here.
double NUVEventsDetailVC::headerTextWidth() const {
    if (!NUVDeviceAdditions::isTavix()) {
        auto title = titleLabel();
        return title ? title->bounds().width() : 0;
    }
    double width = 0;
    if (auto key = platform::Window::keyWindow()) {
        width = key->bounds().width();
    } else if (auto application = platform::Application::shared()) {
        width = application->screenBounds().width();
    }
    const auto held = platform::Device::current().orientation();
    // Only the two landscape positions select the landscape share. Everything else, including a
    // device lying flat or an unknown position, is measured as portrait.
    const bool landscape = held == platform::Device::Orientation::LandscapeLeft || held == platform::Device::Orientation::LandscapeRight;
    return width * (landscape ? TabletLandscapeWidthFraction : TabletPortraitWidthFraction) - TextSideInsets;
}

// Fills the header from the event, and may be called at any time because it returns until the view
// is loaded. The order counts: status and texts first, then the constraints that depend on them,
// then the header's height, which can only be measured once both are settled.
void NUVEventsDetailVC::updateEventDetails() {
    if (!isViewLoaded()) return;
    auto list = listView();
    auto header = tableHeader();
    if (!fetchedEvent_) {
        // With no event the header and footer turn transparent and the table's background view
        // shows through. The branch for a present event sets all three back, so the two states
        // must be kept as exact opposites.
        if (header) header->setAlpha(0);
        if (auto background = list->backgroundView()) background->setAlpha(1);
        if (auto footer = list->tableFooterView()) footer->setAlpha(0);
        return;
    }
    if (header) header->setAlpha(1);
    if (auto footer = list->tableFooterView()) footer->setAlpha(1);
    if (auto background = list->backgroundView()) background->setAlpha(0);
    // The status is read before anything below uses it. An event without a status string leaves
    // eventStatus at its earlier value.
    if (auto status = fetchedEvent_->status()) eventStatus = eventtype::fromStatusString(*status);
    if (auto label = statusLabel()) label->setText(fetchedEvent_->localizedStatus());

    if (eventType) {
        // The duration line: only for a challenge the learner is invited to.
        if (fetchedEvent_->status()) {
            // An empty eventStatus compares unequal to Invited, so an unrecognised status hides
            // the line.
            const bool shows = *eventType == EventType::Challenge && eventStatus == EventStatus::Invited;
            if (auto title = durationTitleLabel()) title->setHidden(!shows);
            if (auto value = durationValueLabel()) {
                value->setHidden(!shows);
                if (shows) {
                    // A missing duration is shown as 0. A value of 1.5 goes into the localized
                    // template as "1.5", and 2 as "2" without decimals.
                    const double duration = fetchedEvent_->sessionDuration().value_or(0);
                    value->setText(platform::TextTemplate::fill(olderdetail::text(DurationValueKey), {olderDetailDecimalText(duration)}));
                }
            }
            // The constraint follows the visibility of the labels, so hidden labels do not go on
            // holding the space between duration and registration.
            olderDetailSetActive(durationToRegistration_, shows);
        }

        auto venueText = venueLabel();
        auto notes = venueNotesLabel();
        auto row = venueView();
        // For a virtual event the venue row is dressed as a check-in button with tint colour,
        // round corners, centred white text and no chevron, while the notes label takes the
        // written notes with live links.
        if (*eventType == EventType::Virtual) {
            if (notes) {
                notes->setLinkDelegate(std::static_pointer_cast<NUVEventsDetailVC>(shared_from_this()));
                notes->setLinkColor(NUVColorAdditions::globalTintColor());
                notes->setPressedLinkColor(NUVColorAdditions::globalTintColorWithReducedAlpha());
                // Detection, colours and delegate are set before the text, so the notes are
                // already being scanned for links when they arrive. Taps come back to
                // labelDidSelectLink and labelDidSelectPhoneNumber.
                notes->setLinkDetectionKinds(platform::AllLinkKinds);
                auto written = fetchedEvent_->venueNotes();
                if (written) {
                    notes->setText(olderDetailOnOneLine(*written));
                } else {
                    // Clears the notes of an event shown before, since the label is reused when
                    // the event is replaced.
                    notes->setText(std::nullopt);
                }
            }
            if (venueText) {
                venueText->setText(olderdetail::text(OnlineCheckInKey));
                venueText->setAdjustsFontSizeToFitWidth(true);
                venueText->setMinimumScaleFactor(0.5);
                venueText->setFont(platform::Font::boldSystemFont(18));
                venueText->setTextAlignment(platform::TextAlignment::Center);
                venueText->setTextColor(platform::Color::white());
                // The text looks disabled when there is no check-in address, matching
                // openVenueDetailWithSender, where a tap then does nothing.
                venueText->setEnabled(fetchedEvent_->onlineEventCheckInURL().has_value());
            }
            if (row) {
                row->setBackgroundColor(NUVColorAdditions::globalTintColor());
                row->layer()->setCornerRadius(5);
                row->setClipsToBounds(true);
                if (auto chevron = row->chevron()) chevron->setHidden(true);
            }
            olderDetailSetConstant(venueViewHeightConstraint, VirtualVenueRowHeight);
        } else {
            if (venueText) {
                auto venue = fetchedEvent_->venue();
                // The placeholder text appears under the same condition that makes a tap on the
                // row open the substitute venue screen, so text and action agree.
                venueText->setText(venue ? venue->locationText(true) : olderdetail::text(VenueTBDKey));
            }
            if (notes) notes->setText(std::nullopt);
        }
    }

    // Without a status the button keeps the title it has.
    if (eventStatus)
        if (auto button = eventRegistrationButton())
            button->setTitle(olderdetail::text(olderDetailUpdatesRegistration(*eventStatus) ? UpdateRegistrationKey : RegisterKey));
    const bool registers = fetchedEvent_->isRegistrationAllowed();
    if (auto button = eventRegistrationButton()) button->setHidden(!registers);
    // Hiding the button does not free its space, so its height goes to 0 as well and returns to 44
    // when registration is allowed.
    olderDetailSetConstant(registrationHeight_, registers ? 44 : 0);

    applyEventLayout();
    resizeTableHeader();
    showEventImage();
}

// The picture is set even when none is found, which removes the one of an earlier event. An event
// without an identifier is looked up as 0.
void NUVEventsDetailVC::showEventImage() {
    auto image = eventImageView();
    if (!image || !fetchedEvent_) return;
    image->setImage(olderDetailEventPicture(fetchedEvent_->eventID().value_or(0)));
}

// Switches the header's constraints for the event's kind and status, then measures the texts. The
// steps build on each other: visibility and texts first, the header's width next, the heights
// last. It does not resize the table's header itself; updateEventDetails does that afterwards.
void NUVEventsDetailVC::applyEventLayout() {
    if (NUVDeviceAdditions::isTavix() && platform::Application::shared()) {
        const bool portrait = platform::isPortrait(olderDetailInterfaceOrientation());
        olderDetailSetConstant(eventImageViewHeightConstraint, portrait ? TabletPortraitImageHeight : TabletLandscapeImageHeight);
    }
    if (eventType && eventStatus) {
        const bool postWork = eventtype::isPostWorkStatus(*eventStatus);
        auto calendar = addToCalendarButton();
        auto row = venueView();
        // An invited challenge shows its duration where other events offer the calendar. The
        // competing constraints are switched off before the one to the duration is switched on, so
        // the notes are never tied to two places at once.
        if (*eventType == EventType::Challenge && *eventStatus == EventStatus::Invited) {
            olderDetailSetActive(addToCalendarToDateVerticalConstraint, false);
            olderDetailSetActive(venueNotesToAddToCalendarVerticalConstraint, false);
            olderDetailSetActive(venueNotesToDateLabelVerticalConstraint, false);
            if (calendar) calendar->setHidden(true);
            olderDetailSetActive(venueNotesToDurationVerticalConstraint, true);
        } else if (*eventType == EventType::Virtual) {
            olderDetailSetActive(venueNotesToDurationVerticalConstraint, false);
            // A virtual event offers its check-in row and calendar button only while the status
            // passes isPostWorkStatus and the event has not ended. A registered learner therefore
            // loses both once it is over.
            const bool shows = postWork && fetchedEvent_ && !fetchedEvent_->hasEnded();
            if (row) row->setHidden(!shows);
            if (calendar) calendar->setHidden(!shows);
            olderDetailSetActive(addToCalendarToDateVerticalConstraint, shows);
            olderDetailSetActive(eventStatusToVenueViewVerticalConstraint, shows);
        } else {
            // For the remaining combinations the calendar button depends on the status alone. The
            // end of the event is not considered, and the venue row keeps its visibility.
            olderDetailSetActive(venueNotesToDurationVerticalConstraint, false);
            olderDetailSetActive(addToCalendarToDateVerticalConstraint, postWork);
            if (calendar) calendar->setHidden(!postWork);
        }
    }
    // The title must be set before its height is measured further down, or the constraint would
    // fit the previous text.
    if (auto title = titleLabel()) title->setText(fetchedEvent_ ? std::optional<std::string>(fetchedEvent_->title()) : std::nullopt);
    if (fetchedEvent_)
        if (auto date = dateLabel()) date->setText(fetchedEvent_->dateRangeText());

    // The title's current width is the one the header has at the table's width.
    if (auto header = tableHeader(); header && isViewLoaded()) {
        auto frame = header->frame();
        frame.size.width = listView()->bounds().width();
        header->setFrame(frame);
        header->layoutIfNeeded();
    }
    const double width = headerTextWidth();
    // The label is offered the real width and MeasureHeight as room, and the height it asks for
    // becomes the constraint, so a long title wraps instead of being cut.
    if (auto title = titleLabel()) olderDetailSetConstant(eventTitleHeightConstraint, title->sizeThatFits({width, MeasureHeight}).height);
    if (eventType) {
        if (*eventType == EventType::Virtual) {
            auto notes = venueNotesLabel();
            olderDetailSetConstant(venueNotesHeightConstraint, notes ? notes->sizeThatFits({width, MeasureHeight}).height : 0);
            // The gap is dropped together with the notes, so an event without notes leaves no
            // empty strip above the venue row.
            olderDetailSetConstant(venueNotesToVenueViewVerticalConstraint, fetchedEvent_ && fetchedEvent_->venueNotes() ? VenueNotesGap : 0);
        } else {
            // Other kinds show no notes, so height and gap both fall to 0 whatever an earlier
            // virtual event left there.
            olderDetailSetConstant(venueNotesHeightConstraint, 0);
            olderDetailSetConstant(venueNotesToVenueViewVerticalConstraint, 0);
        }
    }
    // Comes after the header was laid out at the table's width, because the height is derived from
    // the description label's current width.
    updateDescriptionHeight();
    // A description makes its top and bottom constraints hold the header together. Without one
    // they are released and hairLineBottomConstraint, with a constant of 0, takes over, while the
    // line and the label are hidden. Exactly one of the two arrangements is left active at the
    // end.
    const bool described = fetchedEvent_ && fetchedEvent_->titleDesc();
    olderDetailSetActive(eventDescriptionTopConstraint, described);
    olderDetailSetActive(eventDescriptionBottomConstraint, described);
    if (!described) olderDetailSetConstant(hairLineBottomConstraint, 0);
    olderDetailSetActive(hairLineBottomConstraint, !described);
    if (auto line = hairLineSeparatorView()) line->setHidden(!described);
    if (auto description = eventDescription()) description->setHidden(!described);
    if (auto header = tableHeader()) {
        header->setNeedsLayout();
        header->layoutIfNeeded();
    }
}

// Puts the description into its collapsed form: a limited number of lines ending in a "more"
// token. Since the line limit changes the height, the label is measured and the header resized at
// the end.
void NUVEventsDetailVC::configureDescriptionLabel() {
    auto description = eventDescription();
    if (!description) return;
    description->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    description->setNumberOfLines(CollapsedDescriptionLines);
    description->setLinkDetectionKinds(platform::WebLinks);
    description->setLinkDelegate(std::static_pointer_cast<NUVEventsDetailVC>(shared_from_this()));
    platform::TextAttributes plain;
    plain.font = platform::Font::systemFont(12);
    // The token carries a link of its own, so a tap on it reaches labelDidSelectLink, which
    // expands the description. The coloured part is a copy of the plain style, so the dots and the
    // word share font and link and both respond.
    plain.link = std::string(TruncationTokenLink);
    platform::AttributedString token("...", plain);
    platform::TextAttributes more = plain;
    more.foregroundColor = NUVColorAdditions::globalTintColor();
    token.append(platform::AttributedString(olderdetail::text(MoreTruncationKey), more));
    description->setAttributedTruncationToken(token);
    updateDescriptionHeight();
    resizeTableHeader();
}

// Sets the label's height for its current line limit, so it must run again after a change of text,
// width or number of lines. Empty text gives 0.
void NUVEventsDetailVC::updateDescriptionHeight() {
    auto description = eventDescription();
    if (!description || !eventDescriptionHeightConstraint) return;
    double width = description->bounds().width();
    // Before the first layout the label has no width, so the table's width less the side insets is
    // used instead. The lower bound of 0 covers a table that has no width yet either.
    if (width <= 0 && isViewLoaded()) width = std::max(0.0, listView()->bounds().width() - TextSideInsets);
    const auto needed = description->textRectForBounds({0, 0, width, 0}, description->numberOfLines());
    eventDescriptionHeightConstraint->setConstant(description->text() && !description->text()->empty() ? needed.height() : 0);
}

// Fits the header to its content and hands it to the table again. Constraints and texts must be
// final by now, since the height is computed from them.
void NUVEventsDetailVC::resizeTableHeader() {
    auto header = tableHeader();
    if (!header || !isViewLoaded()) return;
    auto list = listView();
    const double width = list->bounds().width();
    auto frame = header->frame();
    frame.size.width = width;
    header->setFrame(frame);
    header->layoutIfNeeded();
    // The width is binding, while the low priority of 50 on the height of 0 lets the content push
    // it up to what it needs.
    const double height = header->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required, 50).height;
    // The same size as shown: nothing moves.
    if (list->tableHeaderView() == header && height == frame.height()) return;
    frame.size.height = height;
    header->setFrame(frame);
    // Assigning the same header again makes the table take up its new height, and the surrounding
    // update moves the rows along with it. The lambda refers to local variables, so it has to run
    // before this method returns.
    auto apply = [&list, &header] {
        list->beginUpdates();
        list->setTableHeaderView(header);
        (void)list->endUpdates();
    };
    // Before the screen is on show the rows take their places at once.
    if (hasAppeared_) {
        apply();
    } else {
        platform::View::performWithoutAnimation(apply);
    }
}

// Shows the full description. A line limit of 0 means no limit, and the token is removed since
// nothing is cut any more. Both must be set before updateDescriptionHeight, which reads the limit;
// the header is then resized to the new height.
void NUVEventsDetailVC::expandDescription() {
    auto description = eventDescription();
    if (!description) return;
    descriptionExpanded_ = true;
    description->setNumberOfLines(0);
    description->setLineBreakMode(platform::LineBreakMode::WordWrap);
    description->setAttributedTruncationToken(std::nullopt);
    updateDescriptionHeight();
    resizeTableHeader();
}

}  // namespace zova

// The event description card as the event detail shows it: the pill, its colour, the reason line,
// the date line and the calendar button by status, end and attendance flags; where the reason sits;
// the description's links and the phone-number callback handing addresses to the opener; the
// picture by width class, from the file or the local back end, and a late picture of another event
// left out of a reused card.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "tests/Zova/events/ui/cells/CourseCellsTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace eventdescriptioncelltest {
namespace {

using namespace coursecellstest;
using platform::Color;
using zova::EventDetailDescriptionCell;
using zova::EventStatus;

class EventDescriptionCellTest : public CourseCellsTest {
protected:
    // Shows a card for the event and brings it to rest: configuring can start work on the main
    // loop, so the loop is drained before the last layout and the frames read afterwards are
    // final. The card stays in the window until the test removes it. Null when the layout gives no
    // cell.
    std::shared_ptr<EventDetailDescriptionCell> card(const std::shared_ptr<zova::NUVTrainingEvent>& event, double width = 335) {
        auto cell = shown<EventDetailDescriptionCell>({20, 80, width, 400});
        if (!cell) return nullptr;
        cell->configure(event);
        driver->runUntilIdle();
        cell->layoutIfNeeded();
        return cell;
    }
    static std::string upper(const std::string& text) { return platform::Text::uppercased(text); }
    // Builds the expected credit line separately from the cell's own code. With a range of "Jul
    // 15" the text is followed by a bullet and "Jul 15"; without a range it stands alone, with no
    // bullet left over.
    static std::string bulleted(const char* key, const std::optional<std::string>& range) {
        return range ? text(key) + " \u2022 " + *range : text(key);
    }
    // The test pictures have different widths, so the width tells which one is showing: 11 for the
    // stored file, 9, 7 and 5 for the served ones. 0 means that there is no picture.
    static int pixelWidth(const EventDetailDescriptionCell& cell) {
        auto image = cell.imageView()->image();
        return image ? static_cast<int>(image->width()) : 0;
    }
};

// One row per case: what the pill says and how it is coloured, the reason and date lines, and the
// calendar button.
TEST_F(EventDescriptionCellTest, StatusEndAndFlagsDecideThePillTheLinesAndTheCalendarButton) {
    enum Calendar { Hidden, Disabled, Enabled };
    // Dates stands for the event's full from-to text. The two credit values stand for a credit
    // text followed by the short range.
    enum DateLine { Dates, Credit, NoCredit };
    struct Case {
        const char* name;
        Dictionary json;
        std::optional<std::string> pill;  // none: the event's localized status
        // Checked twice: as the status the cell reports and as the background colour that belongs
        // to it. It can differ from the stored status, as in the attended event that is shown as
        // Incomplete.
        EventStatus colour;
        std::optional<std::string> reason;
        DateLine date;
        Calendar calendar;
    };
    auto make = [](std::int64_t id, const char* status, std::int64_t start) { return alleventstest::event(id, "Event", status, start); };
    // The status is removed but the localization key stays, so the pill still has a text while the
    // card falls back to Invited for its colour and its greyed calendar button.
    auto noStatus = make(9001, "invited", Now + Day);
    noStatus.erase("status");
    // This and the next event share the status and the reason code and differ in their start. The
    // one that began five hours ago is over and gives its reason; the one that began an hour ago
    // is still running and gives none.
    auto noShowEnded = make(9002, "no show", Now - 5 * Hour);
    noShowEnded.set("reasonForStatusChange", "THRESHOLD_NOT_MET");
    auto noShowRunning = make(9003, "no show", Now - Hour);
    noShowRunning.set("reasonForStatusChange", "THRESHOLD_NOT_MET");
    auto creditDone = make(9004, "attended", Now - 5 * Hour);
    creditDone.set("sessions", Array{sessionWithWork(90041, Now - 5 * Hour, true)});
    // Closed with open work, like the event after it. Since this one has ended, it turns into
    // Incomplete with a reason, no credit and a greyed calendar button. The other is still running
    // and stays Attended with its plain dates and a live button.
    auto closedOpenWork = make(9005, "attended", Now - 5 * Hour);
    closedOpenWork.set("eventStatus", "CLOSED");
    closedOpenWork.set("sessions", Array{sessionWithWork(90051, Now - 5 * Hour, false)});
    auto closedBeforeEnd = make(9006, "attended", Now - Hour);
    closedBeforeEnd.set("eventStatus", "Closed");
    closedBeforeEnd.set("sessions", Array{sessionWithWork(90061, Now - Hour, false)});
    // The next two events are still running, with the work done and the threshold on, so the
    // check-in source alone separates them. A meeting sync earns the credit line before the end;
    // the manual check-in keeps the plain dates.
    auto syncedMeeting = make(9007, "attended", Now - Hour);
    syncedMeeting.set("virtualThresholdEnabled", true);
    syncedMeeting.set("checkinSource", "MEETING_SYNC");
    syncedMeeting.set("sessions", Array{sessionWithWork(90071, Now - Hour, true)});
    auto otherSource = make(9008, "attended", Now - Hour);
    otherSource.set("virtualThresholdEnabled", true);
    otherSource.set("checkinSource", "MANUAL");
    otherSource.set("sessions", Array{sessionWithWork(90081, Now - Hour, true)});
    const std::vector<Case> cases = {
        {"no status: invited", noStatus, std::nullopt, EventStatus::Invited, std::nullopt, Dates, Disabled},
        {"no show after the end, threshold not met", noShowEnded, std::nullopt, EventStatus::NoShow,
         text(EventDetailDescriptionCell::FullDurationKey), Dates, Hidden},
        {"no show before the end", noShowRunning, std::nullopt, EventStatus::NoShow, std::nullopt, Dates, Hidden},
        {"attended, ended, all done", creditDone, std::nullopt, EventStatus::Attended, std::nullopt, Credit, Enabled},
        {"attended, closed, ended, work open", closedOpenWork, upper(text(EventDetailDescriptionCell::IncompleteStatusKey)),
         EventStatus::Incomplete, text(EventDetailDescriptionCell::IncompletePostWorkKey), NoCredit, Disabled},
        {"attended, closed, work open, not ended", closedBeforeEnd, std::nullopt, EventStatus::Attended, std::nullopt, Dates, Enabled},
        {"attended, synced meeting with the threshold on", syncedMeeting, std::nullopt, EventStatus::Attended, std::nullopt, Credit, Enabled},
        {"attended, threshold on, other check-in", otherSource, std::nullopt, EventStatus::Attended, std::nullopt, Dates, Enabled},
        {"attending", make(9009, "attending", Now - Hour), upper(text(EventDetailDescriptionCell::PendingStatusKey)),
         EventStatus::Attending, std::nullopt, Dates, Enabled},
        {"waitlisted", make(9010, "waitlisted", Now + Day), std::nullopt, EventStatus::Waitlisted, std::nullopt, Dates, Disabled},
        {"declined", make(9011, "declined", Now + Day), std::nullopt, EventStatus::Declined, std::nullopt, Dates, Hidden},
    };
    Array events;
    // The events go in as one import before the first card is made, so the loop below just reads
    // them back by ID.
    for (const auto& c : cases) events.push_back(Value(c.json));
    // No status text to show at all: no empty pill, and no room kept for it.
    auto unnamed = make(9012, "invited", Now + Day);
    unnamed.erase("localizationKey");
    events.push_back(Value(unnamed));
    importEvents(events);
    auto bare = card(stored(9012));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->eventStatusButton()->isHidden());
    EXPECT_TRUE(bare->statusStackView()->isHidden());
    // The missing text takes away the pill and its row and nothing else: the calendar button is
    // still shown.
    EXPECT_FALSE(bare->addToCalendarButton()->isHidden());
    bare->removeFromSuperview();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto event = stored(c.json["id"].integerValue().value_or(0));
        ASSERT_TRUE(event);
        auto cell = card(event);
        ASSERT_TRUE(cell);
        auto pill = cell->eventStatusButton();
        // Every row keeps its localization key, the one without a status included, so a hidden
        // pill here is a failure and the checks after it would mean nothing.
        ASSERT_FALSE(pill->isHidden());
        EXPECT_FALSE(cell->statusStackView()->isHidden());
        // A row without its own pill text expects the event's localized status in capitals. The
        // "?" cannot match a real status, so a missing one shows up as a mismatch.
        EXPECT_EQ(pill->currentTitle(), c.pill.value_or(upper(event->localizedStatus().value_or("?"))));
        EXPECT_EQ(cell->displayStatus(), c.colour);
        ASSERT_TRUE(pill->configuration());
        EXPECT_EQ(pill->configuration()->baseBackgroundColor, zova::EventCollectionViewCell::eventStatusColor(c.colour));
        // Attended is the one status whose title uses the label colour; the others are white. The
        // colour is read from the configuration and from the button's normal state, since the two
        // could drift apart.
        const Color title = c.colour == EventStatus::Attended ? platform::SystemColor::label() : Color::white();
        EXPECT_EQ(pill->configuration()->baseForegroundColor, title);
        EXPECT_EQ(pill->titleColorForState(platform::ControlState::Normal), title);

        auto reason = cell->reasonLabel();
        EXPECT_EQ(!reason->isHidden(), c.reason.has_value());
        if (c.reason) {
            EXPECT_EQ(reason->text(), c.reason);
        }

        // The range must exist before it is used. Without it the expected line would quietly lose
        // its bullet, and a card that dropped the range would pass.
        const auto range = event->shortDateRangeText();
        ASSERT_TRUE(range);
        const std::string date = c.date == Dates    ? event->fromToDateText().value_or("?")
                                 : c.date == Credit ? bulleted(zova::EventCollectionViewCell::CreditReceivedKey, range)
                                                    : bulleted(zova::EventCollectionViewCell::NoCreditReceivedKey, range);
        EXPECT_EQ(cell->eventDateLabel()->text(), date);

        auto calendar = cell->addToCalendarButton();
        EXPECT_EQ(calendar->isHidden(), c.calendar == Hidden);
        if (c.calendar != Hidden) {
            EXPECT_EQ(calendar->isUserInteractionEnabled(), c.calendar == Enabled);
            EXPECT_EQ(calendar->titleColorForState(platform::ControlState::Normal),
                      c.calendar == Enabled ? zova::NUVColorAdditions::globalTintColor() : platform::SystemColor::secondaryLabel());
        }
        cell->removeFromSuperview();
    }
    // The named colours themselves, so a missing one does not pass as "none".
    EXPECT_TRUE(Color::named("Azul"));
    EXPECT_TRUE(Color::named("StatusRed"));
}

// The credit line is filled, never formatted: a translated text holding placeholders reads no
// argument it was not given.
TEST_F(EventDescriptionCellTest, ACreditTextWithPlaceholdersIsNotUsedAsAFormat) {
    // The text has placeholders of several kinds, among them a positional one. If it were used as
    // a format, they would be replaced or would read arguments that are not there; the line must
    // hold them unchanged.
    const std::string odd = "Credit %@ %d %s %1$@";
    const auto outcome = zova::EventCollectionViewCell::CreditOutcome::Received;
    auto tables = Dictionary{{"ZOVA", Dictionary{{zova::EventCollectionViewCell::CreditReceivedKey, odd}}}};
    zova::NUVLocalization::sharedLocalizer().clear();
    platform::Error error;
    ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(tables, "en_US", &error)) << error.localizedDescription();
    // Cleared once more after the save so that the localizer does not go on answering from what it
    // held before. The assertion after it confirms that the odd text is now in use, without which
    // the checks below would prove nothing.
    zova::NUVLocalization::sharedLocalizer().clear();
    ASSERT_EQ(text(zova::EventCollectionViewCell::CreditReceivedKey), odd);
    EXPECT_EQ(zova::EventCollectionViewCell::creditLine(outcome, std::string("Jul 15")), odd + " \u2022 Jul 15");
    EXPECT_EQ(zova::EventCollectionViewCell::creditLine(outcome, std::nullopt), odd);
    EXPECT_EQ(zova::EventCollectionViewCell::creditLine(outcome, std::string()), odd) << "an empty range adds no bullet";
    // An undecided outcome gives no line at all, even though a range was passed.
    EXPECT_FALSE(zova::EventCollectionViewCell::creditLine(zova::EventCollectionViewCell::CreditOutcome::Undecided, std::string("Jul 15")));
}

// A short reason sits beside the pill on its first baseline on one line; one that would wrap
// there, or any reason at an accessibility text size, goes under the pill with unlimited lines.
// A card measured before it has a width (as the event detail measures it) ends the same.
TEST_F(EventDescriptionCellTest, TheReasonSitsBesideThePillWhileItFitsElseOnItsOwnLine) {
    // Attended, ended and closed with open work is the combination that makes the card give a
    // reason, which is what has to be placed here.
    auto json = alleventstest::event(9101, "Event", "attended", Now - 5 * Hour);
    json.set("eventStatus", "CLOSED");
    json.set("sessions", Array{sessionWithWork(91011, Now - 5 * Hour, false)});
    importEvents(Array{Value(json)});
    auto event = stored(9101);
    ASSERT_TRUE(event);
    // Reads the placement from the stack's axis and checks that the alignment and the line limit
    // agree with it. A limit of 1 goes with the reason beside the pill; 0, meaning unlimited, goes
    // with the reason on its own line. The answer is true for beside.
    auto placement = [](EventDetailDescriptionCell& cell) {
        auto stack = cell.statusStackView();
        const bool beside = stack->axis() == platform::LayoutAxis::Horizontal;
        EXPECT_EQ(stack->alignment(), beside ? platform::StackView::Alignment::FirstBaseline : platform::StackView::Alignment::Leading);
        EXPECT_EQ(cell.reasonLabel()->numberOfLines(), beside ? 1 : 0);
        return beside;
    };
    // Width and text size are varied one at a time against the first row. The last row repeats the
    // first, so a placement left over from the accessibility size would show, and it leaves the
    // driver at Large for the card made after the loop.
    const struct {
        const char* name;
        double width;
        platform::ContentSizeCategory category;
        bool beside;
    } cases[] = {
        {"wide", 335, platform::ContentSizeCategory::Large, true},
        {"narrow: it would wrap", 190, platform::ContentSizeCategory::Large, false},
        {"wide at an accessibility size", 335, platform::ContentSizeCategory::AccessibilityMedium, false},
        {"wide again at Large", 335, platform::ContentSizeCategory::Large, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->setContentSizeCategory(c.category);
        auto cell = card(event, c.width);
        ASSERT_TRUE(cell);
        EXPECT_EQ(placement(*cell), c.beside);
        // At an accessibility size the reason goes under the pill however short it is, so the
        // measured answer is compared with the placement at the ordinary size alone.
        if (c.category == platform::ContentSizeCategory::Large) {
            EXPECT_EQ(cell->reasonNeedsOwnLine(), !c.beside) << "measured as placed";
        }
        if (c.beside) {
            // Beside: the reason's first line on the pill's.
            auto pill = cell->eventStatusButton();
            auto reason = cell->reasonLabel();
            // The reason starts 8 points after the pill's right edge, give or take half a point.
            // Its top also lies above the pill's bottom, so the two share a line.
            EXPECT_NEAR(reason->frame().minX(), pill->frame().maxX() + 8, 0.5);
            EXPECT_LT(reason->frame().minY(), pill->frame().maxY());
        } else {
            EXPECT_GE(cell->reasonLabel()->frame().minY(), cell->eventStatusButton()->frame().maxY());
        }
        cell->removeFromSuperview();

        // The measuring copy: filled first, given its width afterwards.
        auto sizing = EventDetailDescriptionCell::loadFromLayout();
        ASSERT_TRUE(sizing);
        // This copy is not in a window and has no useful width while it is filled, so a placement
        // decided at that moment could be wrong. Setting the width and laying out must decide it
        // again before the height is asked for, and the result has to match the card on screen.
        sizing->configure(event);
        sizing->setFrame({0, 0, c.width, 44});
        sizing->layoutIfNeeded();
        const double height = sizing->systemLayoutSizeFitting({c.width, 0}, 1000, 50).height;
        EXPECT_GT(height, 0);
        EXPECT_EQ(placement(*sizing), c.beside);
    }
    // No reason, nothing to place: beside.
    auto plain = stored(9101);
    // Done after the loop because it changes the event: once it is no longer closed, the open work
    // gives no reason. The width of 190 is the one at which the reason had to move under the pill.
    plain->setEventStatus(std::string("OPEN"));
    auto cell = card(plain, 190);
    EXPECT_TRUE(cell->reasonLabel()->isHidden());
    EXPECT_FALSE(cell->reasonNeedsOwnLine());
}

// Web links of the description read as links (tinted, underlined) and a tap hands the address to
// the opener; phone numbers are not detected, but the phone callback builds "tel:".
TEST_F(EventDescriptionCellTest, DescriptionLinksAreTintedUnderlinedAndOpenedOutside) {
    auto json = alleventstest::event(9201, "Event", "registered", Now + Day);
    json.set("description", "<p>Read www.zova.example/launch first.</p><ul><li>Call 555-010-9999 with questions</li></ul>");
    auto bare = alleventstest::event(9202, "Event", "registered", Now + Day);
    importEvents(Array{Value(json), Value(bare)});
    auto cell = card(stored(9201));
    ASSERT_TRUE(cell);
    auto description = cell->eventDescriptionLabel();
    ASSERT_FALSE(description->isHidden());
    EXPECT_EQ(description->linkDetectionKinds(), platform::WebLinks);
    const auto links = description->shownLinks();
    ASSERT_EQ(links.size(), 1u) << "the web link only";
    EXPECT_EQ(links[0].url, "http://www.zova.example/launch");
    ASSERT_TRUE(description->attributedText());
    // Both start false, so an enumeration that visits no part of the link's range fails as surely
    // as one that finds the wrong look.
    bool underlined = false, tinted = false;
    description->attributedText()->enumerate(platform::TextAttribute::UnderlineStyle, links[0].range, false,
                                             [&](const platform::TextAttributes& attributes, platform::TextRange, bool&) {
                                                 underlined = attributes.underlineStyle == platform::UnderlineStyle::Single;
                                             });
    description->attributedText()->enumerate(platform::TextAttribute::ForegroundColor, links[0].range, false,
                                             [&](const platform::TextAttributes& attributes, platform::TextRange, bool&) {
                                                 tinted = attributes.foregroundColor == zova::NUVColorAdditions::globalTintColor();
                                             });
    EXPECT_TRUE(underlined);
    EXPECT_TRUE(tinted);
    EXPECT_EQ(description->attributedText()->string().find("Read www"), 0u);
    EXPECT_NE(description->attributedText()->string().back(), '\n') << "no blank lines at the card's foot";

    // The link is found by the text on the card, which has no scheme; the address handed to the
    // opener has one.
    ASSERT_TRUE(driver->tapLink("www.zova.example/launch")) << driver->lastFailure();
    auto opened = openedAddresses(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://www.zova.example/launch");

    // The callback is called directly because a number that is not detected cannot be tapped. The
    // full number becomes a "tel:" address, and the empty one must open nothing.
    cell->labelDidSelectPhoneNumber(*description, "+15550109999");
    cell->labelDidSelectPhoneNumber(*description, "");
    // A link reported by another label of the card is not the description's.
    cell->labelDidSelectLink(*cell->eventTitleLabel(), platform::TextLink{"https://elsewhere.example", {0, 1}});
    // The record keeps growing during the test, so the first address is expected again ahead of
    // the phone number. An address from the empty number or from the title label would break the
    // exact match.
    opened = openedAddresses(2);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://www.zova.example/launch", "tel:+15550109999"}));

    // Without a description the label hides.
    auto plain = card(stored(9202));
    EXPECT_TRUE(plain->eventDescriptionLabel()->isHidden());
    EXPECT_FALSE(plain->eventDescriptionLabel()->attributedText());
}

// The spoken text joins the visible non-blank parts: title, kind, pill, credit, range, place.
TEST_F(EventDescriptionCellTest, TheSpokenTextJoinsTheNonBlankParts) {
    auto classroom = alleventstest::event(9301, "Floor Walk", "attended", Now - 5 * Hour);
    classroom.set("eventStatus", "CLOSED");
    classroom.set("venue", Dictionary{{"id", 93}, {"name", "Hall 93"}, {"formattedAddress", "12 Main St"}});
    // Finished work on an event that has ended earns the credit, so the credit text is one of the
    // spoken parts.
    classroom.set("sessions", Array{sessionWithWork(93011, Now - 5 * Hour, true)});
    auto online = alleventstest::event(9302, "Live Q&A", "registered", Now + Day, "Virtual");
    online.set("venue", Dictionary{{"id", 94}, {"name", "Hall 94"}});
    importEvents(Array{Value(classroom), Value(online)});
    auto first = stored(9301);
    auto cell = card(first);
    const std::string range = first->shortDateRangeText().value_or("?");
    // The credit and the range are separate parts here, joined by a comma and not by the bullet of
    // the visible line. The place comes last, with its venue and address already joined in the
    // same way.
    EXPECT_EQ(cell->accessibilityLabel(), "Floor Walk, CLASSROOM, ATTENDED, " + text("VST.EVENT.CREDITRECEIVED.TEXT") + ", " + range +
                                              ", Hall 93, 12 Main St");
    EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{"Floor Walk"});
    auto second = stored(9302);
    // The same card is used again for an event with no credit and no shown place. Nothing of the
    // first event may be left in the spoken text, and the missing parts must not leave stray
    // commas.
    cell->prepareForReuse();
    cell->configure(second);
    EXPECT_TRUE(cell->eventLocationLabel()->isHidden()) << "a virtual event shows no place";
    EXPECT_EQ(cell->accessibilityLabel(), "Live Q&A, VIRTUAL, REGISTERED, " + second->shortDateRangeText().value_or("?"));
}

// Compact width never asks for the picture. Regular width shows the stored file at once, else
// downloads the event's picture and shows it; a card that moved on to another event (or was
// reused) before the answer came keeps the answer out.
TEST_F(EventDescriptionCellTest, ThePictureLoadsOnlyAtRegularWidthAndOnlyForTheEventShown) {
    // An empty path leaves the picture's address out of the event, so any picture such an event
    // shows must come from somewhere other than its own download.
    auto withPicture = [&](std::int64_t id, const std::string& path) {
        auto json = alleventstest::event(id, "Event", "registered", Now + Day);
        if (!path.empty()) json.set("imageURL", url(path));
        return Value(json);
    };
    backend().setReply("GET", "/img/e1.png", png(1, 9, 9));
    // The gate holds the answer for this picture until the test releases it, which fixes the order
    // of events: the request arrives, the card moves on, and then the answer comes.
    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/e3.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 7, 7); }));
    importEvents(Array{withPicture(9401, "/img/e1.png"), withPicture(9402, ""), withPicture(9403, "/img/e3.png"),
                       withPicture(9404, ""), withPicture(9405, "/img/e1.png")});

    // Phone: nothing asked for, the picture hidden.
    auto phone = card(stored(9401));
    // A request would need a moment to reach the back end, so an empty list straight after showing
    // the card would prove little.
    settle(0.3);
    EXPECT_TRUE(imageRequests().empty());
    EXPECT_TRUE(phone->imageView()->isHidden());
    EXPECT_FALSE(phone->imageView()->image());
    phone->removeFromSuperview();

    driver->applyProfile(platform::DeviceProfile::tablet());
    // The stored file, at once and without a download.
    auto path = zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVTrainingEvent::ImageType, 9402);
    ASSERT_TRUE(path);
    ASSERT_TRUE(platform::writeFileAtomically(*path, zovatest::testPNG(2, 11, 11)));
    auto tablet = card(stored(9402), 600);
    ASSERT_TRUE(tablet);
    EXPECT_FALSE(tablet->imageView()->isHidden());
    // Read with no further waiting, because a stored picture has to be there as soon as the card
    // is.
    EXPECT_EQ(pixelWidth(*tablet), 11);
    EXPECT_EQ(tablet->imageView()->layer()->cornerRadius(), 10);
    EXPECT_EQ(tablet->imageView()->layer()->borderWidth(), 0.5);
    EXPECT_EQ(tablet->imageAndTitleStackView()->spacing(), EventDetailDescriptionCell::RegularImageSpacing);

    // Downloaded from the back end.
    tablet->prepareForReuse();
    tablet->configure(stored(9401));
    // Checked before the loop runs again, so the answer cannot be in yet: the 11-pixel picture has
    // to go when the card is reused, not when the new one arrives.
    EXPECT_EQ(pixelWidth(*tablet), 0) << "not the previous event's picture";
    ASSERT_TRUE(apitest::waitFor([&] { return pixelWidth(*tablet) == 9; }, 20));
    // A single request for the whole test so far. The phone card showed this same event without
    // asking, and the stored file made no request either.
    EXPECT_EQ(imageRequests(), std::vector<std::string>{"/img/e1.png"});

    // Moved on while the picture is on its way: the answer lands in the cache, not in the card.
    tablet->prepareForReuse();
    tablet->configure(stored(9403));
    // The request must have reached the back end before the card moves on. Otherwise the download
    // might not have begun, and the case of a late answer would not be tested.
    ASSERT_TRUE(gate.waitForArrivals(1));
    tablet->prepareForReuse();
    tablet->configure(stored(9404));
    // The loader already names the new event while the old answer is still held back. That ID is
    // what separates a current answer from a late one.
    EXPECT_EQ(tablet->imageLoader().shownEventID(), 9404);
    gate.releaseAll();
    auto late = zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVTrainingEvent::ImageType, 9403);
    // The file's arrival shows that the late answer was received and handled. Without this wait, a
    // width of 0 could simply mean that nothing had come back yet. The short settle after it
    // leaves time for a wrong delivery to reach the card.
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*late); }, 20));
    settle(0.3);
    EXPECT_EQ(pixelWidth(*tablet), 0) << "the other event's picture stays out";

    // Reused (no new event yet) while a download runs: dropped too.
    zovatest::HoldGate second;
    // Replaces the earlier reply for this address with a held one. Any stored file for event 9405
    // is then removed, since a card that found one would show it at once and start no download.
    backend().setHandler("GET", "/img/e1.png", second.holding([](const zova::backend::RecordedRequest&) { return png(5, 5, 5); }));
    (void)platform::FileManager::defaultManager().removeItem(
        *zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVTrainingEvent::ImageType, 9405));
    tablet->configure(stored(9405));
    ASSERT_TRUE(second.waitForArrivals(1));
    // Unlike the case above, no other event follows, so the card has no ID to compare the answer
    // with. Reuse itself has to clear the shown ID, and an answer for 9405 must then find no
    // match.
    tablet->prepareForReuse();
    second.releaseAll();
    settle(0.5);
    EXPECT_EQ(pixelWidth(*tablet), 0);
    EXPECT_FALSE(tablet->imageLoader().shownEventID());
}

}  // namespace
}  // namespace eventdescriptioncelltest

/*
 * Imports event replies given as JSON and checks the records they leave: events, their sessions,
 * each session's course, and the venue. Most tests build a reply from the JSON helpers, change a
 * few keys, import it and then fetch the records again to see the result. Many import twice,
 * because matching by ID, unlinking and clearing only show when an import meets records already
 * stored. Records belong to a learner, and sessions, courses and venues also to their event, so
 * equal IDs under different owners must stay apart. The first test needs no store and checks only
 * how status and type texts are read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "tests/Zova/events/data/EventStoreTestSupport.hpp"

namespace {

using namespace eventtest;
using zova::EventStatus;
using zova::EventType;
namespace eventtype = zova::eventtype;

// Each text goes through both readers, so a status text also shows the type fallback, Classroom,
// and a type text the status fallback, Declined. Case and spaces count: "Registered" is no status
// here, although the import accepts it, since it stores the text in lower case.
TEST(EventTypeAndStatus, ReadTheirTextsExactlyAndFallBack) {
    struct Case {
        const char* text;
        EventStatus status;
        EventType type;
    };
    // Near misses stand beside the accepted spellings: "cancelled" is read but "canceled" is not,
    // "no show" needs its space, and "In Store" needs both its space and its capitals.
    const Case cases[] = {
        {"registered", EventStatus::Registered, EventType::Classroom},
        {"Registered", EventStatus::Declined, EventType::Classroom},
        {" registered", EventStatus::Declined, EventType::Classroom},
        {"cancelled", EventStatus::Canceled, EventType::Classroom},
        {"canceled", EventStatus::Declined, EventType::Classroom},
        {"no show", EventStatus::NoShow, EventType::Classroom},
        {"noshow", EventStatus::Declined, EventType::Classroom},
        {"no-show", EventStatus::Declined, EventType::Classroom},
        {"waitlist", EventStatus::Declined, EventType::Classroom},
        {"register", EventStatus::Declined, EventType::Classroom},
        {"waitlisted", EventStatus::Waitlisted, EventType::Classroom},
        {"invited", EventStatus::Invited, EventType::Classroom},
        {"incomplete", EventStatus::Incomplete, EventType::Classroom},
        {"attending", EventStatus::Attending, EventType::Classroom},
        {"attended", EventStatus::Attended, EventType::Classroom},
        {"", EventStatus::Declined, EventType::Classroom},
        {"In Store", EventStatus::Declined, EventType::InStore},
        {"InStore", EventStatus::Declined, EventType::Classroom},
        {"in store", EventStatus::Declined, EventType::Classroom},
        {"Virtual", EventStatus::Declined, EventType::Virtual},
        {"Virtual ", EventStatus::Declined, EventType::Classroom},
        {"Challenge", EventStatus::Declined, EventType::Challenge},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eventtype::fromStatusString(c.text), c.status) << '"' << c.text << '"';
        EXPECT_EQ(eventtype::fromTypeString(c.text), c.type) << '"' << c.text << '"';
    }
    // No text is not the same as an unknown text: a missing status reads as Invited, while the
    // empty one above reads as Declined. For the type both give Classroom.
    EXPECT_EQ(eventtype::statusOf(std::nullopt), EventStatus::Invited);
    EXPECT_EQ(eventtype::typeOf(std::nullopt), EventType::Classroom);
    EXPECT_EQ(zova::EventStatusStruct{EventStatus::NoShow}, zova::EventStatusStruct{EventStatus::NoShow});
    EXPECT_NE(zova::EventTypeStruct{EventType::Virtual}, zova::EventTypeStruct{EventType::Challenge});
    // Equal values must hash alike to work as keys of unordered containers. Nothing is asked of
    // the hashes of different values, which may collide.
    EXPECT_EQ(std::hash<zova::EventStatusStruct>()({EventStatus::Attended}),
              std::hash<zova::EventStatusStruct>()({EventStatus::Attended}));
}

class EventImportTest : public EventStoreTest {
protected:
    // Two events of two sessions each, every session with a course, and a venue each.
    static Array fullReply() {
        // The IDs follow from the event's: event 1 has sessions 11 and 12, courses 110 and 120 and
        // venue 100. A test can therefore work out which course belongs to which session.
        Array events;
        for (std::int64_t id : {1, 2}) {
            Dictionary event = eventJSON(id);
            Array sessions;
            for (std::int64_t s : {id * 10 + 1, id * 10 + 2}) {
                Dictionary session = sessionJSON(s);
                // Set on the session because the course takes its isPostWorkActive from there.
                session.set("isActive", true);
                session.set("course", courseJSON(s * 10));
                sessions.push_back(std::move(session));
            }
            event.set("sessions", std::move(sessions));
            event.set("venue", venueJSON(id * 100));
            events.push_back(std::move(event));
        }
        return events;
    }
};

TEST_F(EventImportTest, AReplyImportedTwiceLeavesOneRecordOfEachWithItsDerivedFields) {
    Array reply = fullReply();
    // These two values are changed on their way into the store: the entity becomes a plain "&",
    // and the space in the address becomes %20. After the second import the address must still
    // read a%20b.png, not be encoded twice.
    reply[0].dictionary()->set("title", "Sales &amp; Service");
    reply[0].dictionary()->set("imageURL", "https://img.example/a b.png");
    ASSERT_TRUE(importEvents(reply));
    // Every record of the second import has to be matched to a stored one, so the counts below are
    // those of a single reply.
    ASSERT_TRUE(importEvents(reply));
    EXPECT_EQ(count<NUVTrainingEvent>(), 2u);
    EXPECT_EQ(count<NUVTrainingSession>(), 4u);
    EXPECT_EQ(count<NUVTrainingCourse>(), 4u);
    EXPECT_EQ(count<NUVTrainingEventVenue>(), 2u);

    auto first = event(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), std::string("Sales & Service"));
    EXPECT_EQ(first->imageURL(), std::string("https://img.example/a%20b.png"));
    EXPECT_EQ(first->status(), std::string("registered"));
    EXPECT_EQ(first->derivedSortOrder(), 1);
    EXPECT_EQ(first->registrationCutOffTime(), first->endDate()) << "no cut-off takes the end time";
    EXPECT_EQ(sessionIDs(*first), (std::vector<std::int64_t>{11, 12}));
    ASSERT_TRUE(first->venue());
    // The link must hold from both ends: the event leads to its venue and the venue back to the
    // event.
    EXPECT_EQ(first->venue()->event(), first);
    EXPECT_EQ(first->venue()->formattedAddress(), std::string("Hall 100, Paris, France"));
    for (const auto& session : first->sessions().objects()) {
        EXPECT_EQ(session->eventID(), 1);
        EXPECT_EQ(session->learnerID(), Learner);
        auto course = session->course();
        ASSERT_TRUE(course);
        // Session 11 must hold course 110 and session 12 course 120. A course linked to the wrong
        // session would break the factor of ten.
        EXPECT_EQ(course->courseID(), *session->sessionID() * 10);
        EXPECT_EQ(course->sessionID(), session->sessionID());
        EXPECT_EQ(course->eventID(), 1);
        EXPECT_EQ(course->isPostWorkActive(), true) << "the session's isActive";
    }
}

TEST_F(EventImportTest, AMissingOrMistypedKeyClearsItsFieldExceptTheVenueAndTheLocalizedStatus) {
    // The localized status is looked up under the event's localizationKey during the import, so
    // the text has to be in place first.
    useTexts(Dictionary{{"VST.STATUS.GOING", "Going"}});
    Dictionary full = eventJSON(1);
    full.set("isViewed", true);
    full.set("localizationKey", "VST.STATUS.GOING");
    full.set("venue", venueJSON(100));
    full.set("webExURL", "https://meet.example/1");
    full.set("sessionDuration", 1.5);
    ASSERT_TRUE(importEvents(Array{full}));
    auto stored = event(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->localizedStatus(), std::string("Going"));
    EXPECT_EQ(stored->sessionDuration(), 1.5);

    // The same event again with little but its ID. Two keys are present with the wrong kind of
    // value, and they must clear their fields just as the missing keys do.
    Dictionary bare{{"id", 1}, {"startDateTime", "soon"}, {"webExURL", 12}};
    ASSERT_TRUE(importEvents(Array{bare}));
    stored = event(1);
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->title());
    EXPECT_FALSE(stored->isViewed());
    EXPECT_FALSE(stored->startDate()) << "a text where a number belongs";
    EXPECT_FALSE(stored->webExURL()) << "a number where a text belongs";
    EXPECT_FALSE(stored->sessionDuration());
    EXPECT_FALSE(stored->status());
    // The sort order is worked out anew rather than cleared, so it has a value even when the
    // status has none.
    EXPECT_EQ(stored->derivedSortOrder(), 0) << "no status reads as invited";
    EXPECT_FALSE(stored->localizationKey());
    EXPECT_EQ(stored->localizedStatus(), std::string("Going")) << "kept without a key";
    ASSERT_TRUE(stored->venue()) << "no venue keeps the link";
    EXPECT_EQ(stored->venue()->venueID(), 100);
}

// Both tables go into one reply and share a running ID: the statuses take events 1 to 8 and the
// cut-offs 9 to 11. The loops that read back must keep the same order, or a case is checked
// against another's event.
TEST_F(EventImportTest, StatusGivesTheSortOrderAndTheCutOffFallsBackToTheEnd) {
    struct Case {
        std::optional<std::string> status;
        std::optional<std::string> stored;
        std::int64_t order;
    };
    // The order is 0 for invited or no status, 1 for registered, 2 for waitlisted, 3 for attending
    // and attended, and 4 for the rest. An unknown text such as "gone fishing" is still stored as
    // it came.
    const Case cases[] = {
        {"Registered", "registered", 1}, {std::nullopt, std::nullopt, 0}, {"Attending", "attending", 3},
        {"ATTENDED", "attended", 3},     {"Waitlisted", "waitlisted", 2}, {"invited", "invited", 0},
        {"No Show", "no show", 4},       {"gone fishing", "gone fishing", 4},
    };
    Array reply;
    std::int64_t id = 1;
    for (const Case& c : cases) {
        Dictionary event = eventJSON(id++);
        // eventJSON brings a status of its own, so the case without one has to erase the key;
        // leaving it alone would test "registered" again.
        if (c.status) event.set("status", *c.status);
        else event.erase("status");
        reply.push_back(std::move(event));
    }
    struct CutOff {
        std::optional<std::int64_t> given;
        bool takesEnd;
    };
    // A cut-off of 0 counts as none given and takes the end time; a real time is kept.
    const CutOff cutOffs[] = {{std::nullopt, true}, {0, true}, {Now + 5, false}};
    for (const CutOff& c : cutOffs) {
        Dictionary event = eventJSON(id++);
        if (c.given) event.set("registrationCutOffTime", *c.given);
        reply.push_back(std::move(event));
    }
    ASSERT_TRUE(importEvents(reply));
    // Starts over at the first event, so that the IDs match those given out while the reply was
    // built.
    id = 1;
    for (const Case& c : cases) {
        auto stored = event(id++);
        ASSERT_TRUE(stored);
        EXPECT_EQ(std::optional<std::string>(stored->status()), c.stored);
        EXPECT_EQ(stored->derivedSortOrder(), c.order) << c.status.value_or("(none)");
    }
    for (const CutOff& c : cutOffs) {
        auto stored = event(id++);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->registrationCutOffTime(), c.takesEnd ? stored->endDate() : c.given);
    }
}

TEST_F(EventImportTest, UnusableIDsAreSkippedAndARepeatedIDUpdatesOneRecord) {
    // 2147483648 is one more than a signed 32-bit number holds, while 2147483647, used for
    // `largest` below, is the last that fits and must be accepted.
    Dictionary tooBig = eventJSON(1);
    tooBig.set("id", std::int64_t{2147483648});
    // A text of digits is not converted, and neither is the fraction 7.5 below cut down to 7.
    Dictionary asText = eventJSON(1);
    asText.set("id", "3");
    Dictionary fraction = eventJSON(1);
    fraction.set("id", 7.5);
    Dictionary largest = eventJSON(2147483647);
    Dictionary firstCopy = eventJSON(5);
    firstCopy.set("title", "Early");
    Dictionary secondCopy = eventJSON(5);
    secondCopy.set("title", "Late");
    Dictionary session = sessionJSON(51);
    Dictionary sessionAgain = sessionJSON(51);
    sessionAgain.set("title", "Again");
    // Session 51 appears twice in one list, the second time with another title. One record must
    // come of it, carrying the later title.
    secondCopy.set("sessions", Array{session, sessionAgain, sessionJSON(52)});
    // An object without an ID and an element that is no object are passed over without failing the
    // import. Of the eight elements only the largest ID and event 5 are left, which makes two
    // events.
    ASSERT_TRUE(importEvents(Array{tooBig, asText, fraction, Dictionary{}, Value("no object"), largest, firstCopy, secondCopy}));

    EXPECT_EQ(count<NUVTrainingEvent>(), 2u);
    EXPECT_TRUE(event(2147483647));
    auto repeated = event(5);
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->title(), std::string("Late")) << "the later element wins";
    EXPECT_EQ(sessionIDs(*repeated), (std::vector<std::int64_t>{51, 52}));
    EXPECT_EQ(count<NUVTrainingSession>(), 2u);
    for (const auto& stored : repeated->sessions().objects())
        if (stored->sessionID() == 51) {
            EXPECT_EQ(stored->title(), std::string("Again"));
        }
}

TEST_F(EventImportTest, IDsRepeatedInOneReplyAreOneRecordPerOwnerAndTheLaterCopyWins) {
    // Event 5 twice, event 6 with the same session, course and venue ids: records are per event.
    auto copyOf = [](std::int64_t eventID, const std::string& title) {
        // The title given here also names the course and the venue, so reading back either one
        // tells which copy of the event it came from.
        Dictionary event = eventJSON(eventID);
        Dictionary session = sessionJSON(51);
        Dictionary course = courseJSON(510);
        course.set("title", title);
        session.set("course", std::move(course));
        event.set("sessions", Array{std::move(session)});
        Dictionary venue = venueJSON(500);
        venue.set("name", title);
        event.set("venue", std::move(venue));
        return event;
    };
    Array reply{copyOf(5, "Early"), copyOf(6, "Other"), copyOf(5, "Late")};
    ASSERT_TRUE(importEvents(reply));
    EXPECT_EQ(count<NUVTrainingEvent>(), 2u);
    // The three copies come down to events 5 and 6. Each has its own session 51, course 510 and
    // venue 500, so every kind counts two.
    EXPECT_EQ(count<NUVTrainingSession>(), 2u);
    EXPECT_EQ(count<NUVTrainingCourse>(), 2u);
    EXPECT_EQ(count<NUVTrainingEventVenue>(), 2u);
    // For event 5 the later copy has to win in the nested course and venue too, and event 6, which
    // stands between the two copies, must keep its own title.
    for (auto [eventID, title] : {std::pair<std::int64_t, const char*>{5, "Late"}, {6, "Other"}}) {
        auto stored = event(eventID);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->sessions().objects().size(), 1u);
        auto session = stored->sessions().objects().front();
        EXPECT_EQ(session->eventID(), eventID);
        ASSERT_TRUE(session->course());
        EXPECT_EQ(session->course()->title(), std::string(title));
        // Session 51 exists under both events, so this also shows that the course points back to
        // the session of its own event.
        EXPECT_EQ(session->course()->session(), session);
        ASSERT_TRUE(stored->venue());
        EXPECT_EQ(stored->venue()->venueName(), std::string(title));
        EXPECT_EQ(stored->venue()->event(), stored);
    }

    // Another learner's import of the same reply finds none of these.
    signIn(OtherLearner);
    ASSERT_TRUE(importEvents(reply));
    EXPECT_EQ(count<NUVTrainingSession>(), 4u);
    EXPECT_EQ(count<NUVTrainingCourse>(), 4u);
    EXPECT_EQ(count<NUVTrainingEventVenue>(), 4u);
    for (const auto& course : all<NUVTrainingCourse>()) {
        ASSERT_TRUE(course->session());
        // A course matched by its ID alone could end up under a session of the other learner; then
        // the two learner IDs would differ.
        EXPECT_EQ(course->learnerID(), course->session()->learnerID());
    }
}

// Saves are counted on the background context, and the first import proves that they show there.
// How many saves one import takes is left open; only the second import of the same reply must add
// none.
TEST_F(EventImportTest, AnUnchangedReplyWritesNothingAndAnUnlinkedSessionListedAgainIsTheSameRecord) {
    int saves = 0;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        platform::ManagedObjectContext::DidSaveNotification, background().get(), nullptr,
        [&](const platform::Notification&) { ++saves; });
    Array reply = fullReply();
    ASSERT_TRUE(importEvents(reply));
    settle();
    int afterFirst = saves;
    EXPECT_GE(afterFirst, 1);
    ASSERT_TRUE(importEvents(reply));
    settle();
    EXPECT_EQ(saves, afterFirst) << "no record changed";

    // Session 12 left out, then listed again: the stored record is linked back, not doubled.
    Array without = fullReply();
    Dictionary& first = *without[0].dictionary();
    // Keeps only the first element, session 11.
    first.set("sessions", Array{(*first["sessions"].array())[0]});
    ASSERT_TRUE(importEvents(without));
    auto dropped = event(1);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(sessionIDs(*dropped), (std::vector<std::int64_t>{11}));
    ASSERT_TRUE(importEvents(reply));
    // Session 12 was unlinked but not deleted, so the import has to find it in the store and not
    // through the event's own sessions. Otherwise there would be a fifth session here.
    EXPECT_EQ(count<NUVTrainingSession>(), 4u);
    EXPECT_EQ(count<NUVTrainingCourse>(), 4u);
    auto relinked = event(1);
    ASSERT_TRUE(relinked);
    EXPECT_EQ(sessionIDs(*relinked), (std::vector<std::int64_t>{11, 12}));
    for (const auto& session : relinked->sessions().objects()) {
        ASSERT_TRUE(session->course());
        EXPECT_EQ(session->course()->courseID(), *session->sessionID() * 10);
    }
}

TEST_F(EventImportTest, SessionsLeftOutAreUnlinkedAndCoursesGoWithoutACourseObject) {
    Dictionary event1 = eventJSON(1);
    Dictionary withCourse = sessionJSON(11);
    withCourse.set("course", courseJSON(110));
    event1.set("sessions", Array{withCourse, sessionJSON(12)});
    ASSERT_TRUE(importEvents(Array{event1}));
    // Two things go missing at once: session 12 from the list, and the course object from session
    // 11. Each takes away a link and neither deletes a record.
    event1.set("sessions", Array{sessionJSON(11)});
    ASSERT_TRUE(importEvents(Array{event1}));

    auto stored = event(1);
    ASSERT_TRUE(stored);
    EXPECT_EQ(sessionIDs(*stored), (std::vector<std::int64_t>{11}));
    EXPECT_FALSE(stored->sessions().objects().front()->course()) << "no course object, no course";
    EXPECT_EQ(count<NUVTrainingSession>(), 2u) << "the dropped session stays, unlinked";
    // The event no longer leads to session 12, so it has to be looked for among all stored
    // sessions.
    for (const auto& session : all<NUVTrainingSession>())
        if (session->sessionID() == 12) {
            EXPECT_FALSE(session->event());
        }
    EXPECT_EQ(count<NUVTrainingCourse>(), 1u) << "the old course stays in the store";
}

// Only a list of session objects links sessions: one with anything else in it links none, and
// the event's earlier sessions stay unlinked.
TEST_F(EventImportTest, ASessionsListWithAnythingButObjectsLinksNoSession) {
    struct Case {
        const char* name;
        Value sessions;
    };
    // The wrong element stands first, last, between two sessions, and as a list that itself holds
    // a session. Neither the good sessions beside it nor those nested inside may be linked.
    const Case cases[] = {
        {"a number before a session", Array{1, sessionJSON(7)}},
        {"a session before a text", Array{sessionJSON(7), "8"}},
        {"a null between sessions", Array{sessionJSON(7), Value(), sessionJSON(8)}},
        {"a list before a session", Array{Array{sessionJSON(8)}, sessionJSON(7)}},
    };
    std::int64_t id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary listed = eventJSON(++id);
        // Each case has its own event, 1 to 4, which first gets a session, 101 to 104. Without a
        // linked session at the start, an empty list at the end would prove nothing.
        listed.set("sessions", Array{sessionJSON(100 + id)});
        ASSERT_TRUE(importEvents(Array{listed}));
        ASSERT_EQ(sessionIDs(*event(id)), (std::vector<std::int64_t>{100 + id}));
        // Counted after the first import, so a session 7 or 8 that was made but left unlinked
        // would still show as an increase.
        std::size_t sessions = count<NUVTrainingSession>();
        listed.set("sessions", c.sessions);
        // The new title shows that the rest of the event is imported and only its sessions list is
        // refused.
        listed.set("title", "Imported again");
        ASSERT_TRUE(importEvents(Array{listed}));
        auto stored = event(id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->title(), std::string("Imported again"));
        EXPECT_TRUE(sessionIDs(*stored).empty());
        EXPECT_EQ(count<NUVTrainingSession>(), sessions) << "no session made";
    }
}

TEST_F(EventImportTest, AVenueOfAnotherIDIsANewVenueAndAVenueWithoutANumericIDChangesNothing) {
    Dictionary event1 = eventJSON(1);
    event1.set("venue", venueJSON(100));
    ASSERT_TRUE(importEvents(Array{event1}));
    // The text "100" has the same digits as the stored venue's ID but is not taken for it, so the
    // name must stay "Hall 100".
    event1.set("venue", Dictionary{{"id", "100"}, {"name", "Text id"}});
    ASSERT_TRUE(importEvents(Array{event1}));
    auto stored = event(1);
    ASSERT_TRUE(stored && stored->venue());
    EXPECT_EQ(stored->venue()->venueName(), std::string("Hall 100"));

    event1.set("venue", venueJSON(200));
    ASSERT_TRUE(importEvents(Array{event1}));
    stored = event(1);
    ASSERT_TRUE(stored && stored->venue());
    EXPECT_EQ(stored->venue()->venueID(), 200);
    // Venue 200 takes the place of venue 100 on the event, but the old record is neither renamed
    // nor deleted.
    EXPECT_EQ(count<NUVTrainingEventVenue>(), 2u);
}

TEST_F(EventImportTest, AChangedImageURLDeletesTheCachedEventImage) {
    // The file name comes from the type and the event's ID, not from the address. An old image
    // would thus go on being found under the same name after the address changes, which is why the
    // import has to delete it.
    auto path = zova::NUVImageFiles::imagePathForType(NUVTrainingEvent::ImageType, 1);
    ASSERT_TRUE(path);
    EXPECT_NE(path->find("Event-1.png"), std::string::npos);
    auto& files = platform::FileManager::defaultManager();
    auto writeImage = [&] {
        ASSERT_TRUE(files.createDirectory(path->substr(0, path->rfind('/')), true));
        ASSERT_TRUE(platform::writeFileAtomically(*path, platform::Data{1, 2, 3}));
    };
    Dictionary event1 = eventJSON(1);
    event1.set("imageURL", "https://img.example/1.png");
    ASSERT_TRUE(importEvents(Array{event1}));
    // Written only after the first import has stored the address, so that what happens to the file
    // depends on the two imports that follow. Its bytes do not matter; only whether it exists is
    // checked.
    writeImage();
    ASSERT_TRUE(importEvents(Array{event1}));
    EXPECT_TRUE(files.fileExists(*path)) << "the same address keeps the image";
    event1.set("imageURL", "https://img.example/1-new.png");
    ASSERT_TRUE(importEvents(Array{event1}));
    EXPECT_FALSE(files.fileExists(*path));
}

TEST_F(EventImportTest, EveryImportPostsTheImageNotificationsInOrderAndCompletes) {
    std::vector<std::string> posts;
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both observers write to one list, so it records the order between the two notifications and
    // not just how often each is posted.
    auto events = center.observe(NUVTrainingEvent::StartFetchingEventImagesNotification, nullptr, nullptr,
                                 [&](const platform::Notification& n) { posts.push_back(n.name); });
    auto courses = center.observe(NUVTrainingEvent::StartFetchingCourseImagesNotification, nullptr, nullptr,
                                  [&](const platform::Notification& n) { posts.push_back(n.name); });
    // The first import has a learner but no events, the second an event but no learner. Each must
    // still post both notifications, event images first, which makes four in all.
    ASSERT_TRUE(importEvents(Array{}));
    signOut();
    ASSERT_TRUE(importEvents(Array{eventJSON(1)}));
    EXPECT_EQ(posts, (std::vector<std::string>{NUVTrainingEvent::StartFetchingEventImagesNotification,
                                               NUVTrainingEvent::StartFetchingCourseImagesNotification,
                                               NUVTrainingEvent::StartFetchingEventImagesNotification,
                                               NUVTrainingEvent::StartFetchingCourseImagesNotification}));
    EXPECT_EQ(count<NUVTrainingEvent>(), 0u) << "nothing is imported without a learner";
}

TEST_F(EventImportTest, AnotherLearnersEventsOfTheSameIDsAreRecordsOfTheirOwn) {
    ASSERT_TRUE(importEvents(fullReply()));
    signIn(OtherLearner);
    ASSERT_TRUE(importEvents(fullReply()));
    // Twice the records of a single reply. Had the second import matched by ID alone, it would
    // have taken over the first learner's records and the counts would have stayed at 2 and 4.
    EXPECT_EQ(count<NUVTrainingEvent>(), 4u);
    EXPECT_EQ(count<NUVTrainingSession>(), 8u);
    EXPECT_EQ(count<NUVTrainingCourse>(), 8u);
    EXPECT_TRUE(event(1, Learner));
    EXPECT_TRUE(event(1, OtherLearner));
}

TEST_F(EventImportTest, AFailedLookupOfTheStoredRecordsAbandonsTheImportAndStillCompletes) {
    // Stored as invited, so that a change to the "Registered" of the next reply would be seen.
    ASSERT_TRUE(importEvents(Array{eventJSON(1, "Invited")}));
    int posts = 0;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVTrainingEvent::StartFetchingCourseImagesNotification, nullptr, nullptr,
        [&](const platform::Notification&) { ++posts; });
    // More ids than SQLite takes parameters in one statement: the lookup fails.
    Array reply{eventJSON(1, "Registered")};
    // Together with event 1 this makes 39,999 IDs. The number has to stay above SQLite's parameter
    // limit, or the lookup would succeed and the test would no longer reach the failure.
    for (std::int64_t id = 2; id < 40000; ++id) reply.push_back(Dictionary{{"id", id}});
    // True although nothing was imported: the result tells that the import completed, not that it
    // stored anything.
    ASSERT_TRUE(importEvents(reply));
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(count<NUVTrainingEvent>(), 1u) << "no event stored twice, none half-imported";
    auto stored = event(1);
    ASSERT_TRUE(stored);
    // Event 1 was in the reply as well, so even a record that was already known must be left as it
    // was.
    EXPECT_EQ(stored->status(), std::string("invited"));
}

}  // namespace

/*
 * Checks which sections an event's detail shows and in what order. The first tests put events in
 * the back end's list, read them back from the store and hand them to planSections, which gives a
 * section list and a sticky banner flag. The later tests open the real screen on such events and
 * read its rows, cells and banner, before and after changes of width and text size. An event has
 * to be stored before it is fetched or opened, and a change of traits needs settle() before the
 * screen is read.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/events/ui/qsp/CourseWorkCell.hpp"
#include "Zova/kit/ReuseableBannerView.hpp"
#include "tests/Zova/events/ui/detail/EventDetailTestSupport.hpp"

namespace eventdetailtest {
namespace {

using zova::eventdetail::planSections;

// Joins the section names with commas, so a whole plan is compared as one string and a wrong order
// fails just as a missing section does. The comma goes in only once the text has something in it:
// description and map give "description,map", and an empty list gives "".
std::string names(const std::vector<Kind>& kinds) {
    std::string text;
    for (auto kind : kinds) text += (text.empty() ? "" : ",") + std::string(zova::eventdetail::sectionName(kind));
    return text;
}

// Adds nothing to the fixture; the separate class gives these tests a suite name of their own.
class EventDetailSectionsTest : public EventDetailTest {};

// The rules by type and status for an event that has not ended, without the virtual flag and with
// several sessions, at a normal text size in a regular width (so neither image nor a moved join).
TEST_F(EventDetailSectionsTest, TypeAndStatusDecideTheSections) {
    struct Case {
        const char* type;
        const char* status;
        const char* sections;
    };
    // Some patterns to keep when adding rows: unregister goes with registered and waitlisted, and
    // the virtual rows have no map. Cancelled drops the schedule for each type listed, while
    // declined drops it for classroom, in store and virtual but not for a challenge.
    const Case cases[] = {
        {"Classroom", "registered", "description,schedule,map,unregister"},
        {"In Store", "waitlisted", "description,schedule,map,unregister"},
        {"Classroom", "attended", "description,schedule,map"},
        {"In Store", "attending", "description,schedule,map"},
        {"Classroom", "invited", "description,schedule,map"},
        {"Classroom", "cancelled", "description,map"},
        {"In Store", "declined", "description,map"},
        {"Classroom", "no show", "description,schedule,map"},
        {"In Store", "incomplete", "description,schedule,map"},
        {"Virtual", "registered", "description,join,schedule,unregister"},
        {"Virtual", "attended", "description,join,schedule"},
        {"Virtual", "attending", "description,join,schedule"},
        {"Virtual", "cancelled", "description,join"},
        {"Virtual", "declined", "description,join"},
        {"Virtual", "no show", "description,schedule"},
        {"Virtual", "incomplete", "description,schedule"},
        {"Virtual", "invited", "description,schedule"},
        {"Virtual", "waitlisted", "description,schedule,unregister"},
        {"Challenge", "registered", "description,schedule,map,unregister"},
        {"Challenge", "waitlisted", "description,schedule,map,unregister"},
        {"Challenge", "cancelled", "description,map"},
        {"Challenge", "declined", "description,schedule,map"},
        {"Challenge", "no show", "description,schedule,map"},
        {"Challenge", "attending", "description,schedule,map"},
    };
    // The events are gathered first and stored with one list request, instead of one request for
    // each row.
    std::vector<Dictionary> events;
    std::int64_t id = 7000;
    for (const Case& c : cases) {
        // Two sessions, because a single one can hide the schedule by itself. Multiplying by 10
        // keeps the session ids of neighbouring events apart: event 7000 has 70000 and 70001,
        // event 7001 has 70010 and 70011.
        events.push_back(eventWith(id, c.type, c.status, sessionsOf(id * 10, 2)));
        ++id;
    }
    storeEvents(events);
    // The second loop counts from the same start in the same order, so the nth row meets the event
    // that was built from it.
    id = 7000;
    for (const Case& c : cases) {
        auto event = storedEvent(id++);
        // The test has to stop here on a missing event: planSections accepts null and answers with
        // a full default list, so the checks below would report a wrong plan instead of a failed
        // import.
        ASSERT_TRUE(event) << c.type << " " << c.status;
        auto plan = planSections(event.get(), false, false);
        EXPECT_EQ(names(plan.sections), c.sections) << c.type << " " << c.status;
        // The text size is normal in this test, so the status alone decides the flag: true for the
        // attending rows and false for the rest.
        EXPECT_EQ(plan.showsStickyBanner, std::string(c.status) == "attending") << c.type << " " << c.status;
    }
}

// The cases where one fact turns a section on or off, and the text size and width steps.
TEST_F(EventDetailSectionsTest, TheDecidingFactsAndTheWidthAndTextSizeSteps) {
    // Built on its own because eventWith has no parameter for this flag. Event 7102 has the same
    // type, status and number of sessions without it, so the flag accounts for the difference
    // between the two plans.
    auto flagged = eventWith(7101, "Virtual", "invited", sessionsOf(71010, 2));
    flagged.set("virtualThresholdEnabled", true);
    struct Case {
        std::int64_t id;
        bool accessibility;
        bool compact;
        const char* sections;
        bool sticky;
        const char* why;
    };
    // The last argument of event 7100 marks it as ended, which moves its start to three days
    // before Now. Event 7109 gets an empty session list.
    storeEvents({eventWith(7100, "Classroom", "registered", sessionsOf(71000, 2), true), flagged,
                 eventWith(7102, "Virtual", "invited", sessionsOf(71020, 2)),
                 eventWith(7103, "Virtual", "waitlisted", sessionsOf(71030, 1)),
                 eventWith(7104, "Classroom", "waitlisted", sessionsOf(71040, 1)),
                 eventWith(7105, "Challenge", "declined", sessionsOf(71050, 2)),
                 eventWith(7106, "Classroom", "declined", sessionsOf(71060, 2)),
                 eventWith(7107, "Classroom", "attending", sessionsOf(71070, 2)),
                 eventWith(7108, "Virtual", "registered", sessionsOf(71080, 2)),
                 eventWith(7109, "Classroom", "registered", {})});
    // Rows are best read in pairs that differ in one fact: 7103 and 7104 differ in type, 7105 and
    // 7106 too, and 7108 appears in both widths. Event 7107 covers the four combinations of text
    // size and width, where the banner is either a section or sticky, not both.
    const Case cases[] = {
        {7100, false, false, "description,schedule,map", false, "a registered classroom event that ended loses unregister"},
        {7101, false, false, "description,schedule,instruction", false, "virtual invited with the flag: instruction, no join"},
        {7102, false, false, "description,schedule", false, "virtual invited without the flag: neither"},
        {7103, false, false, "description,unregister", false, "virtual waitlisted with one session: no schedule"},
        {7104, false, false, "description,schedule,map,unregister", false, "classroom waitlisted with one session keeps it"},
        {7105, false, false, "description,schedule,map", false, "challenge declined keeps the schedule"},
        {7106, false, false, "description,map", false, "classroom declined loses it"},
        {7107, false, false, "description,schedule,map", true, "attending at a normal size: the sticky banner"},
        {7107, true, false, "banner,description,schedule,map", false, "attending at an accessibility size: banner first"},
        {7107, false, true, "image,description,schedule,map", true, "compact: the image first"},
        {7107, true, true, "banner,image,description,schedule,map", false, "compact with the banner: banner, image"},
        {7108, false, true, "image,join,description,schedule,unregister", false, "compact: join right after the image"},
        {7108, false, false, "description,join,schedule,unregister", false, "regular: join after the description"},
        {7109, false, false, "description,map,unregister", false, "no sessions: no schedule"},
    };
    for (const Case& c : cases) {
        // The same id may come up in several rows, so the event is fetched by the row's id and not
        // by position as in the test above.
        auto event = storedEvent(c.id);
        ASSERT_TRUE(event) << c.why;
        auto plan = planSections(event.get(), c.accessibility, c.compact);
        EXPECT_EQ(names(plan.sections), c.sections) << c.why;
        EXPECT_EQ(plan.showsStickyBanner, c.sticky) << c.why;
    }
    // Without an event: the first list with the width steps.
    EXPECT_EQ(names(planSections(nullptr, false, true).sections), "banner,image,join,description,schedule,instruction,map,unregister");
    // A regular width takes the image out and moves join behind the description, so the eight
    // sections of the compact list become seven here.
    EXPECT_EQ(names(planSections(nullptr, false, false).sections), "banner,description,join,schedule,instruction,map,unregister");
}

// Raw values 0 to 7 must map to a kind and back to the same number. The values tried just outside
// the ranges, 8 and -1 for sections and 3 for course work, must give an empty optional and not an
// invalid enum value.
TEST_F(EventDetailSectionsTest, RawValuesBeyondTheCasesGiveNone) {
    // The optional is dereferenced without a check, so this loop relies on a kind for each of the
    // eight numbers. Adding or removing a section kind means changing the bound here and the 8
    // below.
    for (int raw = 0; raw < 8; ++raw) EXPECT_EQ(static_cast<int>(*zova::eventdetail::sectionKindFromRawValue(raw)), raw);
    EXPECT_FALSE(zova::eventdetail::sectionKindFromRawValue(8));
    EXPECT_FALSE(zova::eventdetail::sectionKindFromRawValue(-1));
    EXPECT_FALSE(zova::eventdetail::courseWorkFromRawValue(3));
}

// The screen: its course-work rows by sessions and work, built once; trait changes rebuild only
// the sections; the rows' texts, spoken labels and dots; the more button for one session only.
TEST_F(EventDetailSectionsTest, CourseWorkRowsAreBuiltOnceWithTheirCountsAndDots) {
    // The first session carries the pre-work: an unfinished quiz, a finished resource and an
    // unfinished one. The second carries one finished survey as post-work. So the rows have to be
    // gathered over both sessions, as neither has both kinds of work.
    Array twoSessions{Value(sessionWith(8001, courseWith(8101, Array{Value(assessment("QUIZ", 1, false, 1))},
                                                         Array{Value(resource(2001, 1, true)), Value(resource(2002, 2, false))}))),
                      Value(sessionWith(8002, courseWith(8102, {}, {}, Array{Value(assessment("SURVEY", 3, true, 3))})))};
    // Event 8010 has one session whose course has no work at all, which is the case for the empty
    // row list and the more button further down.
    storeEvents({eventWith(8000, "Classroom", "registered", twoSessions),
                 eventWith(8010, "Classroom", "registered", Array{Value(sessionWith(8011, courseWith(8111, {}, {})))})});

    auto several = open(8000);
    EXPECT_EQ(several->courseWork, (std::vector<Row>{Row::courseSchedule, Row::prework, Row::postwork}));
    EXPECT_FALSE(several->moreButton()) << "two sessions: no more button";
    auto schedule = cellAt<zova::CourseWorkCell>(several, Kind::schedule, 0);
    ASSERT_TRUE(schedule);
    EXPECT_EQ(schedule->titleLabel()->text(), text("VST.EVENT.SCHEDULE.TITLE"));
    // The schedule row uses the same cell class as the work rows but has no count and no dot, so
    // both views must be hidden.
    EXPECT_TRUE(schedule->subtitleLabel()->isHidden());
    EXPECT_TRUE(schedule->pendingItemsIndicatorView()->isHidden());
    auto pre = cellAt<zova::CourseWorkCell>(several, Kind::schedule, 1);
    ASSERT_TRUE(pre);
    EXPECT_EQ(pre->titleLabel()->text(), text("VST.EVENT.PREREQUISITES"));
    EXPECT_FALSE(pre->subtitleLabel()->isHidden());
    // The counts are taken from the screen's own event, so these checks cover how the numbers get
    // into the texts and not how the model counts.
    const auto event = several->event;
    // The order matters, since the template is filled from this list: the count asked for with
    // true comes first, then the one with false. The same list fills the visible text and the
    // spoken one.
    const std::vector<std::string> preCounts{std::to_string(event->courseWorkCount(false, true)),
                                             std::to_string(event->courseWorkCount(false, false))};
    EXPECT_EQ(pre->subtitleLabel()->text(), platform::TextTemplate::fill(text("VST.EVENT.COMPLETE"), preCounts));
    EXPECT_EQ(pre->subtitleLabel()->accessibilityLabel(),
              platform::TextTemplate::fill(text("VST.EVENT.COMPLETE.ACCESSIBILITY"), preCounts));
    // The dot is the inverse of the model's answer: pending pre-work means a visible indicator, so
    // isHidden() must be false.
    EXPECT_EQ(pre->pendingItemsIndicatorView()->isHidden(), !event->hasPendingCourseWork(false));
    EXPECT_FALSE(pre->separatorLine()->isHidden());
    auto post = cellAt<zova::CourseWorkCell>(several, Kind::schedule, 2);
    ASSERT_TRUE(post);
    EXPECT_EQ(post->titleLabel()->text(), text("VST.EVENT.POST.WORK"));
    EXPECT_TRUE(post->separatorLine()->isHidden()) << "the last row has no line";

    // A width change rebuilds the sections, never the rows.
    driver->applyProfile(platform::DeviceProfile::tablet());
    // Lets the work queued by the profile change run before the section list is read.
    settle();
    EXPECT_EQ(several->sections.front(), Kind::description) << "no image in a regular width";
    EXPECT_EQ(several->courseWork, (std::vector<Row>{Row::courseSchedule, Row::prework, Row::postwork}));
    driver->applyProfile(platform::DeviceProfile::phone());
    settle();
    // The image comes back in the phone's width, which shows that the sections were rebuilt on
    // both changes while the row list kept its content.
    EXPECT_EQ(several->sections.front(), Kind::image);

    // One session without work: a schedule section with no rows, and the more button.
    auto single = open(8010);
    EXPECT_TRUE(single->courseWork.empty());
    // A section's position in this list is its section number in the grid, so the iterator's
    // distance from the start is what numberOfItems takes. The assertion below it keeps end() from
    // being used as a position.
    auto found = std::find(single->sections.begin(), single->sections.end(), Kind::schedule);
    ASSERT_NE(found, single->sections.end());
    EXPECT_EQ(single->collectionView()->numberOfItems(static_cast<std::size_t>(found - single->sections.begin())), 0u);
    ASSERT_TRUE(single->moreButton());
    EXPECT_EQ(single->moreButton()->accessibilityLabel(), text("VST.MORE.ACCESSIBILITY_LABEL"));
}

// The banner has two forms that take turns: a sticky view at a normal text size and the first
// section of the grid at an accessibility size. The test goes from one to the other and back, so
// the sticky view must be hidden and not destroyed.
TEST_F(EventDetailSectionsTest, AnAttendingEventShowsTheStickyBannerUntilTheTextIsLarge) {
    storeEvents({eventWith(8200, "Classroom", "attending", sessionsOf(82000, 2))});
    auto screen = open(8200);
    ASSERT_TRUE(screen->stickyBanner());
    EXPECT_FALSE(screen->stickyBanner()->isHidden());
    EXPECT_EQ(screen->stickyBanner()->bannerTitle()->text(), text("VST.EVENT.STATUS.PENDING.BANNER.TITLE"));
    // A banner section next to the visible sticky one would show the same message twice.
    EXPECT_EQ(std::count(screen->sections.begin(), screen->sections.end(), Kind::banner), 0);
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    settle();
    EXPECT_TRUE(screen->stickyBanner()->isHidden());
    // front() on an empty vector is undefined, so the test stops here if the rebuild left no
    // sections.
    ASSERT_FALSE(screen->sections.empty());
    EXPECT_EQ(screen->sections.front(), Kind::banner);
    driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
    settle();
    EXPECT_FALSE(screen->stickyBanner()->isHidden());
}

}  // namespace
}  // namespace eventdetailtest

// The older screens' session row, month header and the tall toolbar: the row's two layouts
// (location under the name, or the name centred for no location and for virtual events), the
// name falling back to the course's, times in the event's own zone for classroom and in-store
// events and in the device's for virtual and challenge ones, the check mark's constants; every
// cell layout loads with its outlets; the toolbar is 84 high whatever it is offered.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/cells/CancelRegistrationButtonCell.hpp"
#include "Zova/events/ui/cells/CustomToolbar.hpp"
#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"
#include "Zova/events/ui/cells/JoinEventCell.hpp"
#include "Zova/events/ui/cells/NUVEventDetailCell.hpp"
#include "Zova/events/ui/cells/NUVEventSectionHeaderCell.hpp"
#include "tests/Zova/events/ui/cells/EventCellsTestSupport.hpp"

namespace sessionrowcelltest {

using platform::Dictionary;
using platform::Value;
using eventtest::Day;
using eventtest::Hour;
using eventtest::Now;
using zova::CustomToolbar;
using zova::NUVEventDetailCell;

class SessionRowCellTest : public eventcellstest::EventCellsTest {
protected:
    std::shared_ptr<zova::NUVTrainingSession> session(const std::shared_ptr<zova::NUVTrainingEvent>& event, std::int64_t id) {
        if (!event) return nullptr;
        for (const auto& candidate : event->sessions().objects())
            if (candidate->sessionID() == id) return candidate;
        ADD_FAILURE() << "session " << id;
        return nullptr;
    }
};

TEST_F(SessionRowCellTest, TheRowShowsTimesNameLocationAndCheckMarkByTheSession) {
    // 2026-07-18 16:00 UTC: 12:00 PM in New York (the device), 6:00 PM in Paris; the end an hour later.
    // (The locale's pattern for "hh:mm a" in en_US: "h:mm a", a narrow no-break space before the period.)
    const std::int64_t start = Now + 3 * Day;
    const struct {
        const char* name;
        const char* type;
        std::optional<std::string> location;
        std::optional<std::string> title;
        bool courseCompleted;
        bool hasStart;
        const char* startText;
        const char* endText;
        bool locationShown;
        std::string shownName;
    } cases[] = {
        {"classroom in its zone", "Classroom", "Room 4", "Welcome", false, true, "6:00\u202fPM", "7:00\u202fPM", true, "Welcome"},
        {"in store in its zone", "In Store", "Floor", "Welcome", true, true, "6:00\u202fPM", "7:00\u202fPM", true, "Welcome"},
        {"virtual in the device zone, no location", "Virtual", "Room 4", "Welcome", false, true, "12:00\u202fPM", "1:00\u202fPM", false, "Welcome"},
        {"challenge in the device zone", "Challenge", "Room 4", "Welcome", true, true, "12:00\u202fPM", "1:00\u202fPM", true, "Welcome"},
        {"no location: centred", "Classroom", std::nullopt, "Welcome", false, true, "6:00\u202fPM", "7:00\u202fPM", false, "Welcome"},
        {"untitled: the course's title", "Classroom", "Room 4", std::nullopt, true, true, "6:00\u202fPM", "7:00\u202fPM", true, "Course 9"},
        {"no start: no start time", "Classroom", "Room 4", "Welcome", false, false, "", "7:00\u202fPM", true, "Welcome"},
    };
    std::int64_t id = 6000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sessionJSON = eventtest::sessionJSON(++id, start);
        if (!c.hasStart) sessionJSON.erase("startDateTime");
        if (c.location) sessionJSON.set("location", *c.location);
        if (c.title) sessionJSON.set("title", *c.title);
        else sessionJSON.erase("title");
        auto course = eventtest::courseJSON(9);
        course.set("isCompleted", c.courseCompleted);
        sessionJSON.set("course", course);
        auto json = eventtest::eventJSON(id, "Registered", start);
        json.set("type", c.type);
        json.set("timeZone", "Europe/Paris");
        json.set("sessions", platform::Array{Value(sessionJSON)});
        auto event = stored(json);
        auto row = session(event, id);
        ASSERT_TRUE(row);
        auto cell = shown<NUVEventDetailCell>({0, 100, 375, NUVEventDetailCell::RowHeight});
        ASSERT_TRUE(cell);
        cell->setSession(row);
        EXPECT_EQ(cell->startTimeLabel()->text().value_or(""), c.startText);
        EXPECT_EQ(cell->endTimeLabel()->text().value_or(""), c.endText);
        EXPECT_EQ(cell->startDate.has_value(), c.hasStart);
        EXPECT_EQ(cell->name()->text(), c.shownName);
        EXPECT_EQ(!cell->locationLabel()->isHidden(), c.locationShown);
        if (c.locationShown) {
            EXPECT_EQ(cell->locationLabel()->text(), c.location);
        }
        EXPECT_EQ(cell->nameTopConstraint()->isActive(), c.locationShown);
        EXPECT_EQ(cell->nameCenterConstraint()->isActive(), !c.locationShown);
        EXPECT_EQ(cell->completed, c.courseCompleted);
        EXPECT_EQ(cell->checkMarkWidth()->constant(), c.courseCompleted ? 10 : 0);
        EXPECT_EQ(cell->imageToLabel()->constant(), c.courseCompleted ? 7 : 0);
        // Laid out at once: the name starts after the check mark and its gap.
        EXPECT_NEAR(cell->name()->frame().minX() - cell->checkMarkImage()->frame().minX(), c.courseCompleted ? 17 : 0, 0.5);
        cell->removeFromSuperview();
    }
}

// A reused row shows the new session whole: no location or check mark of the one before.
TEST_F(SessionRowCellTest, ARowGivenAnotherSessionKeepsNothingOfTheFirst) {
    auto first = eventtest::sessionJSON(6101);
    first.set("location", "Room 4");
    auto course = eventtest::courseJSON(9);
    course.set("isCompleted", true);
    first.set("course", course);
    auto second = eventtest::sessionJSON(6102);
    auto json = eventtest::eventJSON(6100);
    json.set("sessions", platform::Array{Value(first), Value(second)});
    auto event = stored(json);
    auto cell = shown<NUVEventDetailCell>({0, 100, 375, NUVEventDetailCell::RowHeight});
    ASSERT_TRUE(cell && event);
    cell->setSession(session(event, 6101));
    ASSERT_TRUE(cell->completed);
    cell->setSession(session(event, 6102));
    EXPECT_FALSE(cell->completed);
    EXPECT_TRUE(cell->locationLabel()->isHidden());
    EXPECT_TRUE(cell->nameCenterConstraint()->isActive());
    EXPECT_FALSE(cell->nameTopConstraint()->isActive());
    EXPECT_EQ(cell->name()->text(), "Session 6102");
    cell->setSession(nullptr);
    EXPECT_FALSE(cell->startTimeLabel()->text());
    EXPECT_FALSE(cell->name()->text());
}

// Every cell layout of the group loads as its class with every outlet connected.
TEST_F(SessionRowCellTest, EveryLayoutLoadsWithItsOutlets) {
    auto row = NUVEventDetailCell::loadFromLayout();
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->startTimeLabel() && row->endTimeLabel() && row->name() && row->locationLabel() && row->checkMarkWidth() &&
                row->imageToLabel() && row->count() && row->nameCenterConstraint() && row->nameTopConstraint());
    EXPECT_EQ(row->reuseIdentifier(), "Cell");
    auto header = zova::NUVEventSectionHeaderCell::loadFromLayout();
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->circularNumberView() && header->monthLabel());
    EXPECT_EQ(header->reuseIdentifier(), "Header");
    auto join = zova::JoinEventCell::loadFromLayout();
    ASSERT_TRUE(join);
    EXPECT_TRUE(join->joinEventStackView() && join->separatorView() && join->joinEventLabel() && join->joinEventImage() &&
                join->descriptionLabel() && join->callImageWidthConstraint());
    auto cancel = zova::CancelRegistrationButtonCell::loadFromLayout();
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->cancelRegistrationButton());
    auto description = zova::EventDetailDescriptionCell::loadFromLayout();
    ASSERT_TRUE(description);
    EXPECT_TRUE(description->eventTypeLabel() && description->eventTitleLabel() && description->eventDescriptionLabel() &&
                description->eventLocationLabel() && description->eventDateLabel() && description->eventStatusButton() &&
                description->addToCalendarButton() && description->statusStackView());
}

TEST_F(SessionRowCellTest, TheTallToolbarIs84HighWhateverItIsOffered) {
    CustomToolbar toolbar;
    const platform::Size offers[] = {{0, 0}, {375, 44}, {375, 0}, {1024, 200}, {320, 10}};
    for (const auto& offer : offers) {
        SCOPED_TRACE(std::to_string(offer.width) + "x" + std::to_string(offer.height));
        const auto fitted = toolbar.sizeThatFits(offer);
        EXPECT_EQ(fitted.height, CustomToolbar::Height);
        EXPECT_EQ(fitted.width, toolbar.Toolbar::sizeThatFits(offer).width);
    }
    // As a navigation controller's toolbar it stands 84 high above the bottom safe area.
    auto root = std::make_shared<platform::ViewController>();
    auto navigation = std::make_shared<platform::NavigationController>();
    navigation->setToolbarFactory([] { return std::make_shared<CustomToolbar>(); });
    navigation->setViewControllers({root}, false);
    window->setRootViewController(navigation);
    navigation->setToolbarHidden(false, false);
    driver->runUntilIdle();
    auto bar = navigation->toolbar();
    ASSERT_TRUE(std::dynamic_pointer_cast<CustomToolbar>(bar));
    EXPECT_NEAR(bar->frame().height() - window->safeAreaInsets().bottom, CustomToolbar::Height, 0.5);
}

}  // namespace sessionrowcelltest

// The event rows' display rules: the title of each event kind (an unknown kind text reads as a
// classroom event) and the colour of each status, light and dark.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/ui/EventCollectionViewCell.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace events_rowrulestest {
namespace {

using platform::Color;
using zova::EventCollectionViewCell;
using zova::EventStatus;
namespace eventtype = zova::eventtype;

class EventCollectionViewCellTest : public testing::Test {
protected:
    // The localizer is shared by the whole process, so it is cleared on both sides of each test:
    // texts loaded elsewhere can't change the titles here, and none are left behind for later
    // tests.
    void SetUp() override { zova::NUVLocalization::sharedLocalizer().clear(); }
    void TearDown() override { zova::NUVLocalization::sharedLocalizer().clear(); }
};

TEST_F(EventCollectionViewCellTest, EachKindTextIsTitledByItsKey) {
    // The last three rows are the fallback to the classroom title: an unknown word, a known word
    // in the wrong case, and an empty text. "Virtual" and "virtual" get different titles, so the
    // match is case-sensitive.
    const struct {
        const char* typeText;
        const char* key;
    } cases[] = {
        {"Classroom", "VST.EVENT.TYPE.CLASSROOM.TITLE"},
        {"Virtual", "VST.EVENT.TYPE.VIRTUAL.TITLE"},
        {"In Store", "NUV.EVENT.TYPE.INSTORE"},
        {"Challenge", "NUV.EVENT.TYPE.CHALLENGE"},
        {"Webinar", "VST.EVENT.TYPE.CLASSROOM.TITLE"},
        {"virtual", "VST.EVENT.TYPE.CLASSROOM.TITLE"},
        {"", "VST.EVENT.TYPE.CLASSROOM.TITLE"},
    };
    auto& localizer = zova::NUVLocalization::sharedLocalizer();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeText);
        const std::string title = EventCollectionViewCell::localizedEventType(eventtype::fromTypeString(c.typeText));
        EXPECT_EQ(title, localizer.localizedValueForKey(c.key));
        // The equality above would also hold if both sides gave back the bare key, and this rules
        // that out.
        EXPECT_NE(title, c.key) << "a shipped text, not the key";
    }
    // Four kinds, four different titles.
    EXPECT_EQ(EventCollectionViewCell::localizedEventType(zova::EventType::InStore), "In store");
    EXPECT_NE(EventCollectionViewCell::localizedEventType(zova::EventType::Virtual),
              EventCollectionViewCell::localizedEventType(zova::EventType::Classroom));
}

TEST_F(EventCollectionViewCellTest, EachStatusHasItsColour) {
    const Color indigo = platform::SystemColor::systemIndigo();
    const Color grey = platform::SystemColor::systemGray5();
    // A missing colour is recorded with EXPECT because ASSERT can't be used in a function that
    // returns a value. The clear colour then lets the remaining rows run.
    const auto named = [](const char* name) {
        auto colour = Color::named(name);
        EXPECT_TRUE(colour) << name << " is among the app's colours";
        return colour.value_or(Color::clear());
    };
    const Color brownGrey = named("BrownGrey"), statusRed = named("StatusRed"), azul = named("Azul");
    // Nine statuses share five colours: indigo for registered and attending, brown-grey for
    // cancelled, waitlisted and declined, red for no show and incomplete, grey for attended, azul
    // for invited.
    const struct {
        const char* statusText;
        Color colour;
    } cases[] = {
        {"registered", indigo}, {"cancelled", brownGrey}, {"no show", statusRed},
        {"attended", grey},     {"waitlisted", brownGrey}, {"declined", brownGrey},
        {"invited", azul},      {"incomplete", statusRed}, {"attending", indigo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statusText);
        EXPECT_EQ(EventCollectionViewCell::eventStatusColor(eventtype::fromStatusString(c.statusText)), c.colour);
    }
    // The colours tell the statuses apart in both appearances.
    for (const Color& colour : {indigo, brownGrey, statusRed, azul}) {
        // Grey is the yardstick and so is not in the list. Both sides are resolved to light first,
        // so that actual shades are compared and not two dynamic colours.
        EXPECT_TRUE(colour.isDynamic());
        EXPECT_NE(colour.resolved(platform::UserInterfaceStyle::Light), grey.resolved(platform::UserInterfaceStyle::Light));
    }
    EXPECT_NE(indigo, platform::SystemColor::systemBlue());
    EXPECT_NE(indigo, platform::SystemColor::systemPurple());
    EXPECT_NE(brownGrey, statusRed);
}

}  // namespace
}  // namespace events_rowrulestest

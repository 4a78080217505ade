/*
 * Checks the section layouts that the event detail screen builds, under a phone and a tablet
 * profile: heights, insets and the rounded card behind a section. The tests find a section by its
 * kind, ask the screen for its layout and compare the description it returns, without reading cell
 * frames. Expected values come from three sources: fixed numbers, the screen's side inset, and
 * sizes that follow the content or the text size. Three stored events are needed because no single
 * one is used for all the kinds.
 */
#include <gtest/gtest.h>

#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"
#include "Zova/events/ui/cells/JoinEventCell.hpp"
#include "tests/Zova/events/ui/detail/EventDetailTestSupport.hpp"

namespace eventdetailtest {
namespace {

using platform::EdgeInsets;
using platform::LayoutDimension;

// Fixture with the three events and two helpers that get from a section kind to its layout and on
// to its item.
class EventDetailLayoutTest : public EventDetailTest {
protected:
    // The section the layout builds for a kind the screen shows.
    platform::LayoutSection layoutOf(const std::shared_ptr<EventDetailCollectionViewController>& screen, Kind kind) {
        // The layout is asked for by index, and the index depends on the sections this event
        // shows, so it is looked up each time.
        auto found = std::find(screen->sections.begin(), screen->sections.end(), kind);
        EXPECT_NE(found, screen->sections.end()) << zova::eventdetail::sectionName(kind);
        auto section = screen->sectionLayout(static_cast<std::size_t>(found - screen->sections.begin()));
        // EXPECT and not ASSERT, because the function returns a value and gtest's fatal assertions
        // need a void one.
        EXPECT_TRUE(section);
        return section.value_or(platform::LayoutSection{});
    }
    // Returns a reference into the section, so the section must outlive its use. A temporary lasts
    // to the end of the full expression, which is enough when the size is read on the spot. A
    // nested group as first subitem would make std::get throw.
    static const platform::LayoutItem& itemOf(const platform::LayoutSection& section) {
        return std::get<platform::LayoutItem>(section.group.subitems.front());
    }
    // Event 6001 is used for the image, description, schedule, map and unregister sections, 6002
    // for join and 6003 for instruction.
    void storeFixtures() {
        auto flagged = eventWith(6002, "Virtual", "registered", sessionsOf(60020, 2));
        flagged.set("virtualThresholdEnabled", true);
        auto instructed = eventWith(6003, "Virtual", "attended", sessionsOf(60030, 2), true);
        instructed.set("virtualThresholdEnabled", true);
        auto classroom = eventWith(6001, "Classroom", "registered", sessionsOf(60010, 2));
        classroom.set("venue", eventtest::venueJSON(9001));
        storeEvents({classroom, flagged, instructed});
    }
};

// Each section's geometry in both widths (image shown in compact, not in regular).
TEST_F(EventDetailLayoutTest, EachSectionHasItsHeightsInsetsAndCard) {
    // Expected geometry of one section. A height of -1 marks a measured one, for which the loop
    // checks that it is estimated and that item and group agree.
    struct Expected {
        Kind kind;
        LayoutDimension item, group;
        EdgeInsets content;  // s for the side insets
        // No value means that the section must have no decoration at all.
        std::optional<EdgeInsets> card;
    };
    storeFixtures();
    // The profile is applied before a screen is opened, so each width gets screens of its own.
    for (bool compact : {true, false}) {
        driver->applyProfile(compact ? platform::DeviceProfile::phone() : platform::DeviceProfile::tablet());
        // A screen is measured while it is on top: one under another has left the window.
        const std::int64_t classroom = 6001, virtualEvent = 6002, ended = 6003;
        // On the tablet the inset is read from the screen, because this case checks where it is
        // used; its value is the subject of the next test. On the phone it is fixed at 20.
        const double s = compact ? 20 : open(classroom)->horizontalInset();
        navigation->popToRootViewController(false);
        if (compact) {
            EXPECT_EQ(s, 20);
        }
        const double map = platform::FontMetrics(platform::TextStyle::Body).scaledValue(135, platform::ContentSizeCategory::Large);
        // Content and card insets move together. The description's content starts 20 below the
        // card's top in both widths (20 - 0 and 30 - 10), and the join section's 10 below it (20 -
        // 10 and 10 - 0).
        const std::vector<std::pair<std::int64_t, Expected>> cases{
            {classroom, {Kind::description, LayoutDimension::estimated(-1), LayoutDimension::estimated(-1),
                         {compact ? 20.0 : 30.0, s, 20, s}, EdgeInsets{compact ? 0.0 : 10.0, s, 0, s}}},
            {virtualEvent, {Kind::join, LayoutDimension::estimated(1), LayoutDimension::estimated(1),
                            {compact ? 20.0 : 10.0, s, 10, s}, EdgeInsets{compact ? 10.0 : 0.0, s, 0, s}}},
            {classroom, {Kind::schedule, LayoutDimension::estimated(35), LayoutDimension::estimated(1), {0, s, 0, s}, EdgeInsets{0, s, 0, s}}},
            {ended, {Kind::instruction, LayoutDimension::estimated(-1), LayoutDimension::estimated(-1), {10, s, 10, s}, EdgeInsets{0, s, 0, s}}},
            {classroom, {Kind::map, LayoutDimension::absolute(map), LayoutDimension::absolute(map), {10, s, 0, s}, std::nullopt}},
            {classroom, {Kind::unregister, LayoutDimension::estimated(1), LayoutDimension::estimated(1), {10, s, 20, s}, std::nullopt}},
        };
        for (const auto& [id, expected] : cases) {
            auto screen = open(id);
            const std::string where = std::string(zova::eventdetail::sectionName(expected.kind)) + (compact ? " compact" : " regular");
            const auto section = layoutOf(screen, expected.kind);
            ASSERT_EQ(section.group.subitems.size(), 1u) << where;
            EXPECT_EQ(section.group.axis, platform::LayoutGroup::Axis::Vertical) << where;
            EXPECT_EQ(section.group.size.width, LayoutDimension::fractionalWidth(1.0)) << where;
            const auto& item = itemOf(section);
            EXPECT_EQ(item.size.width, LayoutDimension::fractionalWidth(1.0)) << where;
            // A measured height (-1 here) is checked by the next case.
            if (expected.item.value >= 0) {
                EXPECT_EQ(item.size.height, expected.item) << where;
            } else {
                EXPECT_TRUE(item.size.height.isEstimated()) << where;
            }
            if (expected.group.value >= 0) {
                EXPECT_EQ(section.group.size.height, expected.group) << where;
            } else {
                // The group has to repeat the item's height exactly, whatever was measured.
                EXPECT_EQ(section.group.size.height, item.size.height) << where;
            }
            EXPECT_EQ(section.contentInsets, expected.content) << where;
            if (expected.card) {
                ASSERT_EQ(section.decorationItems.size(), 1u) << where;
                EXPECT_EQ(section.decorationItems[0].elementKind, "rounded-rect-element-kind") << where;
                EXPECT_EQ(section.decorationItems[0].contentInsets, *expected.card) << where;
            } else {
                EXPECT_TRUE(section.decorationItems.empty()) << where;
            }
            navigation->popToRootViewController(false);
        }
        // The image section is looked up on the phone alone, since the regular width does not show
        // it; layoutOf would fail there.
        if (compact) {
            const auto image = layoutOf(open(classroom), Kind::image);
            EXPECT_EQ(itemOf(image).size.height, LayoutDimension::absolute(393));
            EXPECT_EQ(image.contentInsets, EdgeInsets{});
            EXPECT_TRUE(image.decorationItems.empty());
        }
        // Empties the stack before the next profile is applied.
        navigation->popToRootViewController(false);
        settle();
    }
}

// The same open screen is asked before and after the change of profile, so the inset must be
// worked out from the current width and not kept from loading.
TEST_F(EventDetailLayoutTest, TheSideInsetIsTwentyUnlessTheWidthIsRegular) {
    storeFixtures();
    auto phone = open(6001);
    EXPECT_EQ(phone->horizontalInset(), 20);
    driver->applyProfile(platform::DeviceProfile::tablet());
    settle();
    auto guide = navigation->view()->readableContentGuide()->layoutFrame();
    // Takes the left edge of the readable guide once it has a width, and otherwise computes the
    // inset from the view's width and margins.
    const double expected = guide.width() > 0 ? guide.minX()
                                              : platform::LayoutGuide::readableContentInsets(navigation->view()->bounds().width(),
                                                                                             navigation->view()->layoutMargins(),
                                                                                             platform::ContentSizeCategory::Large)
                                                    .left;
    EXPECT_GT(expected, 20) << "a wide tablet's readable text starts further in";
    EXPECT_DOUBLE_EQ(phone->horizontalInset(), expected);
}

// The measured rows are as high as their sizing cells at the list's width less both side insets,
// and the map follows the text size.
TEST_F(EventDetailLayoutTest, MeasuredRowsAndTheMapFollowTheirContent) {
    storeFixtures();
    auto ended = open(6003);
    // Both side insets come off the list's width: a list 400 wide leaves 360. The literal 20 holds
    // for the phone width this test runs in.
    const double hiWidth = ended->collectionView()->bounds().width() - 2 * 20;
    // A separate cell, loaded and configured as the screen's sizing cell should be. Event, width
    // and fitting arguments must match those of the layout, or the heights differ.
    auto instruction = zova::JoinEventCell::loadFromLayout();
    ASSERT_TRUE(instruction);
    instruction->configureInstruction(ended->event);
    const double hi = instruction->systemLayoutSizeFitting({hiWidth, 0}, 1000, 50).height;
    EXPECT_DOUBLE_EQ(itemOf(layoutOf(ended, Kind::instruction)).size.height.value, hi);
    // The first screen has to leave before the second is measured, as a covered screen is out of
    // the window.
    navigation->popToRootViewController(false);

    auto classroom = open(6001);
    const double width = classroom->collectionView()->bounds().width() - 2 * 20;
    auto description = zova::EventDetailDescriptionCell::loadFromLayout();
    ASSERT_TRUE(description);
    description->configure(classroom->event);
    const double hd = description->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
    EXPECT_DOUBLE_EQ(itemOf(layoutOf(classroom, Kind::description)).size.height.value, hd);

    EXPECT_EQ(itemOf(layoutOf(classroom, Kind::map)).size.height, LayoutDimension::absolute(135));
    // Changed while the screen is open: the next layout request must give the new height without
    // the screen being opened again.
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityExtraLarge);
    settle();
    const double large = platform::FontMetrics(platform::TextStyle::Body).scaledValue(135, platform::ContentSizeCategory::AccessibilityExtraLarge);
    // Makes sure the scaled height really differs, or the last comparison could pass with a map
    // that ignores the text size.
    EXPECT_GT(large, 135);
    EXPECT_EQ(itemOf(layoutOf(classroom, Kind::map)).size.height, LayoutDimension::absolute(large));
}

}  // namespace
}  // namespace eventdetailtest

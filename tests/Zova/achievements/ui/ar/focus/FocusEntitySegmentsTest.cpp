/*
 * Checks the eight bars that draw the focus square and how they switch between open corner
 * brackets and a closed outline. The fixture opens a room and places the indicator, which starts
 * out open. closeSegments() and openSegments() then move and resize the bars, flip the flag and,
 * on opening, set the scale of the entity that holds them. A transition to the state already held
 * must do nothing, so the flag, the bars and the scale are checked together against one table of
 * positions.
 */
#include <gtest/gtest.h>

#include <variant>

#include "Platform/ar/UnlitMaterial.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "tests/Zova/achievements/ui/ar/focus/FocusTestRoom.hpp"

namespace focustest {
namespace {

using artest::near;
using Segment = FocusEntity::Segment;

// The expected middle of a bar in both states, in the positioning entity's space. The outer end
// stays put: s0 closed is 0.5 long around -0.241 and open 0.2 long around -0.391, so both start at
// x = -0.491. Likewise s2 starts at z = -0.5 either way.
struct SegmentRow {
    const char* name;
    FocusEntity::Corner corner;
    FocusEntity::Alignment alignment;
    Float3 closed;
    Float3 open;
};

using C = FocusEntity::Corner;
using A = FocusEntity::Alignment;

// Open, each bar is 0.2 long and 0.15 nearer its corner than closed.
const SegmentRow layout[] = {
    {"s0", C::topLeft, A::horizontal, {-0.241f, 0, -0.491f}, {-0.391f, 0, -0.491f}},
    {"s1", C::topRight, A::horizontal, {0.241f, 0, -0.491f}, {0.391f, 0, -0.491f}},
    {"s2", C::topLeft, A::vertical, {-0.5f, 0, -0.25f}, {-0.5f, 0, -0.4f}},
    {"s3", C::topRight, A::vertical, {0.5f, 0, -0.25f}, {0.5f, 0, -0.4f}},
    {"s4", C::bottomLeft, A::vertical, {-0.5f, 0, 0.25f}, {-0.5f, 0, 0.4f}},
    {"s5", C::bottomRight, A::vertical, {0.5f, 0, 0.25f}, {0.5f, 0, 0.4f}},
    {"s6", C::bottomLeft, A::horizontal, {-0.241f, 0, 0.491f}, {-0.391f, 0, 0.491f}},
    {"s7", C::bottomRight, A::horizontal, {0.241f, 0, 0.491f}, {0.391f, 0, 0.491f}},
};

// Each test starts from an indicator that is set up, placed and open; the base has to be ready
// before the room is opened, and the room before anything is placed in it.
class FocusEntitySegmentsTest : public FocusRoomTest {
protected:
    void SetUp() override {
        FocusRoomTest::SetUp();
        open(focusRoom({}));
        place();
    }

    // Every bar where the layout puts it, `length` long and 0.018 thick.
    void expectArrangement(bool opened, float length) {
        const auto segments = focus->focusComponent().segments;
        // Stops here on a different count, as the loop uses the same index for the table.
        ASSERT_EQ(segments.size(), std::size(layout));
        for (std::size_t i = 0; i < segments.size(); ++i) {
            SCOPED_TRACE(layout[i].name);
            EXPECT_TRUE(near(segments[i]->position(), opened ? layout[i].open : layout[i].closed, 1e-6f));
            EXPECT_FLOAT_EQ(segments[i]->length(), length);
            const Float3 s = segments[i]->scale();
            // The mesh is a 1 by 1 plane, so scale is size. A horizontal bar runs along x and has
            // its thickness in z; a vertical one the reverse.
            EXPECT_FLOAT_EQ(layout[i].alignment == A::horizontal ? s.z : s.x, 0.018f);
        }
    }

    // Reads x alone; the setup test checks that all three axes agree.
    float positioningScale() const { return focus->positioningEntity()->scale().x; }
};

// The order of the list matters as well as its content, since names, corners and alignments are
// compared index by index with the table.
TEST_F(FocusEntitySegmentsTest, TheSetupMakesEightYellowBarsUnderThePositioningEntityInTheOpenArrangement) {
    const auto segments = focus->focusComponent().segments;
    ASSERT_EQ(segments.size(), 8u);
    const auto yellow = platform::SystemColor::systemYellow();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SCOPED_TRACE(layout[i].name);
        EXPECT_EQ(segments[i]->name(), layout[i].name);
        EXPECT_EQ(segments[i]->corner, layout[i].corner);
        EXPECT_EQ(segments[i]->alignment, layout[i].alignment);
        EXPECT_EQ(segments[i]->parent(), focus->positioningEntity());
        const auto model = segments[i]->model();
        ASSERT_TRUE(model);
        EXPECT_EQ(model->mesh, MeshResource::plane(1, 1, 0));
        ASSERT_EQ(model->materials.size(), 1u);
        const auto* unlit = std::get_if<UnlitMaterial>(&model->materials[0]);
        ASSERT_TRUE(unlit);
        // Only red, green and blue are compared; alpha is left out.
        EXPECT_FLOAT_EQ(unlit->color.red, float(yellow.r));
        EXPECT_FLOAT_EQ(unlit->color.green, float(yellow.g));
        EXPECT_FLOAT_EQ(unlit->color.blue, float(yellow.b));
    }
    expectArrangement(true, 0.2f);
    // The setup leaves a scale slightly different from the 0.17 that openSegments() sets, which
    // lets later tests tell whether an opening really ran.
    EXPECT_FLOAT_EQ(positioningScale(), 0.1649f);
    EXPECT_EQ(focus->positioningEntity()->scale(), (Float3{0.1649f, 0.1649f, 0.1649f}));
    EXPECT_TRUE(focus->isOpen());
}

// Closing lengthens the bars from 0.2 to 0.5 and moves each 0.15 away from its corner, so the two
// on a side meet in the middle. Only opening sets the scale.
TEST_F(FocusEntitySegmentsTest, ClosingMakesTheSquareOutlineAndOpeningGivesTheBracketsBackAtTheOpenScale) {
    focus->closeSegments();
    EXPECT_FALSE(focus->isOpen());
    expectArrangement(false, 0.5f);
    EXPECT_FLOAT_EQ(positioningScale(), 0.1649f) << "closing leaves the size alone";

    focus->openSegments();
    EXPECT_TRUE(focus->isOpen());
    expectArrangement(true, 0.2f);
    EXPECT_FLOAT_EQ(positioningScale(), 0.17f);

    // Round trips do not drift.
    for (int i = 0; i < 50; ++i) {
        focus->closeSegments();
        focus->openSegments();
    }
    expectArrangement(true, 0.2f);
}

// A transition counts only if the state changes. If closing moved the bars a second time, s0 would
// go from -0.241 on to -0.091 and the outline would break.
TEST_F(FocusEntitySegmentsTest, RepeatingATransitionChangesNothingNotEvenTheScale) {
    // Open already after the setup: opening again keeps the setup's scale.
    focus->openSegments();
    expectArrangement(true, 0.2f);
    EXPECT_FLOAT_EQ(positioningScale(), 0.1649f);

    focus->closeSegments();
    // A value neither transition sets, so any write to the scale by the repeated close would show.
    focus->positioningEntity()->setScale({0.3f, 0.3f, 0.3f});
    focus->closeSegments();
    expectArrangement(false, 0.5f);
    EXPECT_FLOAT_EQ(positioningScale(), 0.3f);
}

TEST_F(FocusEntitySegmentsTest, WithAnEmptyListTheTransitionsOnlyFlipTheFlagAndOpeningSetsTheScale) {
    // Holds the bars themselves, so they can still be examined once the component's list is empty.
    const auto segments = focus->focusComponent().segments;
    // Clears the list but not the flag or the entity's scale, so the transitions still have a
    // state to change.
    focus->modifyFocusComponent([](FocusEntityComponent& component) { component.segments.clear(); });
    focus->closeSegments();
    EXPECT_FALSE(focus->isOpen());
    EXPECT_FLOAT_EQ(positioningScale(), 0.1649f);
    // The scale is set even with no bars to move, so it does not depend on the list.
    focus->openSegments();
    EXPECT_TRUE(focus->isOpen());
    EXPECT_FLOAT_EQ(positioningScale(), 0.17f);
    for (std::size_t i = 0; i < segments.size(); ++i)
        EXPECT_TRUE(near(segments[i]->position(), layout[i].open, 1e-6f)) << "bars off the list stay put";
}

}  // namespace
}  // namespace focustest

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/ui/layout/LayoutSolver.hpp"

namespace ui_layoutsolvertest {

using platform::LayoutSolver;
using Relation = LayoutSolver::Relation;

// x (relation) value at a priority: x - value (relation) 0.
LayoutSolver::Definition pin(LayoutSolver::Variable x, Relation relation, double value, int priority = 1000) {
    return {{{x, 1}}, -value, relation, priority};
}

TEST(LayoutSolverTest, AHigherPriorityWinsOverAnyNumberOfLowerOnes) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, int>> pulls;  // x == value @priority
        double expected;
    };
    const std::vector<Case> cases = {
        {"751 over 750", {{10, 750}, {20, 751}}, 20},
        {"751 over two 750s pulling the same way", {{10, 750}, {10, 750}, {20, 751}}, 20},
        {"in either order of adding", {{20, 751}, {10, 750}, {10, 750}}, 20},
        {"750 over 250", {{5, 250}, {30, 750}}, 30},
        {"999 over many", {{1, 998}, {2, 998}, {3, 998}, {4, 999}}, 4},
    };
    for (const auto& c : cases) {
        LayoutSolver solver;
        auto x = solver.newVariable();
        for (auto [value, priority] : c.pulls) ASSERT_TRUE(solver.add(pin(x, Relation::Equal, value, priority)));
        EXPECT_DOUBLE_EQ(solver.value(x), c.expected) << c.name;
    }
}

TEST(LayoutSolverTest, RequiredBoundsHoldAgainstPreferencesAndRemovalRestoresThem) {
    LayoutSolver solver;
    auto x = solver.newVariable();
    auto y = solver.newVariable();
    // y == x + 10, x >= 0, x == 100 @750, y <= 50
    ASSERT_TRUE(solver.add({{{y, 1}, {x, -1}}, -10, Relation::Equal, 1000}));
    ASSERT_TRUE(solver.add(pin(x, Relation::GreaterOrEqual, 0)));
    ASSERT_TRUE(solver.add(pin(x, Relation::Equal, 100, 750)));
    auto bound = solver.add(pin(y, Relation::LessOrEqual, 50));
    ASSERT_TRUE(bound);
    EXPECT_DOUBLE_EQ(solver.value(y), 50);
    EXPECT_DOUBLE_EQ(solver.value(x), 40);
    solver.remove(*bound);
    EXPECT_DOUBLE_EQ(solver.value(x), 100) << "the preference returns once the bound is gone";
    EXPECT_DOUBLE_EQ(solver.value(y), 110);
}

TEST(LayoutSolverTest, AContradictoryRequiredConstraintIsRefusedAndLeavesTheSolverAsItWas) {
    LayoutSolver solver;
    auto x = solver.newVariable();
    auto y = solver.newVariable();
    ASSERT_TRUE(solver.add(pin(x, Relation::Equal, 10)));
    ASSERT_TRUE(solver.add({{{y, 1}, {x, -2}}, 0, Relation::Equal, 1000}));
    EXPECT_FALSE(solver.canAdd(pin(x, Relation::GreaterOrEqual, 11)));
    EXPECT_FALSE(solver.add(pin(x, Relation::GreaterOrEqual, 11)));
    EXPECT_FALSE(solver.add(pin(y, Relation::Equal, 30)));
    EXPECT_DOUBLE_EQ(solver.value(x), 10);
    EXPECT_DOUBLE_EQ(solver.value(y), 20);
    EXPECT_EQ(solver.constraintCount(), 2u);
    // Still usable: a compatible constraint goes in and moves nothing it must not.
    ASSERT_TRUE(solver.add(pin(y, Relation::LessOrEqual, 25)));
    EXPECT_DOUBLE_EQ(solver.value(y), 20);
}

// A chain of boxes laid edge to edge in a row of fixed width, with preferred sizes; changing
// constants incrementally must land where a fresh solver with the final constants lands.
struct Row {
    LayoutSolver solver;
    std::vector<LayoutSolver::Variable> left, width;
    std::vector<LayoutSolver::ConstraintId> preferred;
    LayoutSolver::ConstraintId rowWidth = 0;

    Row(int boxes, double total, const std::vector<double>& sizes) {
        for (int i = 0; i < boxes; ++i) {
            left.push_back(solver.newVariable());
            width.push_back(solver.newVariable());
        }
        solver.add(pin(left[0], Relation::Equal, 0));
        for (int i = 0; i + 1 < boxes; ++i)  // left[i+1] == left[i] + width[i] + 8
            solver.add({{{left[i + 1], 1}, {left[i], -1}, {width[i], -1}}, -8, Relation::Equal, 1000});
        for (int i = 0; i < boxes; ++i) {
            solver.add(pin(width[i], Relation::GreaterOrEqual, 0));
            preferred.push_back(*solver.add(pin(width[i], Relation::Equal, sizes[std::size_t(i)], 500 + i)));
        }
        // The right edge: left[last] + width[last] == total
        rowWidth = *solver.add({{{left[boxes - 1], 1}, {width[boxes - 1], 1}}, -total, Relation::Equal, 1000});
    }
};

TEST(LayoutSolverTest, ChangedConstantsGiveWhatAFreshSolveGives) {
    struct Case {
        double total;
        std::vector<double> sizes;
    };
    const std::vector<Case> cases = {
        {300, {50, 60, 70, 80}},
        {120, {50, 60, 70, 80}},  // the lowest priorities give way
        {500, {10, 10, 10, 10}},
        {40, {100, 0, 30, 5}},  // less room than the spacings: a width goes to zero
    };
    Row incremental(4, 300, {50, 60, 70, 80});
    for (const auto& c : cases) {
        ASSERT_TRUE(incremental.solver.setConstant(incremental.rowWidth, -c.total));
        for (std::size_t i = 0; i < 4; ++i)
            ASSERT_TRUE(incremental.solver.setConstant(incremental.preferred[i], -c.sizes[i]));
        Row fresh(4, c.total, c.sizes);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(incremental.solver.value(incremental.width[i]), fresh.solver.value(fresh.width[i]), 1e-9)
                << "total " << c.total << " box " << i;
            EXPECT_NEAR(incremental.solver.value(incremental.left[i]), fresh.solver.value(fresh.left[i]), 1e-9);
        }
    }
}

TEST(LayoutSolverTest, AConstantThatBreaksARequiredConstraintIsRefused) {
    LayoutSolver solver;
    auto x = solver.newVariable();
    auto floor = *solver.add(pin(x, Relation::GreaterOrEqual, 10));
    auto exact = *solver.add(pin(x, Relation::Equal, 20));
    EXPECT_FALSE(solver.setConstant(exact, -5)) << "x == 5 against x >= 10";
    EXPECT_DOUBLE_EQ(solver.value(x), 20);
    EXPECT_DOUBLE_EQ(solver.definition(exact).constant, -20);
    EXPECT_TRUE(solver.setConstant(floor, -15));
    EXPECT_TRUE(solver.setConstant(exact, -15));
    EXPECT_DOUBLE_EQ(solver.value(x), 15);
}


// A column of boxes each under the one before, each with a height it prefers strongly, one it
// would hug and a weak pull to nothing, as list cells have. Long enough that the rows of the
// lower boxes name dozens of symbols of the boxes above them.
struct Column {
    LayoutSolver solver;
    std::vector<LayoutSolver::Variable> top, height;
    std::vector<LayoutSolver::ConstraintId> floor, ceiling;

    explicit Column(const std::vector<double>& heights) {
        for (std::size_t i = 0; i < heights.size(); ++i) {
            top.push_back(solver.newVariable());
            height.push_back(solver.newVariable());
        }
        solver.add(pin(top[0], Relation::Equal, 0));
        for (std::size_t i = 0; i < heights.size(); ++i) {
            if (i > 0)  // top[i] == top[i-1] + height[i-1] + 4
                solver.add({{{top[i], 1}, {top[i - 1], -1}, {height[i - 1], -1}}, -4, Relation::Equal, 1000});
            solver.add(pin(height[i], Relation::GreaterOrEqual, 0));
            solver.add(pin(height[i], Relation::Equal, 0, 50));
            floor.push_back(*solver.add(pin(height[i], Relation::GreaterOrEqual, heights[i], 750)));
            ceiling.push_back(*solver.add(pin(height[i], Relation::LessOrEqual, heights[i], 250)));
        }
    }
};

TEST(LayoutSolverTest, RemovingReaddingAndEditingInAnyOrderGiveWhatAFreshSolveGives) {
    constexpr std::size_t boxes = 40;
    std::vector<double> heights(boxes), later(boxes);
    for (std::size_t i = 0; i < boxes; ++i) {
        heights[i] = 20 + double(i % 7) * 3;
        later[i] = i % 3 == 0 ? heights[i] * 2 : i % 3 == 1 ? heights[i] / 2 : heights[i];
    }
    Column incremental(heights);
    // Every third box loses its preferences and gets them back from the bottom up; the others
    // change their heights in place, growing and shrinking.
    for (std::size_t i = boxes; i-- > 0;) {
        if (i % 3 == 0) {
            incremental.solver.remove(incremental.floor[i]);
            incremental.solver.remove(incremental.ceiling[i]);
        }
    }
    for (std::size_t i = boxes; i-- > 0;) {
        if (i % 3 == 0) {
            incremental.floor[i] = *incremental.solver.add(pin(incremental.height[i], Relation::GreaterOrEqual, later[i], 750));
            incremental.ceiling[i] = *incremental.solver.add(pin(incremental.height[i], Relation::LessOrEqual, later[i], 250));
        } else {
            ASSERT_TRUE(incremental.solver.setConstant(incremental.ceiling[i], -later[i]));
            ASSERT_TRUE(incremental.solver.setConstant(incremental.floor[i], -later[i]));
        }
    }
    Column fresh(later);
    double expectedTop = 0;
    for (std::size_t i = 0; i < boxes; ++i) {
        EXPECT_NEAR(incremental.solver.value(incremental.height[i]), later[i], 1e-9) << "box " << i;
        EXPECT_NEAR(incremental.solver.value(incremental.top[i]), fresh.solver.value(fresh.top[i]), 1e-9) << "box " << i;
        EXPECT_NEAR(incremental.solver.value(incremental.top[i]), expectedTop, 1e-9) << "box " << i;
        expectedTop += later[i] + 4;
    }
    // The last box above the first contradicts the column: refused, and it moves nothing.
    double bottom = incremental.solver.value(incremental.top[boxes - 1]);
    EXPECT_FALSE(incremental.solver.add({{{incremental.top[boxes - 1], 1}, {incremental.top[0], -1}}, 10, Relation::Equal, 1000}));
    EXPECT_NEAR(incremental.solver.value(incremental.top[boxes - 1]), bottom, 1e-9);
    EXPECT_NEAR(incremental.solver.value(incremental.height[5]), later[5], 1e-9);
}

// Lists make and drop cells all the time: the tableau's rows and columns come and go by the
// thousand while the screen's own constraints stay. After many generations an edit of the screen
// still reaches every live row, and the rows of gone cells hold nothing.
TEST(LayoutSolverTest, GenerationsOfConstraintsComingAndGoingLeaveTheLiveOnesEditable) {
    LayoutSolver solver;
    auto origin = solver.newVariable();
    auto originPin = *solver.add(pin(origin, Relation::Equal, 0));
    // The screen: a column of boxes hanging off the origin, kept throughout.
    constexpr int kept = 12;
    std::vector<LayoutSolver::Variable> keptTops;
    for (int i = 0; i < kept; ++i) {
        auto top = solver.newVariable();
        ASSERT_TRUE(solver.add({{{top, 1}, {origin, -1}}, -10.0 * i, Relation::Equal, 1000}));
        keptTops.push_back(top);
    }
    const std::size_t screenConstraints = solver.constraintCount();
    for (int generation = 0; generation < 60; ++generation) {
        // A screenful of cells, each below the one before, with a preferred and a bounded height.
        std::vector<LayoutSolver::ConstraintId> ids;
        std::vector<LayoutSolver::Variable> tops, heights;
        auto previous = origin;
        for (int i = 0; i < 15; ++i) {
            auto top = solver.newVariable(), height = solver.newVariable();
            const double below = i == 0 ? 0 : 44;
            ids.push_back(*solver.add({{{top, 1}, {previous, -1}}, -below, Relation::Equal, 1000}));
            ids.push_back(*solver.add(pin(height, Relation::Equal, 40 + generation % 5, 750)));
            ids.push_back(*solver.add(pin(height, Relation::LessOrEqual, 42)));
            previous = top;
            tops.push_back(top), heights.push_back(height);
        }
        for (int i = 0; i < 15; ++i) {
            const double height = std::min(40.0 + generation % 5, 42.0);
            ASSERT_NEAR(solver.value(heights[i]), height, 1e-9) << "generation " << generation << " cell " << i;
            ASSERT_NEAR(solver.value(tops[i]), 44.0 * i, 1e-9) << "generation " << generation << " cell " << i;
        }
        // Gone in another order than they came.
        for (std::size_t i = 0; i < ids.size(); i += 2) solver.remove(ids[i]);
        for (std::size_t i = 1; i < ids.size(); i += 2) solver.remove(ids[i]);
        ASSERT_EQ(solver.constraintCount(), screenConstraints);
    }
    ASSERT_TRUE(solver.setConstant(originPin, -25));
    for (int i = 0; i < kept; ++i) EXPECT_NEAR(solver.value(keptTops[i]), 25 + 10.0 * i, 1e-9) << "box " << i;
    solver.remove(originPin);
    ASSERT_TRUE(solver.add(pin(origin, Relation::Equal, -5)));
    for (int i = 0; i < kept; ++i) EXPECT_NEAR(solver.value(keptTops[i]), -5 + 10.0 * i, 1e-9) << "box " << i;
}

}  // namespace ui_layoutsolvertest

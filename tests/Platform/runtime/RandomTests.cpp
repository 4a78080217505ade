/*
 * Checks the shared random generator: seeded sequences repeat, bounded integers and doubles stay
 * in range without skew, and shuffles only reorder. The tests draw from one process-wide object,
 * so the order of draws after a seed matters and the fixture restores the system source after each
 * test.
 */
#include "Platform/runtime/Random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

using platform::Random;

namespace {

class RandomTest : public ::testing::Test {
protected:
    // Without this a seed set by one test would carry over into the next.
    void TearDown() override { Random::shared().useSystemSource(); }

    static std::vector<std::uint64_t> draws(std::uint64_t n, int count) {
        std::vector<std::uint64_t> out;
        for (int i = 0; i < count; ++i) out.push_back(Random::shared().below(n));
        return out;
    }
};

TEST_F(RandomTest, ASeedRepeatsItsSequenceAndAnotherSeedGivesAnother) {
    auto& random = Random::shared();
    random.seed(42);
    EXPECT_TRUE(random.isSeeded());
    auto first = draws(1'000'000, 20);
    random.seed(42);
    EXPECT_EQ(draws(1'000'000, 20), first);
    random.seed(43);
    // Twenty draws below a million make an accidental match practically impossible.
    EXPECT_NE(draws(1'000'000, 20), first);
    random.useSystemSource();
    EXPECT_FALSE(random.isSeeded());
}

TEST_F(RandomTest, IntegersStayBelowTheBoundAndReachEveryValue) {
    struct Case {
        std::uint64_t n;
        int count;
    };
    for (auto seeded : {true, false}) {
        if (seeded) Random::shared().seed(7);
        else Random::shared().useSystemSource();
        // Each count is at least 50 times n, so missing a value by chance is negligible even with
        // the unseeded source.
        for (auto c : {Case{1, 50}, Case{2, 200}, Case{3, 300}, Case{10, 1000}, Case{7, 700}}) {
            SCOPED_TRACE(testing::Message() << "n " << c.n << (seeded ? " seeded" : " system"));
            auto values = draws(c.n, c.count);
            EXPECT_TRUE(std::all_of(values.begin(), values.end(), [&](auto v) { return v < c.n; }));
            EXPECT_EQ(std::set<std::uint64_t>(values.begin(), values.end()).size(), c.n) << "every value turns up";
        }
    }
    // Zero leaves no valid result below the bound, and the answer is then 0.
    EXPECT_EQ(Random::shared().below(0), 0u);
}

TEST_F(RandomTest, DrawsJustAboveHalfTheRangeAreNotSkewedTowardsLowValues) {
    // With n just above 2^63 a modulo would put two thirds of the draws in the lower half.
    Random::shared().seed(11);
    // This is three quarters of 2^64. A plain modulo would fold the top quarter onto the lowest
    // values and put 0.375 + 0.25 = 0.625 of the draws below n / 2, outside the tolerance.
    const std::uint64_t n = (std::uint64_t(1) << 63) + (std::uint64_t(1) << 62);
    int low = 0;
    const int count = 3000;
    for (int i = 0; i < count; ++i) low += Random::shared().below(n) < n / 2 ? 1 : 0;
    EXPECT_NEAR(double(low) / count, 0.5, 0.05);
}

TEST_F(RandomTest, DoublesStayInTheClosedRangeAndAnEmptyRangeGivesItsLowEnd) {
    auto& random = Random::shared();
    random.seed(3);
    // Both start beyond the opposite end of the range, so the first draw replaces them.
    double lowest = 1, highest = -1;
    for (int i = 0; i < 2000; ++i) {
        double v = random.inClosedRange(-0.2, 0.6);
        ASSERT_GE(v, -0.2);
        ASSERT_LE(v, 0.6);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, -0.15);
    EXPECT_GT(highest, 0.55);
    EXPECT_EQ(random.inClosedRange(2, 2), 2);
    // With the ends reversed the first argument is returned.
    EXPECT_EQ(random.inClosedRange(5, 1), 5);
}

TEST_F(RandomTest, AShuffleIsAPermutationThatTheSeedRepeats) {
    std::vector<int> items(12);
    std::iota(items.begin(), items.end(), 0);
    auto& random = Random::shared();
    random.seed(99);
    auto a = items;
    random.shuffle(a);
    random.seed(99);
    auto b = items;
    random.shuffle(b);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, items) << "twelve items come back in their order once in 479 million";
    // Sorting back to the original shows that nothing was lost or duplicated.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, items);

    // Each of the six orders of three items turns up.
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 300; ++i) {
        std::vector<int> three{0, 1, 2};
        random.shuffle(three);
        orders.insert(three);
    }
    EXPECT_EQ(orders.size(), 6u);
}

}  // namespace

/*
 * Pins down the arithmetic of media times: making them from seconds, comparing them, adding and
 * subtracting them, and using them as the bounds of a range. Times are fractions of a value over a
 * timescale, and the tests choose timescales that do not match, so that a detour through floating
 * point or a lost tick would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/media/time/MediaTime.hpp"
#include "Platform/media/time/TimeRange.hpp"

namespace mediatimetest {
namespace {

using platform::MediaTime;

// Seconds at the callers' timescales round to the nearest tick, never truncate.
TEST(MediaTimeTest, SecondsRoundToTheNearestTickAtTheTimescale) {
    struct Case {
        double seconds;
        std::int32_t timescale;
        std::int64_t value;
        bool rounded;
    } cases[] = {
        {1.5, 600, 900, false},          {0.0009, 600, 1, true},      {0.0008, 600, 0, true},
        {2.9999999999, 600, 1800, true}, {-0.0009, 600, -1, true},    {1.0000000004, 1000000000, 1000000000, true},
        {1.0000000006, 1000000000, 1000000001, true},                 {100.4, 1, 100, true},
        {12.345678901, 1000000000, 12345678901, true},
    };
    // At 600 ticks a second, 0.0009 s is 0.54 of a tick and becomes 1, while 0.0008 s is 0.48 and
    // becomes 0. The negative row rounds away from zero to -1 in the same way. 1.5 s is exactly
    // 900 ticks, so its rounded flag stays clear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        MediaTime t = MediaTime::fromSeconds(c.seconds, c.timescale);
        EXPECT_TRUE(t.isNumeric());
        EXPECT_EQ(t.value, c.value);
        EXPECT_EQ(t.timescale, c.timescale);
        EXPECT_EQ((t.flags & MediaTime::HasBeenRounded) != 0, c.rounded);
    }
    // Input that is no number, or a timescale of zero, gives an invalid time, while infinity keeps
    // a value of its own.
    EXPECT_FALSE(MediaTime::fromSeconds(std::nan(""), 600).isValid());
    EXPECT_TRUE(std::isnan(MediaTime::invalid().seconds()));
    EXPECT_TRUE(std::isnan(MediaTime::indefinite().seconds()));
    EXPECT_TRUE(MediaTime::fromSeconds(std::numeric_limits<double>::infinity(), 600).isPositiveInfinity());
    EXPECT_FALSE(MediaTime::make(1, 0).isValid());
}

// Comparison is exact across timescales; the special values order around the numbers.
TEST(MediaTimeTest, ComparisonIsExactAcrossTimescales) {
    EXPECT_EQ(MediaTime::make(1, 1), MediaTime::make(600, 600));
    EXPECT_EQ(MediaTime::make(1, 3), MediaTime::make(200, 600));
    // 1/3 s is not 333333333 ns: exact, not through doubles.
    EXPECT_LT(MediaTime::make(333333333, 1000000000), MediaTime::make(1, 3));
    EXPECT_GT(MediaTime::make(333333334, 1000000000), MediaTime::make(1, 3));
    // Large values do not overflow the cross products.
    EXPECT_LT(MediaTime::make(std::numeric_limits<std::int64_t>::max() - 1, 1000000000),
              MediaTime::make(std::numeric_limits<std::int64_t>::max(), 1000000000));
    // Listed in ascending order, so comparing each neighbouring pair checks the whole order, with
    // invalid lowest and indefinite above even positive infinity.
    MediaTime ordered[] = {MediaTime::invalid(), MediaTime::negativeInfinity(), MediaTime::make(-5, 1),
                           MediaTime::zero(), MediaTime::make(7, 600), MediaTime::positiveInfinity(),
                           MediaTime::indefinite()};
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        SCOPED_TRACE(ordered[i].description());
        EXPECT_LT(ordered[i], ordered[i + 1]);
        EXPECT_EQ(MediaTime::compare(ordered[i], ordered[i]), 0);
    }
    MediaTime later = MediaTime::make(1, 1);
    // The epoch outranks the value: 1 s in epoch 1 comes after 100 s in the default epoch.
    later.epoch = 1;
    EXPECT_GT(later, MediaTime::make(100, 1));
}

TEST(MediaTimeTest, SumsStayExactAndRangesEndWhereTheyShould) {
    // 1/3 s is 200/600, so one more tick of 1/600 gives exactly 201/600.
    MediaTime sum = MediaTime::make(1, 3) + MediaTime::make(1, 600);
    EXPECT_EQ(sum, MediaTime::make(201, 600));
    EXPECT_EQ(MediaTime::make(5, 1) - MediaTime::make(1, 2), MediaTime::make(9, 2));
    EXPECT_FALSE((MediaTime::invalid() + MediaTime::zero()).isValid());
    // The second field is a duration, not an end: 2 s plus 3/2 s ends at 7/2 s. The start belongs
    // to the range and the end does not.
    platform::TimeRange range{MediaTime::make(2, 1), MediaTime::make(3, 2)};
    EXPECT_EQ(range.end(), MediaTime::make(7, 2));
    EXPECT_TRUE(range.contains(MediaTime::make(2, 1)));
    EXPECT_FALSE(range.contains(MediaTime::make(7, 2)));
    EXPECT_EQ(MediaTime::make(3, 2).description(), "1.5");
    EXPECT_EQ(MediaTime::fromSeconds(12.0, 600).description(), "12");
}

}  // namespace
}  // namespace mediatimetest

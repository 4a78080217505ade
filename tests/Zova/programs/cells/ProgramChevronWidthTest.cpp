/*
 * Walks a table of text sizes and checks the chevron width for each, growing in steps from 5 to
 * 16.5, with 7.5 for a value that has no name.
 */
#include <gtest/gtest.h>

#include "Zova/programs/cells/ProgramChevronWidth.hpp"

namespace {

using platform::ContentSizeCategory;

// Every text size, and a value outside the known ones (a newer system's size).
TEST(ProgramChevronWidthTest, TheChevronWidensWithTheTextSize) {
    struct Case {
        ContentSizeCategory category;
        float width;
    } cases[] = {
        {ContentSizeCategory::Unspecified, 5},
        {ContentSizeCategory::ExtraSmall, 5},
        {ContentSizeCategory::Small, 5},
        {ContentSizeCategory::Medium, 7},
        {ContentSizeCategory::Large, 7},
        {ContentSizeCategory::ExtraLarge, 9},
        {ContentSizeCategory::ExtraExtraLarge, 9},
        {ContentSizeCategory::ExtraExtraExtraLarge, 11},
        {ContentSizeCategory::AccessibilityMedium, 13},
        {ContentSizeCategory::AccessibilityLarge, 13},
        {ContentSizeCategory::AccessibilityExtraLarge, 15.5f},
        {ContentSizeCategory::AccessibilityExtraExtraLarge, 15.5f},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 16.5f},
        {static_cast<ContentSizeCategory>(99), 7.5f},
    };
    // Neighbouring sizes share a width, so a step moved by one size fails at that row alone.
    for (const auto& c : cases) {
        // The trace holds the enum's number, so 99 marks the row of the fallback width.
        SCOPED_TRACE(static_cast<int>(c.category));
        EXPECT_FLOAT_EQ(zova::programChevronWidth(c.category), c.width);
    }
}

}  // namespace

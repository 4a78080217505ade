/*
 * Reads a text style's size, name and weight from fixed tables. The style's enum value is the row
 * of the size table and the place in the name list, so both must keep the order of TextStyle.
 */
#include "Platform/ui/text/TextStyle.hpp"

namespace platform {

namespace {

// Columns: extra small ... extra extra extra large, then the five accessibility sizes.
constexpr double textSizes[11][12] = {
    {31, 32, 33, 34, 36, 38, 40, 44, 48, 52, 56, 60},  // large title
    {25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58},  // title 1
    {19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56},  // title 2
    {17, 18, 19, 20, 22, 24, 26, 31, 37, 43, 49, 55},  // title 3
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // headline
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // body
    {13, 14, 15, 16, 18, 20, 22, 26, 32, 38, 44, 51},  // callout
    {12, 13, 14, 15, 17, 19, 21, 25, 30, 36, 42, 49},  // subheadline
    {12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44},  // footnote
    {11, 11, 11, 12, 14, 16, 18, 22, 26, 32, 37, 43},  // caption 1
    {11, 11, 11, 11, 13, 15, 17, 20, 24, 29, 34, 40},  // caption 2
};

}  // namespace

double textSize(TextStyle style, ContentSizeCategory category) {
    // Unspecified has no column of its own, so it must be replaced before the subtraction below.
    if (category == ContentSizeCategory::Unspecified) category = ContentSizeCategory::Large;
    // Categories count from 1 past Unspecified, columns from 0: body is row 5, and large, the
    // fourth column, gives 17.
    return textSizes[static_cast<int>(style)][static_cast<int>(category) - 1];
}

const char* textStyleName(TextStyle style) {
    static constexpr const char* names[] = {"LargeTitle", "Title1", "Title2", "Title3", "Headline", "Body",
                                            "Callout", "Subheadline", "Footnote", "Caption1", "Caption2"};
    return names[static_cast<int>(style)];
}

bool textStyleIsSemibold(TextStyle style) { return style == TextStyle::Headline; }

}  // namespace platform

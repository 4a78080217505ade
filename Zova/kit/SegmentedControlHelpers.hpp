#pragma once
// Widens a segmented control so that every title fits. Main thread only.

namespace platform {
class SegmentPicker;
}

namespace zova {

struct SegmentedControlHelpers {
    static constexpr double TitlePadding = 24;

    // The titles' widths (in the default text attributes) plus padding, at least `minWidth` and
    // at most `maxWidth` (the maximum wins); the origin and height stay.
    static void adjustWidthForSegmentTitlesWithMinWidth(platform::SegmentPicker& control, double minWidth, double maxWidth);
};

}  // namespace zova

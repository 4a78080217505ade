/*
 * Sets a segmented control's width from the sum of its measured titles plus padding, held between
 * two bounds.
 */
#include "Zova/kit/SegmentedControlHelpers.hpp"

#include <algorithm>
#include <limits>

#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace zova {

void SegmentedControlHelpers::adjustWidthForSegmentTitlesWithMinWidth(platform::SegmentPicker& control, double minWidth,
                                                                      double maxWidth) {
    double height = control.bounds().height();
    double total = 0;
    for (std::size_t index = 0; index < control.numberOfSegments(); ++index) {
        // A segment without a title is measured as empty text.
        platform::AttributedString title(control.titleForSegment(index).value_or(""));
        total += platform::boundingRect(title, {std::numeric_limits<double>::max(), height}, true).width();
    }
    // Titles adding up to 200 give 224; a minimum of 250 raises that to 250, and a maximum of 240
    // then cuts it to 240.
    double width = std::min(std::max(total + TitlePadding, minWidth), maxWidth);
    auto frame = control.frame();
    control.setFrame({frame.minX(), frame.minY(), width, height});
}

}  // namespace zova

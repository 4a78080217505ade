#pragma once
// The geometry of the guided-learning screen as class operations: the grid constants of a
// sectioned collection per idiom and orientation, the section insets, the width of a section
// header, the collection header's size, and the per-pass configuration of the screen's flow
// layout. The guided-learning data source and screen answer their layout questions through these.
// Tablet and phone are the device idioms; landscape means the connected scene is in a landscape
// orientation. Main thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace zova {

class NUVGuidedLearningSectionFlowLayout;

struct NUVGuidedLearningSectionLayout {
    struct Idiom {
        bool tablet = false;
        bool landscape = false;
    };
    // The running device and orientation.
    static Idiom currentIdiom();

    static constexpr double TabletItemWidth = 190;
    static constexpr double TabletItemHeight = 345;
    static constexpr double PhoneItemHeight = 60;
    // Below a section's cells on a tablet, beyond the spacing and the data source's padding.
    static constexpr double TabletBottomExtra = 20;

    // On a phone the width is 0: the item takes the collection view's width.
    static platform::Size itemSize(Idiom idiom);
    static double minimumSpacing(Idiom idiom);
    static double edgeToSectionContainer(Idiom idiom);
    static double cellInsetSpacing(Idiom idiom);
    // Truncated; at least 0; 1 on a phone.
    static std::int64_t numberOfItemsAcross(Idiom idiom, double width);
    // Top s, sides cellInsetSpacing, bottom s + bottomCellPading (+ 20 on a tablet).
    static platform::EdgeInsets sectionInsets(Idiom idiom, double bottomCellPading);
    static double sectionHeaderWidth(Idiom idiom, double collectionWidth);
    // The item size a sectioned collection answers: the phone's width is the collection view's.
    static platform::Size sectionItemSize(Idiom idiom, double collectionWidth);

    // The collection header: (w, image height + paddings + text height + 20). On a tablet the
    // text spacing t is the data source's minimum spacing; the description is measured in w − 2t.
    struct HeaderMetrics {
        double textSpacing = 0;
        double imageHeight = 0;
        double verticalPadding = 0;  // above and below alike
    };
    static HeaderMetrics collectionHeaderMetrics(Idiom idiom, double width, double tabletTextSpacing);
    static platform::Size collectionHeaderSize(Idiom idiom, double width, double descriptionHeight, double tabletTextSpacing);

    // One pass of the flow layout's grid: insets, spacing, items across, and per list section the
    // last-row count and the header height (measured; the cache is cleared first). The panels
    // show on a tablet with at least one section. Invalidates the layout.
    static void configureFlowLayout(NUVGuidedLearningSectionFlowLayout& layout, Idiom idiom, double collectionWidth,
                                    double bottomCellPading, const std::vector<std::int64_t>& itemsPerSection,
                                    const std::function<double(std::size_t listSection)>& measureHeaderHeight);
    // across × ⌊items ÷ across⌋; 0 when across is 0.
    static std::int64_t lastRowCount(std::int64_t items, std::int64_t across);
};

}  // namespace zova

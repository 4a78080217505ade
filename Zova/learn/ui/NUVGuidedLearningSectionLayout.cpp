/*
 * Turns the device idiom, orientation and collection width into the sizes, insets and column
 * counts of the guided-learning grid. The functions keep no state: currentIdiom reads the device
 * once, and the others work from the Idiom passed in. configureFlowLayout combines them and hands
 * the results to the flow layout. Use the same Idiom and width throughout a pass, or insets and
 * column count will not fit together.
 */
#include "Zova/learn/ui/NUVGuidedLearningSectionLayout.hpp"

#include <cmath>

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionFlowLayout.hpp"

namespace zova {

// Without an application or a connected scene, landscape keeps its default of false, so the
// portrait spacing applies.
NUVGuidedLearningSectionLayout::Idiom NUVGuidedLearningSectionLayout::currentIdiom() {
    Idiom idiom;
    idiom.tablet = NUVDeviceAdditions::isTavix();
    auto app = platform::Application::shared();
    if (app && app->connectedScene()) idiom.landscape = platform::isLandscape(app->connectedScene()->interfaceOrientation());
    return idiom;
}

platform::Size NUVGuidedLearningSectionLayout::itemSize(Idiom idiom) {
    return idiom.tablet ? platform::Size{TabletItemWidth, TabletItemHeight} : platform::Size{0, PhoneItemHeight};
}

double NUVGuidedLearningSectionLayout::minimumSpacing(Idiom idiom) {
    if (!idiom.tablet) return 0;
    return idiom.landscape ? 32 : 24;
}

double NUVGuidedLearningSectionLayout::edgeToSectionContainer(Idiom idiom) {
    if (!idiom.tablet) return 0;
    return idiom.landscape ? 52 : 51;
}

// On a tablet this gives 52 + 32 = 84 in landscape and 51 + 24 = 75 in portrait.
double NUVGuidedLearningSectionLayout::cellInsetSpacing(Idiom idiom) {
    return edgeToSectionContainer(idiom) + minimumSpacing(idiom);
}

std::int64_t NUVGuidedLearningSectionLayout::numberOfItemsAcross(Idiom idiom, double width) {
    if (!idiom.tablet) return 1;
    // Written as a negation so that NaN is caught along with zero and negative widths.
    if (!(width > 0)) return 0;
    // The full width is divided, without subtracting the side insets. At 1024 in landscape, 1024 /
    // 222 gives 4, and four items with three gaps take 856, exactly what two insets of 84 leave.
    // At 768 in portrait, 768 / 214 gives 3.
    return static_cast<std::int64_t>(std::floor(width / (minimumSpacing(idiom) + TabletItemWidth)));
}

platform::EdgeInsets NUVGuidedLearningSectionLayout::sectionInsets(Idiom idiom, double bottomCellPading) {
    const double s = minimumSpacing(idiom), side = cellInsetSpacing(idiom);
    return {s, side, s + bottomCellPading + (idiom.tablet ? TabletBottomExtra : 0), side};
}

double NUVGuidedLearningSectionLayout::sectionHeaderWidth(Idiom idiom, double collectionWidth) {
    return collectionWidth - 2 * edgeToSectionContainer(idiom);
}

// Fills in the width that itemSize leaves at 0 on a phone.
platform::Size NUVGuidedLearningSectionLayout::sectionItemSize(Idiom idiom, double collectionWidth) {
    auto size = itemSize(idiom);
    if (!idiom.tablet) size.width = collectionWidth;
    return size;
}

NUVGuidedLearningSectionLayout::HeaderMetrics NUVGuidedLearningSectionLayout::collectionHeaderMetrics(Idiom idiom, double width,
                                                                                                  double tabletTextSpacing) {
    if (!idiom.tablet) return {17, 160, 18};
    // Just a width of exactly 768 gets the lower image; other tablet widths get 260.
    return {tabletTextSpacing, width == 768 ? 195.0 : 260.0, 28};
}

platform::Size NUVGuidedLearningSectionLayout::collectionHeaderSize(Idiom idiom, double width, double descriptionHeight,
                                                                    double tabletTextSpacing) {
    auto metrics = collectionHeaderMetrics(idiom, width, tabletTextSpacing);
    return {width, metrics.imageHeight + 2 * metrics.verticalPadding + descriptionHeight + 20};
}

// Integer division drops an incomplete row: 7 items with 3 across give 6, and 2 items give 0. The
// guard prevents a division by zero when the width is not yet known.
std::int64_t NUVGuidedLearningSectionLayout::lastRowCount(std::int64_t items, std::int64_t across) {
    if (across <= 0) return 0;
    return across * (items / across);
}

void NUVGuidedLearningSectionLayout::configureFlowLayout(NUVGuidedLearningSectionFlowLayout& layout, Idiom idiom,
                                                         double collectionWidth, double bottomCellPading,
                                                         const std::vector<std::int64_t>& itemsPerSection,
                                                         const std::function<double(std::size_t)>& measureHeaderHeight) {
    layout.setSectionInset(sectionInsets(idiom, bottomCellPading));
    layout.setMinimumInteritemSpacing(minimumSpacing(idiom));
    const auto across = numberOfItemsAcross(idiom, collectionWidth);
    layout.setNumberOfItemsAcross(across);
    // Old heights are cleared before measureHeaderHeight runs, and the new ones are set once the
    // loop is done.
    layout.setSectionHeaderHeights({});
    std::vector<std::int64_t> lastRows;
    std::vector<double> heights;
    lastRows.reserve(itemsPerSection.size());
    heights.reserve(itemsPerSection.size());
    for (std::size_t i = 0; i < itemsPerSection.size(); ++i) {
        lastRows.push_back(lastRowCount(itemsPerSection[i], across));
        // Without a callback the height is 0, so both vectors still have one entry per section.
        heights.push_back(measureHeaderHeight ? measureHeaderHeight(i) : 0);
    }
    layout.setLastRowOfSections(std::move(lastRows));
    layout.setSectionHeaderHeights(std::move(heights));
    layout.setHasSectionBackground(idiom.tablet && !itemsPerSection.empty());
    // Comes last so that the layout is recomputed from the complete set of values.
    layout.invalidateLayout();
}

}  // namespace zova

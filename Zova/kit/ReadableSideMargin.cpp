#include "Zova/kit/ReadableSideMargin.hpp"

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"

namespace zova {

double readableSideMargin(platform::View& root, double compactMargin) {
    const auto traits = root.traitCollection();
    if (traits.horizontalSizeClass != platform::SizeClass::Regular) return compactMargin;
    // The guide has a frame only once a constraint uses it; else its edge by the toolkit's own rule.
    const auto guide = root.readableContentGuide()->layoutFrame();
    if (guide.width() > 0) return guide.minX();
    return platform::LayoutGuide::readableContentInsets(root.bounds().width(), root.layoutMargins(),
                                                        traits.preferredContentSizeCategory)
        .left;
}

}  // namespace zova

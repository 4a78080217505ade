/*
 * Layout attributes for a section's background panel, which add a colour and top and bottom
 * drawing flags to the platform's own. The factory creates them, and copy and isEqual carry the
 * added fields along.
 */
#include "Zova/learn/ui/NUVGuidedLearningSectionLayoutAttributes.hpp"

#include "Zova/archive/NUVColorAdditions.hpp"

namespace zova {

std::shared_ptr<NUVGuidedLearningSectionLayoutAttributes> NUVGuidedLearningSectionLayoutAttributes::layoutAttributesForDecorationViewOfKind(
    const std::string& kind, const platform::IndexPath& path) {
    auto attributes = std::make_shared<NUVGuidedLearningSectionLayoutAttributes>();
    attributes->setElement(platform::ElementCategory::DecorationView, kind);
    attributes->setIndexPath(path);
    // Section 0 keeps the default colour.
    if (path.section != 0) attributes->setColor(NUVColorAdditions::colorFromHexString(PanelColorHex));
    return attributes;
}

// Copies as the derived type, so the added fields are kept.
std::shared_ptr<platform::LayoutAttributes> NUVGuidedLearningSectionLayoutAttributes::copy() const {
    return std::make_shared<NUVGuidedLearningSectionLayoutAttributes>(*this);
}

// Plain platform attributes are unequal to a panel even when their base values match.
bool NUVGuidedLearningSectionLayoutAttributes::isEqual(const platform::LayoutAttributes& other) const {
    auto* panel = dynamic_cast<const NUVGuidedLearningSectionLayoutAttributes*>(&other);
    if (!panel || panel->drawTop_ != drawTop_ || panel->drawBottom_ != drawBottom_ || panel->color_ != color_) return false;
    return platform::LayoutAttributes::isEqual(other);
}

}  // namespace zova

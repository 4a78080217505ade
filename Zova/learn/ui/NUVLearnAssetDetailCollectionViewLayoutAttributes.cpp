/*
 * Lets the image offset survive copying and count in comparisons.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewLayoutAttributes.hpp"

namespace zova {

std::shared_ptr<platform::LayoutAttributes> NUVLearnAssetDetailCollectionViewLayoutAttributes::copy() const {
    // Copying as this type matters: a plain base copy would lose the offset, and the flow layout's
    // cast after copying would fail.
    return std::make_shared<NUVLearnAssetDetailCollectionViewLayoutAttributes>(*this);
}

bool NUVLearnAssetDetailCollectionViewLayoutAttributes::isEqual(const platform::LayoutAttributes& other) const {
    auto* paged = dynamic_cast<const NUVLearnAssetDetailCollectionViewLayoutAttributes*>(&other);
    if (!paged || paged->imageOffset_ != imageOffset_) return false;
    return platform::LayoutAttributes::isEqual(other);
}

}  // namespace zova

#pragma once
// The multi-row rows' layout: the rows' snapping, and the fast deceleration set when the
// layout wakes from its layout file (a layout made in code calls awakeFromNib itself).

#include "Zova/learn/ui/NUVLearnAssetRowCollectionViewFlowLayout.hpp"

namespace zova {

class NUVLearnAssetMultiRowCollectionViewFlowLayout : public NUVLearnAssetRowCollectionViewFlowLayout {
public:
    std::string_view className() const override { return "NUVLearnAssetMultiRowCollectionViewFlowLayout"; }
    void awakeFromNib() override;
};

}  // namespace zova

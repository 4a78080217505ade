#pragma once
// The asset pager's layout attributes: the base ones plus how far the item's centre lies from the
// centre of the visible area (positive when the item is to its left). Pages shift their picture by
// it. Copies carry it; attributes differing only in it are unequal, so a scroll step re-applies.

#include <memory>

#include "Platform/ui/lists/core/LayoutAttributes.hpp"

namespace zova {

class NUVLearnAssetDetailCollectionViewLayoutAttributes : public platform::LayoutAttributes {
public:
    double imageOffset() const { return imageOffset_; }
    void setImageOffset(double offset) { imageOffset_ = offset; }

    std::shared_ptr<platform::LayoutAttributes> copy() const override;
    bool isEqual(const platform::LayoutAttributes& other) const override;

private:
    double imageOffset_ = 0;
};

}  // namespace zova

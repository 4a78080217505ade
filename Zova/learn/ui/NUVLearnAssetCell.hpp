#pragma once
// A plain list row of the learn screens that remembers which row kind it shows. Main thread only.

#include <cstdint>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace zova {

class NUVLearnAssetCell : public platform::ListCell {
public:
    using ListCell::ListCell;
    std::string_view className() const override { return "NUVLearnAssetCell"; }

    std::int64_t cellType() const { return cellType_; }
    void setCellType(std::int64_t type) { cellType_ = type; }

private:
    std::int64_t cellType_ = 0;
};

}  // namespace zova

#pragma once
// Behind a For You or search-results section: the secondary background colour.

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace zova {

class SectionSecondaryBackgroundColorDecorationView : public platform::ReusableView {
public:
    SectionSecondaryBackgroundColorDecorationView() : SectionSecondaryBackgroundColorDecorationView(platform::Rect{}) {}
    explicit SectionSecondaryBackgroundColorDecorationView(platform::Rect frame);
    std::string_view className() const override { return "SectionSecondaryBackgroundColorDecorationView"; }
};

}  // namespace zova

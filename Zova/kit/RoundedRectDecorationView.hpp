#pragma once
// Behind a card-like section: the cell content colour with corners that are rounder in a regular
// width (a full-screen tablet) than in a compact one.

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace zova {

class RoundedRectDecorationView : public platform::ReusableView {
public:
    static constexpr double RegularRadius = 15;
    static constexpr double CompactRadius = 12;

    RoundedRectDecorationView() : RoundedRectDecorationView(platform::Rect{}) {}
    explicit RoundedRectDecorationView(platform::Rect frame);
    std::string_view className() const override { return "RoundedRectDecorationView"; }

    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void updateCornerRadius();
};

}  // namespace zova

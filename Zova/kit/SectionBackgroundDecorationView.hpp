#pragma once
// Behind a program dashboard section: a grouped card with a faint shadow colour.

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace zova {

class SectionBackgroundDecorationView : public platform::ReusableView {
public:
    static constexpr double CornerRadius = 12;

    SectionBackgroundDecorationView() : SectionBackgroundDecorationView(platform::Rect{}) {}
    explicit SectionBackgroundDecorationView(platform::Rect frame);
    std::string_view className() const override { return "SectionBackgroundDecorationView"; }
};

}  // namespace zova

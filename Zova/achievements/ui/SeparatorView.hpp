#pragma once
// The thin rule closing a row of badges or cards: a supplementary view in the standard separator
// colour, made in code only (there is no layout file for it).

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace zova {

class SeparatorView : public platform::ReusableView {
public:
    static constexpr const char* ReuseIdentifier = "separatorView";

    SeparatorView();
    explicit SeparatorView(platform::Rect frame);
    std::string_view className() const override { return "SeparatorView"; }
};

}  // namespace zova

#pragma once
// The tall bottom toolbar of the navigation controllers event sheets are presented in: always 84
// points high, whatever it is offered. Main thread only.

#include "Platform/ui/controllers/Toolbar.hpp"

namespace zova {

class CustomToolbar : public platform::Toolbar {
public:
    static constexpr double Height = 84;

    std::string_view className() const override { return "CustomToolbar"; }
    // The toolbar's size with the height replaced by 84.
    platform::Size sizeThatFits(platform::Size size) const override;
};

}  // namespace zova

#pragma once
// A label that turns itself into a circle around its text, on the same centre; it reshapes only
// when its size changes and it has text. Main thread only.

#include "Platform/ui/controls/Label.hpp"

namespace zova {

class NUVRoundedTextLabel : public platform::Label {
public:
    NUVRoundedTextLabel() = default;
    explicit NUVRoundedTextLabel(platform::Rect frame) : Label(frame) {}
    std::string_view className() const override { return "NUVRoundedTextLabel"; }

    double padding() const { return padding_; }
    platform::Size lastLayoutSize() const { return lastLayoutSize_; }

    void layoutSubviews() override;

private:
    double padding_ = 0;
    platform::Size lastLayoutSize_{0, 0};
};

}  // namespace zova

#pragma once
// A segment picker that also reports a tap on the segment already selected (value changed with
// the index unchanged), so that a second tap can turn a sort's direction. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/controls/SegmentPicker.hpp"

namespace zova {

class SegmentedControl : public platform::SegmentPicker {
public:
    SegmentedControl() = default;
    explicit SegmentedControl(const std::vector<std::string>& titles) : SegmentPicker(titles) {}
    std::string_view className() const override { return "SegmentedControl"; }

    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
};

}  // namespace zova

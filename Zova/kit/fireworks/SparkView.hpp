#pragma once
// The common base of the small views a firework throws. Main thread only.

#include "Platform/ui/core/View.hpp"

namespace zova {

class SparkView : public platform::View {
public:
    // Made by a layout file.
    SparkView() = default;
    explicit SparkView(platform::Rect frame) : platform::View(frame) {}
    std::string_view className() const override { return "SparkView"; }
};

}  // namespace zova

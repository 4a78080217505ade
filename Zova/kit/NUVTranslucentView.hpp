#pragma once
// A light grey translucent cover that clips what it holds. Main thread only.

#include "Platform/ui/core/View.hpp"

namespace zova {

class NUVTranslucentView : public platform::View {
public:
    static constexpr double DefaultCoverAlpha = 0.3;

    NUVTranslucentView();
    explicit NUVTranslucentView(platform::Rect frame);
    std::string_view className() const override { return "NUVTranslucentView"; }

    // Light grey at that alpha.
    void setCoverAlpha(double alpha);
};

}  // namespace zova

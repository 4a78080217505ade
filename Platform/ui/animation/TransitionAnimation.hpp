#pragma once
// A cross-fade of a layer's whole content, old to new (view transitions). Nothing of it is a
// property value: the drawing reads it from the layer's animations under the key "transition".

#include "Platform/ui/animation/Animation.hpp"

namespace platform {

class TransitionAnimation : public Animation {
public:
    static constexpr const char* Key = "transition";
    void apply(Layer&, const Layer&, double, bool) const override {}
};

}  // namespace platform

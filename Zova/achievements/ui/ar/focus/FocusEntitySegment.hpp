#pragma once
// One of the eight bars of the classic focus indicator: a flat unit square scaled to a bar along
// X (horizontal) or Z (vertical), in its positioning entity's space, whose Y axis is the normal;
// the top edge lies toward −Z, the left toward −X. Main thread.

#include <string>
#include <string_view>

#include "Platform/ar/ModelComponent.hpp"
#include "Platform/ar/ModelEntity.hpp"
#include "Platform/ui/core/Color.hpp"

namespace zova {

class FocusEntitySegment : public platform::ar::ModelEntity {
public:
    enum class Corner { topLeft, topRight, bottomRight, bottomLeft };
    // The axis the bar runs along: X, or Z.
    enum class Alignment { horizontal, vertical };

    // A bar 0.5 long and 0.018 thick, one unlit material of the colour.
    FocusEntitySegment(std::string name, Corner corner, Alignment alignment, platform::Color color);
    std::string_view className() const override { return "FocusEntity.Segment"; }

    const Corner corner;
    const Alignment alignment;
    const platform::ar::ModelComponent plane;

    // The scale along its own axis.
    float length() const;
    void setLength(float length);
    // Moves it along its axis toward its corner (away from it for a negative distance).
    void shiftTowardCorner(float distance);
};

}  // namespace zova
